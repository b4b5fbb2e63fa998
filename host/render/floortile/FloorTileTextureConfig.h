// The texture set of a tiled floor, a settings asset: the stream formats of its four map kinds,
// the layers (base, bump and ilm map names) and masks it can show, the bundle they stream from,
// the shader and the default maps. Bundles hold it as a JSON document of type
// "floorTileTextureConfig" (docs/formats.md).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/AssetType.h"
#include "platform/core/Object.h"
#include "platform/render/Material.h"
#include "platform/render/Texture2D.h"

namespace KVRS::Rendering {

class FloorTileTextureConfig : public engine::Object {
public:
    // The stream format of one map kind. Equal when all seven fields are equal; the hash is
    // the documented one (formats whose hashes collide stay unequal).
    struct StreamTextureFormat {
        int32_t width = 0;
        int32_t height = 0;
        engine::TextureFormat format = engine::TextureFormat::ASTC_4x4;
        engine::TextureWrapMode wrapMode = engine::TextureWrapMode::Repeat;
        engine::FilterMode filterMode = engine::FilterMode::Bilinear;
        int32_t mipmapCount = 0;
        bool liner = false;  // true: linear colour data; false: sRGB

        // h = 17, then h = h * 23 + v for the six values and (liner ? 0 : 1), wrapping.
        int32_t GetHashCode() const;
        bool Equals(const StreamTextureFormat& other) const { return *this == other; }
        bool operator==(const StreamTextureFormat&) const = default;

        // The texture's size, format, wrap and filter mode and mip count, with `liner`.
        // NullReferenceError for a missing texture.
        static StreamTextureFormat GetFormatFromTexture2D(const engine::Texture2D* texture,
                                                          bool liner);
    };

    struct Layer {
        std::string baseMapName;
        std::string bumpMapName;
        std::string ilmMapName;

        // 0 base, 1 bump, 2 ilm; any other index raises ArgumentOutOfRangeError naming "index".
        const std::string& operator[](int32_t index) const;
        std::string& operator[](int32_t index);
    };

    FloorTileTextureConfig();

    int32_t maxLayerCount = 32;  // edited in 1..64
    int32_t maxMaskCount = 16;   // edited in 1..32
    StreamTextureFormat baseMapFormat;
    StreamTextureFormat bumpMapFormat;
    StreamTextureFormat ilmMapFormat;
    StreamTextureFormat maskFormat;
    std::string bundleName;
    std::vector<Layer> layers;
    std::vector<std::string> masks;
    engine::Handle<engine::Shader> shader;
    std::vector<engine::Handle<engine::Texture2D>> defaultTextures;  // normal map, ilm map

    // Nothing to register here: the hot-update module streams the textures.
    void RegisterAssetLoaders() {}
    // True with a shader and at least two default textures; otherwise logs "shader is null"
    // (no shader) or "defaultTextures is miss" and gives false.
    bool IsValid() const;

    // Adds the bundle asset type "floorTileTextureConfig"; start-up code calls it.
    static void RegisterAssetType();
};

inline constexpr engine::AssetType kFloorTileTextureConfigAsset{"FloorTileTextureConfig",
                                                                &engine::asset_types::Settings};

}  // namespace KVRS::Rendering

template <>
struct engine::AssetTypeOf<KVRS::Rendering::FloorTileTextureConfig> {
    static constexpr const AssetType& value = KVRS::Rendering::kFloorTileTextureConfigAsset;
};
