/*
 * Holds a sound's samples in memory and fills them from a file through libsndfile. Load checks the
 * format, reads block by block up to a frame limit, and passes the result to the constructor,
 * which checks it again. A finished clip is handed out as const, so players can share it.
 */
#include "platform/middleware/media/SoundClip.h"

#include <sndfile.h>

#include <memory>

#include "platform/core/Errors.h"

namespace middleware::media {

SoundClip::SoundClip(std::vector<float> samples, int32_t channels, int32_t samplingRate)
    : samples_(std::move(samples)), channels_(channels), sampling_rate_(samplingRate) {
    // The channel test comes first, so the remainder is never taken by zero. It uses samples_
    // because the parameter has already been moved from. Whole frames are required: 7 samples in 2
    // channels are refused.
    if (channels < 1 || channels > kMaxChannels || samplingRate < 1 ||
        samples_.size() % static_cast<size_t>(channels) != 0) {
        throw engine::ArgumentError("sound clip: bad channel count, sampling rate or length");
    }
}

std::shared_ptr<const SoundClip> SoundClip::Load(const std::string& path) {
    SF_INFO info{};
    std::unique_ptr<SNDFILE, int (*)(SNDFILE*)> file(sf_open(path.c_str(), SFM_READ, &info),
                                                     &sf_close);
    if (!file) {
        // No handle exists after a failed open, and libsndfile gives that error for a null one.
        throw engine::IoError("sound clip " + path + ": " + sf_strerror(nullptr));
    }
    if (info.channels < 1 || info.channels > kMaxChannels || info.samplerate < 1) {
        throw engine::ArgumentError("sound clip " + path + ": " + std::to_string(info.channels) +
                                    " channels at " + std::to_string(info.samplerate) +
                                    " Hz is not playable");
    }
    // Read in blocks up to the limit rather than trusting the header's frame count.
    std::vector<float> samples;
    constexpr sf_count_t kBlockFrames = 4096;
    std::vector<float> block(static_cast<size_t>(kBlockFrames * info.channels));
    for (;;) {
        const sf_count_t got = sf_readf_float(file.get(), block.data(), kBlockFrames);
        if (got <= 0) {
            break;
        }
        // Checked before the block is appended, so the samples never exceed kMaxFrames, which is
        // 86,400,000 frames or 30 minutes at 48000 Hz.
        if (static_cast<int64_t>(samples.size()) / info.channels + got > kMaxFrames) {
            throw engine::ArgumentError("sound clip " + path + ": longer than 30 minutes");
        }
        samples.insert(samples.end(), block.begin(), block.begin() + got * info.channels);
    }
    // A read of no frames means either the end or a failure, and only this test tells them apart.
    if (sf_error(file.get()) != SF_ERR_NO_ERROR) {
        throw engine::IoError("sound clip " + path + ": " + sf_strerror(file.get()));
    }
    return std::make_shared<const SoundClip>(std::move(samples), info.channels, info.samplerate);
}

}  // namespace middleware::media
