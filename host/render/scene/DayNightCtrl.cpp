/*
 * Loads baked-lighting sets from scene JSON and switches the scene between them. LoadFields()
 * builds the list through ReadSet() and ReadBakedLight(), which check types but do not compare the
 * lengths of parallel arrays; SwitcherToIndex() does that entry by entry. A switch hides the other
 * sets, shows the target, then applies its lights, its lightmaps and finally its renderers, which
 * refer to those lightmaps by index. Loading applies nothing to the scene, not even for a loaded
 * currentIndex. Awake() records the component in one static handle, which Instance() reads.
 */
#include "host/render/scene/DayNightCtrl.h"

#include <nlohmann/json.hpp>
#include <string>

#include "host/render/scene/SceneFields.h"
#include "platform/assets/ObjectTreeReader.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Errors.h"
#include "platform/render/Lightmaps.h"
#include "platform/render/Renderer.h"
#include "platform/render/Terrain.h"

namespace KVRS::Rendering {
namespace {

using scene_fields::Array;
using scene_fields::Int;

// Any bake type other than Baked is applied as Realtime, and the mixed mode is always IndirectOnly
// whatever the record says. Both index fields are set to -1 instead of the recorded values.
engine::LightBakingOutput OutputOf(const DayNightCtrl::BakedLight& record) {
    engine::LightBakingOutput output;
    output.probeOcclusionLightIndex = -1;
    output.occlusionMaskChannel = -1;
    output.lightmapBakeType = record.lightmapBakeType == engine::LightmapBakeType::Baked
                                  ? engine::LightmapBakeType::Baked
                                  : engine::LightmapBakeType::Realtime;
    output.mixedLightingMode = engine::MixedLightingMode::IndirectOnly;
    output.isBaked = record.isBaked;
    return output;
}

// Lets lightmapsDir and shadowMasks be shorter than lightmapsColor: a position past the end yields
// an empty handle.
template <class T>
engine::Handle<T> TextureAt(const std::vector<engine::Handle<T>>& list, size_t i) {
    return i < list.size() ? list[i] : engine::Handle<T>();
}

// Renderer and Terrain are separate types with the same two fields, hence the two casts. A
// component of another type is left unchanged.
void ApplyLightmap(engine::Component& component, int32_t index, const engine::Vector4& offset) {
    if (auto* renderer = dynamic_cast<engine::Renderer*>(&component)) {
        renderer->lightmapIndex = index;
        renderer->lightmapScaleOffset = offset;
    } else if (auto* terrain = dynamic_cast<engine::Terrain*>(&component)) {
        terrain->lightmapIndex = index;
        terrain->lightmapScaleOffset = offset;
    }
}

DayNightCtrl::BakedLight ReadBakedLight(const nlohmann::json& json) {
    const std::string what = "DayNightCtrl: a baked light";
    if (!json.is_object()) {
        throw engine::ArgumentError(what + " must be a JSON object");
    }
    DayNightCtrl::BakedLight light;
    // Without this key the handle stays empty, and the switch later skips the record.
    if (auto it = json.find("light"); it != json.end()) {
        light.light = engine::HandleOf(engine::ReferencedObject<engine::Light>(*it));
    }
    light.probeOcclusionLightIndex = Int(json, "probeOcclusionLightIndex", 0, what);
    light.occlusionMaskChannel = Int(json, "occlusionMaskChannel", 0, what);
    const int32_t bake = Int(json, "lightmapBakeType", 4, what);
    // Checked before the cast, which would accept any number. A missing field reads as 4, which
    // passes.
    if (bake != 1 && bake != 2 && bake != 4) {
        throw engine::ArgumentError(what + ": lightmapBakeType must be 1, 2 or 4");
    }
    light.lightmapBakeType = static_cast<engine::LightmapBakeType>(bake);
    const int32_t mixed = Int(json, "mixedLightingMode", 0, what);
    if (mixed < 0 || mixed > 2) {
        throw engine::ArgumentError(what + ": mixedLightingMode must be 0, 1 or 2");
    }
    light.mixedLightingMode = static_cast<engine::MixedLightingMode>(mixed);
    light.isBaked = scene_fields::Bool(json, "isBaked", false, what);
    return light;
}

std::shared_ptr<DayNightCtrl::DayNightData> ReadSet(const nlohmann::json& json) {
    const std::string what = "DayNightCtrl: a lighting set";
    // A null entry is kept as a null pointer, so the sets after it keep their positions and
    // SwitcherToIndex() still finds them by the same index.
    if (json.is_null()) {
        return nullptr;
    }
    if (!json.is_object()) {
        throw engine::ArgumentError(what + " must be a JSON object");
    }
    auto set = std::make_shared<DayNightCtrl::DayNightData>();
    if (auto it = json.find("node"); it != json.end()) {
        set->node = engine::HandleOf(engine::ReferencedObject<engine::SceneObject>(*it));
    }
    for (const auto& item : Array(json, "bakedLights", what)) {
        set->bakedLights.push_back(ReadBakedLight(item));
    }
    for (const auto& item : Array(json, "bakedRenderers", what)) {
        set->bakedRenderers.push_back(
            engine::HandleOf(engine::ReferencedObject<engine::Component>(item)));
    }
    for (const auto& item : Array(json, "objsActive", what)) {
        set->objsActive.push_back(scene_fields::ToBool(item, what + ": objsActive"));
    }
    for (const auto& item : Array(json, "lightmapIndexes", what)) {
        set->lightmapIndexes.push_back(scene_fields::ToInt(item, what + ": lightmapIndexes"));
    }
    for (const auto& item : Array(json, "lightmapOffsetScales", what)) {
        set->lightmapOffsetScales.push_back(
            scene_fields::ToVector4(item, what + ": lightmapOffsetScales"));
    }
    // Shared by the three texture lists. The captured references are good only during this call,
    // and the lambda does not outlive it.
    const auto textures = [&](const char* name, std::vector<engine::Handle<engine::Texture2D>>& out) {
        for (const auto& item : Array(json, name, what)) {
            out.push_back(engine::HandleOf(engine::ReferencedObject<engine::Texture2D>(item)));
        }
    };
    textures("lightmapsColor", set->lightmapsColor);
    textures("lightmapsDir", set->lightmapsDir);
    textures("shadowMasks", set->shadowMasks);
    return set;
}

}  // namespace

void DayNightCtrl::Register() {
    engine::ComponentRegistry::Register<DayNightCtrl>(kTypeName);
}

// The handle is created on the first call, so no other static object's initialization order
// matters.
engine::Handle<DayNightCtrl>& DayNightCtrl::s_Instance() {
    static engine::Handle<DayNightCtrl> instance;
    return instance;
}

DayNightCtrl* DayNightCtrl::Instance() {
    return s_Instance().get();
}

void DayNightCtrl::Awake() {
    // Replaces any earlier controller: the last one to wake is the one Instance() returns.
    s_Instance() = engine::HandleOf(this);
}

void DayNightCtrl::SwitcherToIndex(int32_t index) {
    // The negative test comes first because the cast would turn -1 into a huge size. An index of
    // -1, the initial currentIndex, therefore does nothing.
    if (index < 0 || static_cast<size_t>(index) >= dayNightDatas.size()) {
        return;
    }
    for (size_t i = 0; i < dayNightDatas.size(); ++i) {
        if (i == static_cast<size_t>(index)) {
            continue;
        }
        const auto& set = dayNightDatas[i];
        // A null set or missing node among the others ends the whole switch, not just this step;
        // the target is not shown and currentIndex keeps its value.
        if (!set || !set->node) {
            return;
        }
        set->node->SetActive(false);
    }
    // Holding a shared_ptr copy keeps the set alive to the end of the method, even if the list is
    // replaced meanwhile.
    const std::shared_ptr<DayNightData> target = dayNightDatas[static_cast<size_t>(index)];
    if (!target || !target->node) {
        return;
    }
    target->node->SetActive(true);
    // Recorded only once the target's node is shown, but before the lights and lightmaps, so a set
    // without renderers still counts as the current one.
    currentIndex = index;

    for (const BakedLight& record : target->bakedLights) {
        if (engine::Light* light = record.light.get()) {
            light->bakingOutput = OutputOf(record);
        }
    }
    // Such a set changes no lightmaps either: those installed before stay in place.
    if (target->bakedRenderers.empty()) {
        return;
    }

    // lightmapsColor decides the number of lightmaps. With 3 color and 1 direction texture,
    // entries 1 and 2 get an empty direction handle; surplus direction or mask textures are
    // ignored.
    std::vector<engine::LightmapData> lightmaps;
    for (size_t i = 0; i < target->lightmapsColor.size(); ++i) {
        lightmaps.push_back({target->lightmapsColor[i], TextureAt(target->lightmapsDir, i),
                             TextureAt(target->shadowMasks, i)});
    }
    // The count is taken before the move below, after which the vector can no longer be relied on
    // for its size.
    const auto installed = static_cast<int64_t>(lightmaps.size());
    engine::LightmapSettings::set_lightmaps(std::move(lightmaps));

    // Backwards, so of two entries for one object the first one's active state stays.
    for (size_t i = target->bakedRenderers.size(); i-- > 0;) {
        engine::Component* component = target->bakedRenderers[i].get();
        if (component == nullptr || i >= target->lightmapIndexes.size() ||
            i >= target->lightmapOffsetScales.size() || i >= target->objsActive.size()) {
            continue;
        }
        const int32_t lightmap = target->lightmapIndexes[i];
        // With 2 lightmaps installed only 0 and 1 pass. Any other value skips the entry
        // completely, so its object's active state is not touched either.
        if (lightmap < 0 || lightmap >= installed) {
            continue;
        }
        ApplyLightmap(*component, lightmap, target->lightmapOffsetScales[i]);
        if (engine::SceneObject* object = component->sceneObject()) {
            object->SetActive(target->objsActive[i]);
        }
    }
}

void DayNightCtrl::LoadFields(const nlohmann::json& fields) {
    const std::string what = "DayNightCtrl";
    if (fields.is_null()) {
        return;
    }
    if (!fields.is_object()) {
        throw engine::ArgumentError(what + ": fields must be a JSON object");
    }
    if (fields.contains("dayNightDatas")) {
        // Sets are gathered in a local list first, so an error in one of them leaves the existing
        // dayNightDatas as it was.
        std::vector<std::shared_ptr<DayNightData>> sets;
        for (const auto& item : Array(fields, "dayNightDatas", what)) {
            sets.push_back(ReadSet(item));
        }
        dayNightDatas = std::move(sets);
    }
    // An absent field keeps the present value. The number is not compared with the list here;
    // SwitcherToIndex() checks its own argument.
    currentIndex = Int(fields, "currentIndex", currentIndex, what);
}

}  // namespace KVRS::Rendering
