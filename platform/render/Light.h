// The light component: its kind (the engine's numbering), colour, intensity and range. The
// stand-in lights nothing; presentation code reads the values and publishes them to shaders.
#pragma once

#include <cstdint>

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/render/LightBaking.h"

namespace engine {

// The engine's light kinds and their numbers.
enum class LightType : int32_t { Spot = 0, Directional = 1, Point = 2, Area = 3, Disc = 4 };

class Light : public Component {
public:
    static constexpr const char* kTypeName = "Light";
    static void Register();

    LightType type() const { return type_; }
    void set_type(LightType value) { type_ = value; }
    const Color& color() const { return color_; }
    void set_color(const Color& value) { color_ = value; }
    float intensity() const { return intensity_; }
    void set_intensity(float value) { intensity_ = value; }
    // World units; point and spot lights reach this far.
    float range() const { return range_; }
    void set_range(float value) { range_ = value; }

    // How the light counts in baked lighting; a lighting-set switch replaces it whole.
    LightBakingOutput bakingOutput;

    // Fields: type (0 spot, 1 directional, 2 point, 3 area, 4 disc), color [r, g, b, a],
    // intensity, range (finite numbers); each optional. Throws ArgumentError.
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;

private:
    LightType type_ = LightType::Point;
    Color color_{1.0f, 1.0f, 1.0f, 1.0f};
    float intensity_ = 1.0f;
    float range_ = 10.0f;
};

}  // namespace engine
