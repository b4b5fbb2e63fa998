/*
 * Measures and records the stereo output that a SoundPlayer passes to Feed. Each Feed call updates
 * the level, writes the samples into one ring per channel and, with the capture callback on,
 * gathers them into fixed-size blocks on a queue. GetRms and GetPcmData read the level and the
 * rings at any time, while the queue is emptied only by ExecutePcmCaptureCallback or Dispose, or
 * trimmed by Feed. Analyser and player hold plain pointers to each other, so each side unlinks
 * itself when it is destroyed.
 */
#include "platform/middleware/media/OutputAnalyzer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Errors.h"
#include "platform/middleware/media/SoundPlayer.h"

namespace middleware::media {

OutputAnalyzer::OutputAnalyzer(const Config& config) : config_(config) {
    if (config.numCapturedPcmSamples < 0 || config.numSpectrumBands < 0) {
        throw engine::ArgumentError("output analyser: a sample or band count must not be negative");
    }
    // The rings get their full size here, filled with zeros, and are never resized. A count of 0
    // leaves them empty, and Feed then skips them.
    for (auto& ring : latest_) {
        ring.assign(static_cast<size_t>(config.numCapturedPcmSamples), 0.0f);
    }
}

namespace {

// Sets only the three analysis flags, so an analyser made from kinds has the capture callback off
// and queues no blocks. A repeated kind has no further effect.
OutputAnalyzer::Config ConfigOf(const std::vector<OutputAnalyzer::AnalysisKind>& kinds) {
    OutputAnalyzer::Config config;
    for (auto kind : kinds) {
        switch (kind) {
            case OutputAnalyzer::AnalysisKind::LevelMeter:
                config.enableLevelMeter = true;
                break;
            case OutputAnalyzer::AnalysisKind::SpectrumAnalyzer:
                config.enableSpectrumAnalyzer = true;
                break;
            case OutputAnalyzer::AnalysisKind::PcmCapture:
                config.enablePcmCapture = true;
                break;
            default:
                throw engine::ArgumentError("output analyser: unknown analysis kind " +
                                            std::to_string(static_cast<int32_t>(kind)));
        }
    }
    return config;
}

}  // namespace

OutputAnalyzer::OutputAnalyzer(const std::vector<AnalysisKind>& kinds)
    : OutputAnalyzer(ConfigOf(kinds)) {}

OutputAnalyzer::~OutputAnalyzer() {
    DetachFromPlayer();
}

void OutputAnalyzer::AttachTo(SoundPlayer& player) {
    if (disposed_) {
        throw engine::InvalidOperationError("output analyser: disposed");
    }
    // Leaving the earlier player first keeps the analyser in at most one player's list, so it is
    // not fed from two outputs.
    DetachFromPlayer();
    player_ = &player;
    player.AddAnalyzer(this);
}

void OutputAnalyzer::DetachFromPlayer() {
    if (player_ != nullptr) {
        player_->RemoveAnalyzer(this);
        player_ = nullptr;
    }
}

void OutputAnalyzer::Dispose() {
    DetachFromPlayer();
    queue_.clear();
    disposed_ = true;
}

void OutputAnalyzer::CheckChannel(int32_t channel) {
    if (channel < 0 || channel > 1) {
        throw engine::ArgumentError("output analyser: channel " + std::to_string(channel) +
                                    " is not captured (0 or 1)");
    }
}

void OutputAnalyzer::GetPcmData(std::shared_ptr<std::vector<float>>& array,
                                int32_t channel) const {
    CheckChannel(channel);
    const std::vector<float>& ring = latest_[channel];
    // An array that is long enough is reused, and elements past the ring's size keep their old
    // values. A shorter one is replaced rather than resized, so other holders of it see no change.
    if (!array || array->size() < ring.size()) {
        array = std::make_shared<std::vector<float>>(ring.size());
    }
    // Oldest first: the ring from the write position on, then its start.
    const auto split = ring.begin() + static_cast<std::ptrdiff_t>(latest_at_);
    // The inner copy runs first and returns where the second part goes. With a ring of 4 and
    // latest_at_ = 1, elements 1, 2, 3 are copied and then element 0.
    std::copy(ring.begin(), split, std::copy(split, ring.end(), array->begin()));
}

float OutputAnalyzer::GetRms(int32_t channel) const {
    CheckChannel(channel);
    return config_.enableLevelMeter ? rms_[channel] : 0.0f;
}

void OutputAnalyzer::ExecutePcmCaptureCallback() {
    if (callback_.empty()) {
        return;
    }
    while (!queue_.empty()) {
        // The block leaves the queue before the call, so a callback that looks at the queue or
        // disposes the analyser does not touch the block in use.
        Block block = std::move(queue_.front());
        queue_.pop_front();
        const int count = static_cast<int>(block.left->size());
        callback_(block.left, block.right, 2, count);
    }
}

void OutputAnalyzer::Feed(const float* interleaved, int64_t frames) {
    if (disposed_ || frames <= 0) {
        return;
    }
    // The level covers exactly the frames of this call, since the sums start from zero each time.
    double sums[2] = {0.0, 0.0};
    const size_t captured = static_cast<size_t>(config_.numCapturedPcmSamples);
    for (int64_t i = 0; i < frames; ++i) {
        for (int c = 0; c < 2; ++c) {
            const float sample = interleaved[i * 2 + c];
            sums[c] += static_cast<double>(sample) * sample;
            if (captured > 0) {
                latest_[c][latest_at_] = sample;
            }
            if (config_.enablePcmCaptureCallback && captured > 0) {
                gathering_[c].push_back(sample);
            }
        }
        if (captured > 0) {
            latest_at_ = (latest_at_ + 1) % captured;
        }
        // Both channels grow together, so one size stands for both. Blocks can span calls: with a
        // count of 256, a first call of 600 frames queues two blocks and leaves 88 samples
        // gathering.
        if (config_.enablePcmCaptureCallback && captured > 0 && gathering_[0].size() == captured) {
            queue_.push_back({std::make_shared<std::vector<float>>(std::move(gathering_[0])),
                              std::make_shared<std::vector<float>>(std::move(gathering_[1]))});
            gathering_[0].clear();
            gathering_[1].clear();
        }
    }
    // With a sample count of 0 there is nothing to gather, so each call queues one empty block and
    // the callback still runs.
    if (config_.enablePcmCaptureCallback && captured == 0) {
        queue_.push_back({std::make_shared<std::vector<float>>(),
                          std::make_shared<std::vector<float>>()});
    }
    while (queue_.size() > kMaxQueuedBlocks) {
        queue_.pop_front();
    }
    for (int c = 0; c < 2; ++c) {
        rms_[c] = static_cast<float>(std::sqrt(sums[c] / static_cast<double>(frames)));
    }
}

}  // namespace middleware::media
