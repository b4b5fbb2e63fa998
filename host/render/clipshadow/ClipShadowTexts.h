// Fixed messages of the shadow chunk unpacking, quoted by code and tests alike. Placeholders
// {0}, {1}, ... are filled by engine::FillPlaceholders.
#pragma once

namespace KVRS::Rendering::clipshadow_texts {

inline constexpr const char* kTexelArraySize =
    "textureData must hold 262144 texels (512 x 512), not {0}";

// One error per brick that is left undecoded: {0} the brick number, {1} one of the conditions.
inline constexpr const char* kBrickNotDecoded = "Shadow chunk brick {0} left undecoded: {1}";
inline constexpr const char* kEntryOutside =
    "its brick table entry at byte {0} lies outside the image of {1} bytes";
inline constexpr const char* kNextEntryOutside =
    "the next brick's table entry at byte {0} lies outside the image of {1} bytes";
inline constexpr const char* kNodeOffsetNegative = "its node offset {0} is negative";
inline constexpr const char* kBlockOffsetPastEnd =
    "its block offset {0} lies past the end of its block array at byte {1}";
inline constexpr const char* kBlocksPastImage =
    "its block array ends at byte {0}, past the image of {1} bytes";
inline constexpr const char* kNodePastNodeBytes =
    "interior node {0} needs its child bytes up to byte {1}, past its {2} node bytes";
inline constexpr const char* kBlockPastArray = "block {0} lies past its block array of {1} blocks";
inline constexpr const char* kTexelArrayWrong = "the texel array holds {0} texels, not 262144";

}  // namespace KVRS::Rendering::clipshadow_texts
