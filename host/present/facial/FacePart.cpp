/*
 * Passes four gradient values to the face material of a renderer. set_Renderer picks that
 * material, HasSetup tells whether both are still there, and UpdateBlackFace writes the values, so
 * a changed field has no effect on the material until that call.
 */
#include "host/present/facial/FacePart.h"

#include <nlohmann/json.hpp>

#include "host/present/PresentFields.h"
#include "platform/core/ApplicationEvents.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"

namespace FacialExpression {

engine::Renderer* FacePart::Renderer() const {
    return m_renderer.get();
}

void FacePart::set_Renderer(engine::Renderer* renderer) {
    m_renderer = engine::HandleOf(renderer);
    if (!engine::Object::IsAlive(renderer)) {
        return;
    }
    for (engine::Material* material : renderer->materials()) {
        // The match is case-sensitive and anywhere in the name: "hero_surface" matches,
        // "Hero_Face" does not.
        if (material != nullptr && material->name().find("face") != std::string::npos) {
            m_material = engine::HandleOf(material);
            return;
        }
    }
}

bool FacePart::HasSetup() const {
    return m_renderer.get() != nullptr && m_material.get() != nullptr;
}

void FacePart::UpdateBlackFace() {
    if (!engine::ApplicationEvents::isPlaying() || !HasSetup()) {
        return;
    }
    engine::Material& material = *m_material.get();
    material.SetFloat("_FaceGradient", faceGradient);
    material.SetColor("_FaceGradientColor", faceColor);
    material.SetFloat("_FaceGradientPow", facePow);
    material.SetFloat("_FaceGradientOffset", faceOffset);
}

void FacePart::LoadFields(const nlohmann::json& fields) {
    using namespace present_fields;
    if (!CheckObject(fields, kTypeName)) {
        return;
    }
    if (const auto* renderer = Find(fields, "m_renderer")) {
        // Goes through the setter so that the face material is chosen again; the material itself
        // is not among the saved fields.
        set_Renderer(Reference<engine::Renderer>(*renderer, "m_renderer").get());
    }
    Read(fields, "faceGradient", faceGradient);
    // Starts from the current colour, so it survives when Read leaves the vector unchanged.
    engine::Vector4 color(faceColor.r, faceColor.g, faceColor.b, faceColor.a);
    Read(fields, "faceColor", color);  // [r, g, b, a]
    faceColor = engine::Color(color.x, color.y, color.z, color.w);
    Read(fields, "facePow", facePow);
    Read(fields, "faceOffset", faceOffset);
}

nlohmann::json FacePart::SaveFields() const {
    using present_fields::Json;
    // The outer list becomes a JSON object because each element is a pair starting with a string;
    // the four colour numbers become an array, the form LoadFields reads.
    return {{"m_renderer", Json(m_renderer.get())},
            {"faceGradient", faceGradient},
            {"faceColor", {faceColor.r, faceColor.g, faceColor.b, faceColor.a}},
            {"facePow", facePow},
            {"faceOffset", faceOffset}};
}

}  // namespace FacialExpression
