// Fixed messages of the render runtime's containers and memory toolkit, quoted by code and
// tests alike. Placeholders {0}, {1}, ... are filled by engine::FillPlaceholders.
#pragma once

namespace KVRS::Rendering::container_texts {

inline constexpr const char* kByteIndexOutOfRange = "Byte index {0} is out of range of {1}";
inline constexpr const char* kLengthExceedsCapacity = "Length {0} exceeds capacity Capacity {1}";
inline constexpr const char* kSizeExceedsCapacity = "Size {0} exceeds capacity Capacity {1}";
inline constexpr const char* kStartNegative = "start must be >= 0";
inline constexpr const char* kSubArrayOutside =
    "sub array range {0}-{1} is outside the range of the native array 0-{2}";

// Argument checks of the pinned-array copy, with wording of our own.
inline constexpr const char* kCopyLengthNegative = "length must be >= 0";
inline constexpr const char* kCopySourceIndex =
    "srcIndex {0} is outside the source array of length {1}";
inline constexpr const char* kCopyDestinationIndex =
    "dstIndex {0} is outside the destination array of length {1}";
inline constexpr const char* kCopyPastSource =
    "length {0} from srcIndex {1} runs past the end of the source array of length {2}";
inline constexpr const char* kCopyPastDestination =
    "length {0} from dstIndex {1} runs past the end of the destination array of length {2}";

// Byte reads of managed byte arrays (they may hold outside data, so they are always checked).
inline constexpr const char* kReadPastEnd = "Reading {0} bytes at offset {1} runs past {2} bytes";

}  // namespace KVRS::Rendering::container_texts
