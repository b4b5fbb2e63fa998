/*
 * Turns picture bytes and JSON settings into textures and sprites, and holds the checks a sprite
 * makes on its own values. LoadTexture decodes the bytes and applies the wrap mode. LoadSprite
 * first obtains a texture, from a sibling asset or from its own bytes, then reads the optional
 * shape fields and builds the sprite. Sprite reports bad geometry as ArgumentError, which
 * LoadSprite turns into an AssetFormatError naming the asset.
 */
#include "platform/assets/TextureLoading.h"

#include <cmath>

#include "platform/assets/ImageDecoder.h"
#include "platform/assets/JsonDocument.h"
#include "platform/core/Errors.h"

namespace engine {
namespace {

float FiniteNumber(const nlohmann::json& value, std::string_view what, const char* field) {
    if (!value.is_number()) {
        throw AssetFormatError(std::string(what) + ": \"" + field + "\" holds a non-number");
    }
    const double number = value.get<double>();
    // The range is tested while the value is still a double, so the cast below cannot overflow.
    // Whole numbers up to 1e7 lie below 2^24 and stay exact as float.
    if (!std::isfinite(number) || std::fabs(number) > 1e7) {
        throw AssetFormatError(std::string(what) + ": \"" + field + "\" is out of range");
    }
    return static_cast<float>(number);
}

// An empty result means the field is absent and the caller keeps its default. A field that is
// present must be an array of exactly `count` numbers, so an explicit null is an error.
std::vector<float> Numbers(const nlohmann::json& settings, const char* field, size_t count,
                           std::string_view what) {
    auto it = settings.find(field);
    if (it == settings.end()) {
        return {};
    }
    if (!it->is_array() || it->size() != count) {
        throw AssetFormatError(std::string(what) + ": \"" + field + "\" needs " +
                               std::to_string(count) + " numbers");
    }
    std::vector<float> numbers;
    for (const auto& value : *it) {
        numbers.push_back(FiniteNumber(value, what, field));
    }
    return numbers;
}

// "wrapMode": "repeat" (the default) or "clamp".
void ReadWrapMode(const AssetSource& source, Texture2D& texture) {
    if (!source.settings) {
        return;
    }
    auto it = source.settings->find("wrapMode");
    if (it == source.settings->end()) {
        return;
    }
    // A value that is not a string equals neither word and ends in the error below.
    if (*it == "repeat") {
        texture.set_wrapMode(TextureWrapMode::Repeat);
    } else if (*it == "clamp") {
        texture.set_wrapMode(TextureWrapMode::Clamp);
    } else {
        throw AssetFormatError(source.what + ": \"wrapMode\" is \"repeat\" or \"clamp\"");
    }
}

}  // namespace

std::shared_ptr<Texture2D> DecodeTexture(std::span<const uint8_t> bytes, std::string_view what) {
    const DecodedImage image = DecodeImage(bytes, what);
    auto texture = std::make_shared<Texture2D>(image.width, image.height, true);
    // Widened before multiplying, so the product is not computed in int.
    std::vector<Color32> texels(static_cast<size_t>(image.width) * image.height);
    const size_t width = static_cast<size_t>(image.width);
    // Flips the picture vertically. With width 2 and height 3, texel row 0 starts at source byte
    // (3 - 1 - 0) * 2 * 4 = 16, the last picture row.
    for (size_t row = 0; row < static_cast<size_t>(image.height); ++row) {
        // Texel row 0 is the bottom: the picture's last row.
        const uint8_t* source = &image.rgba[(image.height - 1 - row) * width * 4];
        for (size_t x = 0; x < width; ++x) {
            texels[row * width + x] =
                Color32(source[x * 4], source[x * 4 + 1], source[x * 4 + 2], source[x * 4 + 3]);
        }
    }
    texture->SetPixels32(texels);
    return texture;
}

std::shared_ptr<Object> LoadTexture(AssetSource& source) {
    auto texture = DecodeTexture(source.bytes, source.what);
    ReadWrapMode(source, *texture);
    return texture;
}

std::shared_ptr<Object> LoadSprite(AssetSource& source) {
    const nlohmann::json& settings = *source.settings;
    std::shared_ptr<Texture2D> texture;
    if (auto named = settings.find("texture"); named != settings.end()) {
        if (!named->is_string() || !source.sibling) {
            throw AssetFormatError(source.what + ": \"texture\" must name a texture asset");
        }
        // A missing sibling and one of another type both come out of the cast as null and share
        // the error below. The texture found keeps its own name and wrap mode; a "wrapMode" among
        // the sprite's settings is not read on this branch.
        texture = std::dynamic_pointer_cast<Texture2D>(
            source.sibling(named->get<std::string>(), asset_types::Texture2D));
        if (!texture) {
            throw AssetFormatError(source.what + ": no texture asset \"" +
                                   named->get<std::string>() + "\"");
        }
    } else {
        texture = DecodeTexture(source.bytes, source.what);
        texture->set_name(source.name);
        ReadWrapMode(source, *texture);
    }
    // Defaults to the full texture: one of 64 by 32 texels gives (0, 0, 64, 32).
    Rect rect(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height()));
    if (auto r = Numbers(settings, "rect", 4, source.what); !r.empty()) {
        rect = Rect(r[0], r[1], r[2], r[3]);
    }
    Vector2 pivot(0.5f, 0.5f);
    if (auto p = Numbers(settings, "pivot", 2, source.what); !p.empty()) {
        pivot = Vector2(p[0], p[1]);
    }
    float pixelsPerUnit = 100.0f;
    if (auto it = settings.find("pixelsPerUnit"); it != settings.end()) {
        // Zero and negative values pass here and are refused by the Sprite constructor.
        pixelsPerUnit = FiniteNumber(*it, source.what, "pixelsPerUnit");
    }
    try {
        auto sprite = std::make_shared<Sprite>(texture, rect, pivot, pixelsPerUnit);
        // Set after construction, because set_border measures the border against the sprite's
        // rect.
        if (auto b = Numbers(settings, "border", 4, source.what); !b.empty()) {
            sprite->set_border(Vector4(b[0], b[1], b[2], b[3]));
        }
        return sprite;
    } catch (const ArgumentError& error) {
        throw AssetFormatError(source.what + ": " + error.what());
    }
}

