/*
 * Tells whether a texture format has alpha by listing the ones that have none.
 */
#include "platform/render/TextureFormat.h"

namespace engine {

bool TextureFormatHasAlpha(TextureFormat format) {
    switch (format) {
        case TextureFormat::RGB24:
        case TextureFormat::RGB565:
        case TextureFormat::R16:
        case TextureFormat::DXT1:
        case TextureFormat::RHalf:
        case TextureFormat::RGHalf:
        case TextureFormat::RFloat:
        case TextureFormat::RGFloat:
        case TextureFormat::ETC_RGB4:
        case TextureFormat::ETC2_RGB:
        case TextureFormat::RG16:
        case TextureFormat::R8:
            return false;
        // A format without alpha that is added to the enum must also be listed above, or it is
        // reported as having alpha.
        default:
            return true;
    }
}

}  // namespace engine
