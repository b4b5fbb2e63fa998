// Shared by the encoders of the codec library.
#pragma once

#include <span>

#include "platform/render/Texture2D.h"

namespace engine::codec_detail {

// The texture's texels after the readability and size checks of every encoder; `format` names
// the format in the error text.
std::span<const Color32> EncodableTexels(const Texture2D& texture, const char* format);

}  // namespace engine::codec_detail
