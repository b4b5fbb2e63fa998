// Fixed texts of the voice components.
#pragma once

namespace voice_texts {

inline constexpr const char* kNegativeSampleCount = "numCapturedPcmSamples must not be negative";
inline constexpr const char* kShortBlock = "a PCM block holds fewer samples than it counts";

}  // namespace voice_texts
