/*
 * Shows one face part by asking a bound lookup for the entry that matches the part key, index and
 * common flag. UpdateTexture repeats that lookup on each call and keeps the shown texture in
 * m_texture, which ReleaseTex later uses to decide what to unload. The lookup must be bound before
 * anything can show, and it is not part of the saved fields.
 */
#include "host/present/facial/BasePart.h"

#include <nlohmann/json.hpp>

#include "host/present/PresentFields.h"
#include "platform/assets/Resources.h"
#include "platform/core/Errors.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture2D.h"

namespace FacialExpression {
namespace {

// Resolved once for the class, as the engine's property identifiers are.
const std::string& BaseMap() {
    static const std::string name = "_BaseMap";
    return name;
}
const std::string& BaseMapST() {
    static const std::string name = "_BaseMap_ST";
    return name;
}

// UpdateTexture treats a missing renderer as an error, while OwnMaterial and ReleaseTex accept
// one.
engine::Renderer& Require(const engine::Handle<engine::Renderer>& renderer) {
    engine::Renderer* live = renderer.get();
    if (live == nullptr) {
        throw engine::NullReferenceError();
    }
    return *live;
}

}  // namespace

engine::Renderer* BasePart::Renderer() const {
    return m_renderer.get();
}

void BasePart::set_Renderer(engine::Renderer* renderer) {
    m_renderer = engine::HandleOf(renderer);
}

engine::Material* BasePart::OwnMaterial() const {
    engine::Renderer* renderer = m_renderer.get();
    return renderer != nullptr ? renderer->material() : nullptr;
}

std::shared_ptr<ExpTexInfo> BasePart::GetExpTexInfo() const {
    // Unlike UpdateTexture, this passes a negative index on to the lookup.
    return getTexInfo ? getTexInfo(common, Part(), index) : nullptr;
}

void BasePart::UpdateTexture() {
    if (index < 0 || !getTexInfo) {
        // Hiding leaves m_texture alone, so ReleaseTex can still find the last texture shown.
        Require(m_renderer).set_enabled(false);
        return;
    }
    std::shared_ptr<ExpTexInfo> info = getTexInfo(common, Part(), index);
    if (!info) {
        Require(m_renderer).set_enabled(false);
        return;
    }
    Require(m_renderer).set_enabled(true);
    m_texture = info->tex.get() != nullptr
                    ? info->tex
                    : engine::Handle<engine::Object>(engine::Texture2D::blackTexture());
    engine::Material* material = OwnMaterial();
    if (material == nullptr) {
        return;
    }
    // Both properties are written together, because a new texture with the previous entry's scale
    // and offset would show the wrong region.
    material->SetTexture(BaseMap(), m_texture);
    material->SetVector(BaseMapST(), info->st);
}

void BasePart::ReleaseTex() {
    engine::Object* held = m_texture.get();
    if (held == nullptr) {
        return;
    }
    // The answer depends on the lookup bound now, so the order of rebinding and releasing matters:
    // with no lookup bound, the held texture is let go.
    if (getTexInfo && getTexInfo(common, Part(), index)) {
        return;  // the configuration in use still lists it
    }
    // Disabled before the unload, so the renderer does not go on drawing with a texture that is
    // gone.
    if (engine::Renderer* renderer = m_renderer.get()) {
        renderer->set_enabled(false);
    }
    // The black texture is the engine's, shared by every part: it stays.
    if (held != engine::Texture2D::blackTexture().get()) {
        engine::Resources::UnloadAsset(held);
    }
}

void BasePart::LoadFields(const nlohmann::json& fields) {
    using namespace present_fields;
    if (!CheckObject(fields, typeName().c_str())) {
        return;
    }
    Read(fields, "m_name", m_name);
    Read(fields, "m_part", m_part);
    Read(fields, "m_renderer", m_renderer);
    Read(fields, "index", index);
    Read(fields, "common", common);
}

nlohmann::json BasePart::SaveFields() const {
    using present_fields::Json;
    // The renderer is saved as a reference; the lookup and the held texture are runtime state and
    // are left out.
    return {{"m_name", m_name},
            {"m_part", m_part},
            {"m_renderer", Json(m_renderer.get())},
            {"index", index},
            {"common", common}};
}

}  // namespace FacialExpression
