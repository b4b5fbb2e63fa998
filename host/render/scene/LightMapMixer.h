// Lightmap data that the pipeline's hot-update module blends between; the host only carries it
// from the scene data.
#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Vector4.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture2D.h"

namespace KVRS::Rendering {

class LightmapsColor {
public:
    std::vector<engine::Handle<engine::Texture2D>> lightmapsColor;
};

class LightMapMixer : public engine::Component {
public:
    static constexpr const char* kTypeName = "LightMapMixer";
    static void Register();

    float time = 0.0f;  // edited in 0..1
    std::vector<std::shared_ptr<LightmapsColor>> lightmapsColor;
    std::vector<engine::Handle<engine::Renderer>> bakedRenderers;
    std::vector<int32_t> lightmapIndexes;
    std::vector<engine::Vector4> lightmapOffsetScales;

    // Fields: time; lightmapsColor (objects with lightmapsColor, {"$asset"} textures);
    // bakedRenderers ({"$ref"}); lightmapIndexes; lightmapOffsetScales ([x, y, z, w] each).
    void LoadFields(const nlohmann::json& fields) override;
};

}  // namespace KVRS::Rendering
