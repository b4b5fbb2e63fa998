// The fixed texts of the custom graphics.
#pragma once

namespace graphics_texts {

// Logged as an error, followed by the reason and kUnreadableTextureTail, when an alpha-tested
// image's sprite texture cannot be read.
inline constexpr const char* kUnreadableTextureHead =
    "Using alphaThreshold greater than 0 on Image whose sprite texture cannot be read. ";
inline constexpr const char* kUnreadableTextureTail =
    " Also make sure to disable sprite packing for this sprite.";

}  // namespace graphics_texts
