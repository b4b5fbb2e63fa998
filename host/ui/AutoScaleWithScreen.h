// Scales an element once, when it starts, by its canvas's height over the height at which it
// keeps its authored scale; later canvas changes do not rescale it. Without a canvas above it
// nothing changes.
#pragma once

#include "platform/core/Component.h"

class AutoScaleWithScreen : public engine::Component {
public:
    static constexpr const char* kTypeName = "AutoScaleWithScreen";
    // Registers the component type for scenes and templates.
    static void Register();

    void Start() override;

    // {"CANVASHEIGHT": float}
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;

    // The canvas height at which the element keeps its authored scale.
    float CANVASHEIGHT = 1080.0f;
};
