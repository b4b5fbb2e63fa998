// The toon-shaded characters' own light: a scene component whose last enabled instance provides
// the colour, intensity and direction the render pipeline reads through the static properties,
// so the pipeline needs no reference to a scene object.
#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace KVRS::Rendering {

class CharacterLight : public engine::Component {
public:
    static constexpr const char* kTypeName = "CharacterLight";
    static void Register();

    engine::Color color{1.0f, 1.0f, 1.0f, 1.0f};
    float intensity = 1.0f;  // at least 0 in authored data

    // The enabled lights in the order they were enabled; the last one is on top. Main thread
    // only, for the whole process.
    static std::vector<engine::Handle<CharacterLight>> lightStack;

    static bool hasCharacterLight();
    // The top light's colour, or (0, 0, 0, 1); setting it with no light does nothing.
    static engine::Color characterLightColor();
    static void set_characterLightColor(const engine::Color& value);
    // The top light's intensity, or 0; setting it with no light does nothing.
    static float characterLightIntensity();
    static void set_characterLightIntensity(float value);
    // Toward the top light (its forward negated), or (0, 0, -1).
    static glm::vec3 direction();
    // The top light's local-to-world matrix, or the identity.
    static glm::mat4 localToWorldMatrix();

    void OnEnable() override;
    void OnDisable() override;

    // "color" ([r, g, b, a] or [r, g, b]) and "intensity" (a number >= 0); throws ArgumentError.
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;

private:
    static CharacterLight* Top();
};

}  // namespace KVRS::Rendering
