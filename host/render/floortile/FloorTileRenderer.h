// The tiled floor's scene component: its grid settings and texture set. It draws nothing
// itself; enabling and disabling it, and setting or removing a cell's texture, go through the
// floor-tile hooks of AOTInterface to the pipeline's hot-update module, and do nothing while
// the hook is empty.
#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>

#include "host/render/floortile/FloorTileTextureConfig.h"
#include "platform/core/Component.h"

namespace KVRS::Rendering {

class FloorTileRenderer : public engine::Component {
public:
    static constexpr const char* kTypeName = "FloorTileRenderer";
    static void Register();

    // Editor ranges (hints only): layerCount 1..9, width and height 1..256, meshResolution
    // 1..16, scale 0.01..10, sdfNormalFactor 0..1.
    int32_t layerCount = 2;
    int32_t width = 8;
    int32_t height = 8;
    int32_t meshResolution = 1;
    float scale = 1.0f;
    float sdfNormalFactor = 0.5f;
    std::shared_ptr<FloorTileTextureConfig> config;

    // FloorTileRendererOnEnable and FloorTileRendererOnDisable with this component.
    void OnEnable() override;
    void OnDisable() override;
    // FloorTileRendererSetTexture and FloorTileRendererRemoveTexture with this component and
    // the values unchanged.
    void SetTexture(int32_t layer, int32_t layerRawIndex0, int32_t maskRawIndex, int32_t positionX,
                    int32_t positionY);
    void RemoveTexture(int32_t layer, int32_t positionX, int32_t positionY);

    // Fields: the six numbers by name and config ({"$asset": "<texture set>"}). Throws
    // ArgumentError.
    void LoadFields(const nlohmann::json& fields) override;
};

}  // namespace KVRS::Rendering
