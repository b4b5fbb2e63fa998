/*
 * Keeps a drawable's mesh bounds in step with its saved fields, on top of what the base renderer
 * loads and saves. Bounds are replaced as a whole or not at all.
 */
#include "platform/middleware/model2d/DrawableRenderer.h"

#include <nlohmann/json.hpp>

#include "platform/core/SceneObject.h"
#include "platform/middleware/model2d/FieldReads.h"

namespace middleware::model2d {

std::string DrawableRenderer::drawableName() const {
    engine::SceneObject* object = sceneObject();
    return object ? object->name() : std::string();
}

void DrawableRenderer::LoadFields(const nlohmann::json& fields) {
    if (fields.is_null()) {
        return;
    }
    fields::RequireObject(fields, kTypeName);
    Renderer::LoadFields(fields);
    auto it = fields.find("bounds");
    if (it == fields.end()) {
        return;
    }
    // Both vectors are filled and checked as locals first, so bad bounds throw while meshBounds
    // still holds the old box.
    engine::Vector3 center;
    engine::Vector3 size;
    // The keys are tested first because operator[] on a const JSON object requires the key to
    // exist. A flat size such as [1, 0, 2] passes.
    if (!it->is_object() || !it->contains("center") || !it->contains("size") ||
        !fields::ReadVector3((*it)["center"], center) || !fields::ReadVector3((*it)["size"], size) ||
        size.x < 0.0f || size.y < 0.0f || size.z < 0.0f) {
        fields::Bad(kTypeName, "bounds",
                    "{\"center\": [x, y, z], \"size\": [x, y, z]} with a size not below 0");
    }
    meshBounds = engine::Bounds(center, size);
}

nlohmann::json DrawableRenderer::SaveFields() const {
    const engine::Vector3 size = meshBounds.size();
    nlohmann::json out = Renderer::SaveFields();
    out["bounds"] = {{"center", {meshBounds.center.x, meshBounds.center.y, meshBounds.center.z}},
                     {"size", {size.x, size.y, size.z}}};
    return out;
}

}  // namespace middleware::model2d
