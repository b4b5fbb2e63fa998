// A colour mask whose texel (x, y) holds red x and green y, so a colour read from it names the
// texel it came from: the map pointers' tests read their hits back through it.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Color32.h"
#include "platform/core/Vector2.h"
#include "platform/render/Texture2D.h"

namespace widgets_test {

inline std::shared_ptr<engine::Texture2D> PositionMask(
    int width, int height, engine::TextureWrapMode wrap = engine::TextureWrapMode::Repeat) {
    auto mask = std::make_shared<engine::Texture2D>(width, height);
    std::vector<engine::Color32> texels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            texels.emplace_back(static_cast<uint8_t>(x), static_cast<uint8_t>(y), 0, 255);
        }
    }
    mask->SetPixels32(texels);
    mask->set_wrapMode(wrap);
    return mask;
}

inline engine::Vector2 TexelOf(const engine::Color& c) {
    return {std::round(c.r * 255.0f), std::round(c.g * 255.0f)};
}

}  // namespace widgets_test
