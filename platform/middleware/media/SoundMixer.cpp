/*
 * Keeps one output sampling rate for the whole process, which SoundPlayer uses to turn seconds
 * into frames.
 */
#include "platform/middleware/media/SoundMixer.h"

#include <string>

#include "platform/core/Errors.h"

namespace middleware::media {
namespace {

int32_t g_output_rate = SoundMixer::kDefaultOutputSamplingRate;

}  // namespace

int32_t SoundMixer::defaultOutputSamplingRate() {
    return g_output_rate;
}

void SoundMixer::SetDefaultOutputSamplingRate(int32_t rate) {
    // A refused rate leaves the current one in force. Zero must stay out because SoundPlayer
    // divides by it.
    if (rate < 1 || rate > 384000) {
        throw engine::ArgumentError("output sampling rate must be 1 to 384000, not " +
                                    std::to_string(rate));
    }
    g_output_rate = rate;
}

void SoundMixer::Reset() {
    g_output_rate = kDefaultOutputSamplingRate;
}

}  // namespace middleware::media