Sprite::Sprite(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot, float pixelsPerUnit)
    : texture_(std::move(texture)), rect_(rect), pivot_(pivot), pixelsPerUnit_(pixelsPerUnit) {
    // The checks use texture_, as the parameter has been moved from. This one comes first because
    // the rect check reads the texture's size.
    if (!texture_) {
        throw ArgumentError("a sprite needs a texture");
    }
    // Written as a negated "all hold" so that NaN, which fails every comparison, is refused too.
    // Touching the edge is allowed: in a texture 64 wide, x 40 with width 24 fits and width 25
    // does not.
    if (!(rect.x >= 0 && rect.y >= 0 && rect.width > 0 && rect.height > 0 &&
          rect.x + rect.width <= static_cast<float>(texture_->width()) &&
          rect.y + rect.height <= static_cast<float>(texture_->height()))) {
        throw ArgumentError("sprite rect lies outside its texture");
    }
    if (!(pixelsPerUnit > 0)) {
        throw ArgumentError("a sprite needs a positive pixelsPerUnit");
    }
}

void Sprite::set_border(const Vector4& border) {
    const float parts[] = {border.x, border.y, border.z, border.w};
    // Must precede the sums below: a NaN part would make both comparisons false and slip through.
    // In a rect 10 wide, left 6 with right 4 is accepted and left 6 with right 5 is refused.
    for (float part : parts) {
        if (!std::isfinite(part) || part < 0.0f) {
            throw ArgumentError("a sprite border is finite and not negative");
        }
    }
    if (border.x + border.z > rect_.width || border.y + border.w > rect_.height) {
        throw ArgumentError("a sprite border lies outside its rect");
    }
    border_ = border;
}

std::shared_ptr<Sprite> Sprite::Of(std::shared_ptr<Texture2D> texture) {
    // Sizes are read before the pointer is moved away. A null texture gives size 0 here and then
    // the constructor's ArgumentError about the missing texture.
    const float width = static_cast<float>(texture ? texture->width() : 0);
    const float height = static_cast<float>(texture ? texture->height() : 0);
    return std::make_shared<Sprite>(std::move(texture), Rect(0, 0, width, height));
}

}  // namespace engine
