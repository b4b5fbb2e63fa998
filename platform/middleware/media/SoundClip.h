// A sound clip: float samples, interleaved by channel, read from a sound file with libsndfile.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace middleware::media {

class SoundClip {
public:
    // A clip longer than this is refused, so a file cannot ask for any amount of memory.
    static constexpr int64_t kMaxFrames = int64_t{48000} * 60 * 30;
    static constexpr int32_t kMaxChannels = 8;

    SoundClip(std::vector<float> samples, int32_t channels, int32_t samplingRate);

    // Reads a WAV (or any file libsndfile reads) at `path`, as given. Throws engine::IoError
    // with libsndfile's message when the file cannot be read, engine::ArgumentError for a clip
    // of no or too many channels or frames.
    static std::shared_ptr<const SoundClip> Load(const std::string& path);

    int32_t channels() const { return channels_; }
    int32_t samplingRate() const { return sampling_rate_; }
    int64_t frames() const { return static_cast<int64_t>(samples_.size()) / channels_; }
    // Sample `channel` of frame `frame`; both must be in range.
    float Sample(int64_t frame, int32_t channel) const {
        return samples_[static_cast<size_t>(frame * channels_ + channel)];
    }

private:
    std::vector<float> samples_;
    int32_t channels_;
    int32_t sampling_rate_;
};

}  // namespace middleware::media
