// Two-finger pinch scaling of a list of rects: from the second frame of a pinch on, every
// frame adds 0.001 times the change of the first two touches' distance to each rect's x and y
// scale, clamped to [min, max], with z 1. The limits (1 and 1 at first) and the rects come from
// the template. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/RectTransform.h"

class PinchZoom : public engine::Component {
public:
    static constexpr const char* kTypeName = "PinchZoom";

    static void Register();

    bool processing = false;  // two touches seen since the screen was last free of touches
    bool pinching = false;
    float lastDistance = 0.0f;
    float max = 1.0f;
    float min = 1.0f;
    std::shared_ptr<std::vector<std::shared_ptr<engine::RectTransform>>> rectTransforms;

    // A distance change in pixels; a missing rect in the list is the missing-object error.
    void ZoomFunc(float delta);

    void Update() override;

    // {"max": number, "min": number, "rectTransforms": [references]}, each optional.
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;
};
