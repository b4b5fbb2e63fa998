// CharacterLight: the enable-ordered light stack and the authored fields.
#include "host/render/CharacterLight.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Errors.h"
#include "platform/core/Matrix4x4.h"
#include "platform/core/Transform.h"

namespace KVRS::Rendering {

// The static accessors below all read the back of this list. OnEnable adds a light and OnDisable
// takes it out.
std::vector<engine::Handle<CharacterLight>> CharacterLight::lightStack;

namespace {

// The type test comes first because get<double> on a non-number would throw the JSON library's own
// error instead of ArgumentError. The range is checked on the double, before narrowing: 1e39 is
// finite as a double but does not fit a float, so it is rejected.
float ReadNumber(const nlohmann::json& value, const char* field) {
    if (!value.is_number() || !std::isfinite(value.get<double>()) ||
        std::fabs(value.get<double>()) > 3.4e38) {
        throw engine::ArgumentError(std::string("field \"") + field + "\" must be a finite number");
    }
    return static_cast<float>(value.get<double>());
}

}  // namespace

void CharacterLight::Register() {
    engine::ComponentRegistry::Register<CharacterLight>(kTypeName);
}

// Null when no light is enabled, so callers test the result before using it.
CharacterLight* CharacterLight::Top() {
    return lightStack.empty() ? nullptr : lightStack.back().get();
}

bool CharacterLight::hasCharacterLight() {
    return !lightStack.empty();
}

engine::Color CharacterLight::characterLightColor() {
    const CharacterLight* top = Top();
    return top ? top->color : engine::Color(0.0f, 0.0f, 0.0f, 1.0f);
}

// Writes into the top component's own field, so the new colour stays with that light when another
// one covers it, and SaveFields stores it.
void CharacterLight::set_characterLightColor(const engine::Color& value) {
    if (CharacterLight* top = Top()) {
        top->color = value;
    }
}

float CharacterLight::characterLightIntensity() {
    const CharacterLight* top = Top();
    return top ? top->intensity : 0.0f;
}

void CharacterLight::set_characterLightIntensity(float value) {
    if (CharacterLight* top = Top()) {
        top->intensity = value;
    }
}

glm::vec3 CharacterLight::direction() {
    const CharacterLight* top = Top();
    const engine::Transform* placed = top ? top->transform() : nullptr;
    if (placed == nullptr) {
        return {0.0f, 0.0f, -1.0f};
    }
    engine::Vector3 forward = placed->forward();
    // A light whose forward is (0, 0, 1) gives (0, 0, -1), the same vector as the fallback above.
    return {-forward.x, -forward.y, -forward.z};
}

glm::mat4 CharacterLight::localToWorldMatrix() {
    const CharacterLight* top = Top();
    const engine::Transform* placed = top ? top->transform() : nullptr;
    if (placed == nullptr) {
        return glm::mat4(1.0f);
    }
    const engine::Matrix4x4 m = placed->localToWorldMatrix();
    glm::mat4 result;
    for (int c = 0; c < 4; ++c) {
        const engine::Vector4 column = m.GetColumn(c);
        // glm indexes a matrix by column, so columns are copied to columns; filling result[c] from
        // rows would transpose the matrix.
        result[c] = glm::vec4(column.x, column.y, column.z, column.w);
    }
    return result;
}

void CharacterLight::OnEnable() {
    auto self = engine::HandleOf(this);
    // A light that is already listed keeps its place: with A, B on the stack, enabling A again
    // leaves B on top. Only disabling A first and then enabling it moves it to the end.
    if (std::find(lightStack.begin(), lightStack.end(), self) == lightStack.end()) {
        lightStack.push_back(std::move(self));
    }
}

void CharacterLight::OnDisable() {
    auto self = engine::HandleOf(this);
    // Removal keeps the order of the others, so disabling the top light hands over to the one
    // enabled before it. An absent light changes nothing.
    lightStack.erase(std::remove(lightStack.begin(), lightStack.end(), self), lightStack.end());
}

void CharacterLight::LoadFields(const nlohmann::json& fields) {
    if (fields.is_null()) {
        return;
    }
    if (!fields.is_object()) {
        throw engine::ArgumentError("CharacterLight fields must be a JSON object");
    }
    // Values are collected in locals and assigned only after every check has passed, so a throw
    // leaves the component as it was. A key that is absent keeps its current value.
    engine::Color loadedColor = color;
    float loadedIntensity = intensity;
    if (auto it = fields.find("color"); it != fields.end()) {
        if (!it->is_array() || (it->size() != 3 && it->size() != 4)) {
            throw engine::ArgumentError("field \"color\" must be [r, g, b] or [r, g, b, a]");
        }
        loadedColor.r = ReadNumber((*it)[0], "color");
        loadedColor.g = ReadNumber((*it)[1], "color");
        loadedColor.b = ReadNumber((*it)[2], "color");
        // The three-number form sets alpha to 1 rather than keeping the current alpha.
        loadedColor.a = it->size() == 4 ? ReadNumber((*it)[3], "color") : 1.0f;
    }
    if (auto it = fields.find("intensity"); it != fields.end()) {
        loadedIntensity = ReadNumber(*it, "intensity");
        if (loadedIntensity < 0.0f) {
            throw engine::ArgumentError("field \"intensity\" must not be negative");
        }
    }
    color = loadedColor;
    intensity = loadedIntensity;
}

// Writes the four-number colour form, which LoadFields accepts.
nlohmann::json CharacterLight::SaveFields() const {
    return {{"color", {color.r, color.g, color.b, color.a}}, {"intensity", intensity}};
}

}  // namespace KVRS::Rendering
