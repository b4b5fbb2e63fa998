/*
 * Reads the mixer's fields from scene JSON into its public members, using the typed readers of
 * scene_fields. Each field is handled on its own: an absent one keeps its value, and a present
 * list replaces the old one.
 */
#include "host/render/scene/LightMapMixer.h"

#include <string>

#include "host/render/scene/SceneFields.h"
#include "platform/assets/ObjectTreeReader.h"
#include "platform/core/ComponentRegistry.h"

namespace KVRS::Rendering {

void LightMapMixer::Register() {
    engine::ComponentRegistry::Register<LightMapMixer>(kTypeName);
}

void LightMapMixer::LoadFields(const nlohmann::json& fields) {
    using namespace scene_fields;
    const std::string what = "LightMapMixer";
    if (fields.is_null()) {
        return;
    }
    if (!fields.is_object()) {
        throw engine::ArgumentError(what + ": fields must be a JSON object");
    }
    time = Float(fields, "time", time, what);
    // Presence is tested apart from Array(), which gives an empty list for both an absent and a
    // null field. So a missing key keeps the old list, while an explicit null empties it.
    if (fields.contains("lightmapsColor")) {
        lightmapsColor.clear();
        for (const auto& item : Array(fields, "lightmapsColor", what)) {
            auto set = std::make_shared<LightmapsColor>();
            // The outer field and the one inside each item share a name. Without this test a
            // number would pass as an empty set, since a key search in a non-object finds nothing.
            if (!item.is_object()) {
                Bad(what + ": lightmapsColor", "an array of objects");
            }
            for (const auto& texture : Array(item, "lightmapsColor", what)) {
                set->lightmapsColor.push_back(
                    engine::HandleOf(engine::ReferencedObject<engine::Texture2D>(texture)));
            }
            lightmapsColor.push_back(std::move(set));
        }
    }
    if (fields.contains("bakedRenderers")) {
        bakedRenderers.clear();
        for (const auto& item : Array(fields, "bakedRenderers", what)) {
            bakedRenderers.push_back(
                engine::HandleOf(engine::ReferencedObject<engine::Renderer>(item)));
        }
    }
    // Lengths are not compared with bakedRenderers, so a reader must check each position.
    if (fields.contains("lightmapIndexes")) {
        lightmapIndexes.clear();
        for (const auto& item : Array(fields, "lightmapIndexes", what)) {
            lightmapIndexes.push_back(ToInt(item, what + ": lightmapIndexes"));
        }
    }
    if (fields.contains("lightmapOffsetScales")) {
        lightmapOffsetScales.clear();
        for (const auto& item : Array(fields, "lightmapOffsetScales", what)) {
            lightmapOffsetScales.push_back(ToVector4(item, what + ": lightmapOffsetScales"));
        }
    }
}

}  // namespace KVRS::Rendering
