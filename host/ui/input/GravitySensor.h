// Tilt input: every frame the object's local x and y move by the device's acceleration times
// speed, kept inside the box of `range` around the position it had when the box was set
// (InitRange, which also runs at start); z is written 0. Main thread only.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"

class GravitySensor : public engine::Component {
public:
    static constexpr const char* kTypeName = "GravitySensor";

    static void Register();

    float speed = 2.0f;
    engine::Vector2 range{100.0f, 100.0f};
    engine::Vector2 maxPos;
    engine::Vector2 minPos;

    void InitRange();
    // In units of gravity.
    static engine::Vector3 GetAcceleration();

    void Start() override;
    void Update() override;

    // {"speed": number, "range": [x, y]}, each optional.
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;
};
