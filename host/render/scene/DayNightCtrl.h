// The switch between prepared baked-lighting sets of a scene (day and night, say): which set's
// scenery is shown, how its baked lights count, which lightmaps are installed and which lightmap
// each of its renderers and terrains samples. The sets come with the scene data.
#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Vector4.h"
#include "platform/render/Light.h"
#include "platform/render/LightBaking.h"
#include "platform/render/Texture2D.h"

namespace KVRS::Rendering {

class DayNightCtrl : public engine::Component {
public:
    static constexpr const char* kTypeName = "DayNightCtrl";
    static void Register();

    // One light of a set: the switch applies only lightmapBakeType and isBaked; the other
    // three are recorded with the set.
    class BakedLight {
    public:
        engine::Handle<engine::Light> light;
        int32_t probeOcclusionLightIndex = 0;
        int32_t occlusionMaskChannel = 0;
        engine::LightmapBakeType lightmapBakeType = engine::LightmapBakeType::Realtime;
        engine::MixedLightingMode mixedLightingMode = engine::MixedLightingMode::IndirectOnly;
        bool isBaked = false;
    };

    // One lighting set. bakedRenderers (renderers or terrains) runs parallel to objsActive,
    // lightmapIndexes and lightmapOffsetScales; lightmapsColor to lightmapsDir and shadowMasks.
    class DayNightData {
    public:
        engine::Handle<engine::SceneObject> node;
        std::vector<BakedLight> bakedLights;
        std::vector<engine::Handle<engine::Component>> bakedRenderers;
        std::vector<bool> objsActive;
        std::vector<int32_t> lightmapIndexes;
        std::vector<engine::Vector4> lightmapOffsetScales;
        std::vector<engine::Handle<engine::Texture2D>> lightmapsColor;
        std::vector<engine::Handle<engine::Texture2D>> lightmapsDir;
        std::vector<engine::Handle<engine::Texture2D>> shadowMasks;
    };

    // The controller that woke last; null once that one is destroyed.
    static DayNightCtrl* Instance();

    std::vector<std::shared_ptr<DayNightData>> dayNightDatas;
    int32_t currentIndex = -1;  // the set last switched to

    void Awake() override;

    // Hides the other sets and shows set index with its lights, lightmaps and renderer
    // settings; stops without a word at an index out of range, a missing node or an empty
    // renderer list. A renderer without entries in all three parallel arrays is left alone,
    // as is a lightmap's missing direction or shadow-mask entry.
    void SwitcherToIndex(int32_t index);

    // Fields: dayNightDatas, an array of sets, each with node ({"$ref"}), bakedLights (objects of
    // light ({"$ref": "...#Light"}) and the five numbers and flag), bakedRenderers ({"$ref":
    // "...#<renderer or terrain type>"}), objsActive, lightmapIndexes, lightmapOffsetScales
    // ([x, y, z, w] each), and lightmapsColor, lightmapsDir, shadowMasks ({"$asset"} textures);
    // currentIndex. Throws ArgumentError.
    void LoadFields(const nlohmann::json& fields) override;

private:
    static engine::Handle<DayNightCtrl>& s_Instance();
};

}  // namespace KVRS::Rendering
