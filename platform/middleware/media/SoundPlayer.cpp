/*
 * Turns elapsed time into stereo output blocks and feeds them to the attached analysers. Advance
 * converts seconds to whole frames at the mixer's rate, carries the remainder over, and fills the
 * block from the clip while playing. Start and Stop only set state that the next Advance acts on.
 */
#include "platform/middleware/media/SoundPlayer.h"

#include <algorithm>
#include <cmath>

#include "platform/middleware/media/OutputAnalyzer.h"
#include "platform/middleware/media/SoundMixer.h"

namespace middleware::media {

SoundPlayer::SoundPlayer(std::shared_ptr<const SoundClip> clip) : clip_(std::move(clip)) {}

SoundPlayer::~SoundPlayer() {
    // Walks a copy, because DetachFromPlayer calls back into RemoveAnalyzer, which changes
    // analyzers_.
    for (OutputAnalyzer* analyzer : std::vector<OutputAnalyzer*>(analyzers_)) {
        analyzer->DetachFromPlayer();
    }
}

void SoundPlayer::Start() {
    status_ = Status::Playing;
    played_frames_ = 0;
}

void SoundPlayer::Stop(bool ignoreReleaseTime) {
    status_ = Status::Stop;
    ++stop_count_;
    last_stop_ignored_release_ = ignoreReleaseTime;
}

void SoundPlayer::Advance(float seconds) {
    // Written as a negation so that NaN is turned away along with zero and negative times.
    if (!(seconds > 0.0f)) {
        return;
    }
    const int32_t rate = SoundMixer::defaultOutputSamplingRate();
    // At 48000 Hz a step of 0.0101 s is 484.8 frames: 484 go out now and 0.8 waits for the next
    // step.
    pending_frames_ += static_cast<double>(seconds) * rate;
    // A thousandth of a frame of slack, so a float frame time such as 0.01 s (a hair below
    // 480 frames at 48 kHz) does not lose a frame to rounding.
    const auto frames = static_cast<int64_t>(std::floor(pending_frames_ + 1e-3));
    pending_frames_ -= static_cast<double>(frames);
    if (frames == 0) {
        return;
    }
    // The block starts as silence, so analysers are fed zeros when nothing plays and after the
    // clip's end within a block.
    block_.assign(static_cast<size_t>(frames) * SoundMixer::kOutputChannels, 0.0f);
    if (status_ == Status::Playing) {
        const SoundClip& clip = *clip_;
        for (int64_t i = 0; i < frames; ++i) {
            // Nearest earlier clip frame for this output frame, at the clip's own rate.
            const int64_t at = (played_frames_ + i) * clip.samplingRate() / rate;
            if (at >= clip.frames()) {
                status_ = Status::PlayEnd;
                break;
            }
            block_[static_cast<size_t>(i * 2)] = clip.Sample(at, 0);
            // A mono clip gives min(1, 0) = 0, so its one channel goes to both sides; channels
            // past the second are not played.
            block_[static_cast<size_t>(i * 2 + 1)] = clip.Sample(at, std::min(1, clip.channels() - 1));
        }
        played_frames_ += frames;
    }
    for (OutputAnalyzer* analyzer : std::vector<OutputAnalyzer*>(analyzers_)) {
        analyzer->Feed(block_.data(), frames);
    }
}

void SoundPlayer::AddAnalyzer(OutputAnalyzer* analyzer) {
    if (std::find(analyzers_.begin(), analyzers_.end(), analyzer) == analyzers_.end()) {
        analyzers_.push_back(analyzer);
    }
}

void SoundPlayer::RemoveAnalyzer(OutputAnalyzer* analyzer) {
    analyzers_.erase(std::remove(analyzers_.begin(), analyzers_.end(), analyzer), analyzers_.end());
}

}  // namespace middleware::media
