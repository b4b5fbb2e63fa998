// The texture codec for scripts: PNG, JPEG and OpenEXR encoding of a texture and PNG or JPEG
// bytes loaded into one, passed straight to the engine's codec (platform/codec). Failures of the
// codec (a texture that is not readable, a missing texture) reach the caller as exceptions;
// LoadImage answers false for bytes that do not decode.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/codec/ImageCodec.h"
#include "platform/render/Texture2D.h"

class Tex2DExtension {
public:
    static std::vector<uint8_t> EncodeToPNG(engine::Texture2D& tex);
    static std::vector<uint8_t> EncodeToJPG(engine::Texture2D& tex, int quality);
    static std::vector<uint8_t> EncodeToJPG(engine::Texture2D& tex);
    static std::vector<uint8_t> EncodeToEXR(engine::Texture2D& tex, engine::ExrOptions flags);
    static std::vector<uint8_t> EncodeToEXR(engine::Texture2D& tex);
    static bool LoadImage(engine::Texture2D& tex, const std::vector<uint8_t>& data,
                          bool markNonReadable);
    static bool LoadImage(engine::Texture2D& tex, const std::vector<uint8_t>& data);
};
