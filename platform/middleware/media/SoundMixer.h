// The sound middleware's mixer settings and names: the output sampling rate of its default mixer
// configuration and the name of the middleware's root object in scenes, under which the sound
// sources sit ("SoundRoot/C_BGM", "SoundRoot/cv"). Main thread only.
#pragma once

#include <cstdint>

namespace middleware::media {

class SoundMixer {
public:
    static constexpr const char* kRootObjectName = "SoundRoot";
    static constexpr int32_t kDefaultOutputSamplingRate = 48000;
    // The mixer's output is stereo: a mono clip plays on both channels.
    static constexpr int32_t kOutputChannels = 2;

    static int32_t defaultOutputSamplingRate();
    // Throws engine::ArgumentError for a rate below 1 or above 384000.
    static void SetDefaultOutputSamplingRate(int32_t rate);
    // Back to 48000 (tests).
    static void Reset();
};

}  // namespace middleware::media
