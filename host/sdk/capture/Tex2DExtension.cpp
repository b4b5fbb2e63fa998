/*
 * Forwards each call unchanged to the engine function of the same name, keeping no state and
 * catching nothing.
 */
#include "host/sdk/capture/Tex2DExtension.h"

std::vector<uint8_t> Tex2DExtension::EncodeToPNG(engine::Texture2D& tex) {
    return engine::EncodeToPNG(tex);
}

std::vector<uint8_t> Tex2DExtension::EncodeToJPG(engine::Texture2D& tex, int quality) {
    return engine::EncodeToJPG(tex, quality);
}

// The overloads with fewer parameters exist so that the engine's own defaults apply: quality here,
// the flags for EXR and readability for LoadImage. No default value is repeated in this class.
std::vector<uint8_t> Tex2DExtension::EncodeToJPG(engine::Texture2D& tex) {
    return engine::EncodeToJPG(tex);
}

std::vector<uint8_t> Tex2DExtension::EncodeToEXR(engine::Texture2D& tex, engine::ExrOptions flags) {
    return engine::EncodeToEXR(tex, flags);
}

std::vector<uint8_t> Tex2DExtension::EncodeToEXR(engine::Texture2D& tex) {
    return engine::EncodeToEXR(tex);
}

bool Tex2DExtension::LoadImage(engine::Texture2D& tex, const std::vector<uint8_t>& data,
                               bool markNonReadable) {
    return engine::LoadImage(tex, data, markNonReadable);
}

bool Tex2DExtension::LoadImage(engine::Texture2D& tex, const std::vector<uint8_t>& data) {
    return engine::LoadImage(tex, data);
}
