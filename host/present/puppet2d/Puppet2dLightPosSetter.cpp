/*
 * Pushes the state of one light into global shader values, which belong to no single material.
 * LoadFields resolves the light into the handle, and Update then runs Publish, which reads the
 * light afresh on each call. Nothing is cached in between, so a moved or recoloured light shows at
 * the next publish.
 */
#include "host/present/puppet2d/Puppet2dLightPosSetter.h"

#include <nlohmann/json.hpp>

#include "platform/assets/ObjectTreeReader.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Errors.h"
#include "platform/core/Transform.h"
#include "platform/core/Vector4.h"
#include "platform/render/GlobalShaderKeywords.h"
#include "platform/render/Material.h"

void Puppet2dLightPosSetter::Publish() const {
    const engine::Light* light = Light.get();
    // Returning here leaves the global values of the last publish in place; they are not reset.
    if (light == nullptr) {
        return;
    }
    switch (light->type()) {
        case engine::LightType::Point:
        case engine::LightType::Spot: {
            const engine::Vector3 p = light->transform()->position();
            // The fourth component tells the two kinds apart: a lamp at (2, 3, 4) goes out as (2,
            // 3, 4, 1), while a forward direction (0, 0, 1) goes out as (0, 0, 1, 0).
            engine::Shader::SetGlobalVector("_LightPosition", engine::Vector4(p.x, p.y, p.z, 1.0f));
            engine::GlobalShaderKeywords::Enable("Point");
            break;
        }
        case engine::LightType::Directional: {
            const engine::Vector3 f = light->transform()->forward();
            engine::Shader::SetGlobalVector("_LightPosition", engine::Vector4(f.x, f.y, f.z, 0.0f));
            engine::GlobalShaderKeywords::Enable("DIRECTIONAL");
            break;
        }
        default:
            // Other light types get a zero vector and no keyword, but their colour, intensity and
            // range are still published below.
            engine::Shader::SetGlobalVector("_LightPosition", engine::Vector4(0.0f, 0.0f, 0.0f, 0.0f));
            break;
    }
    const engine::Color& c = light->color();
    engine::Shader::SetGlobalVector("_LightColor", engine::Vector4(c.r, c.g, c.b, c.a));
    engine::Shader::SetGlobalFloat("_LightIntensity", light->intensity());
    engine::Shader::SetGlobalFloat("_LightRange", light->range());
}

void Puppet2dLightPosSetter::LoadFields(const nlohmann::json& fields) {
    if (fields.is_null()) {
        return;
    }
    if (!fields.is_object()) {
        throw engine::ArgumentError("Puppet2dLightPosSetter: fields must be a JSON object");
    }
    // An absent or null field keeps the current handle.
    if (auto it = fields.find("Light"); it != fields.end() && !it->is_null()) {
        auto* light = engine::ReferencedObject<engine::Light>(*it);
        if (light == nullptr) {
            throw engine::ArgumentError("Puppet2dLightPosSetter: field \"Light\" must refer to a light");
        }
        Light = engine::HandleOf(light);
    }
}

void Puppet2dLightPosSetter::Register() {
    engine::ComponentRegistry::Register<Puppet2dLightPosSetter>(kTypeName);
}
