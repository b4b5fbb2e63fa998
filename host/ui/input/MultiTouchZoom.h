// Pinch scaling of one target transform, only while exactly two fingers are down: the change of
// their distance since the last frame times zoomSpeed is taken from the x and y scale; a step
// that would leave [minZoom, maxZoom) is dropped, not clamped. Main thread only.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

class MultiTouchZoom : public engine::Component {
public:
    static constexpr const char* kTypeName = "MultiTouchZoom";

    static void Register();

    float maxZoom = 2.0f;
    float minZoom = 0.5f;
    float zoomSpeed = 0.05f;
    engine::Handle<engine::Transform> _tf;

    // Nil clears the target.
    void SetZoomTarget(engine::Transform* tf);

    void Update() override;

    // {"maxZoom", "minZoom", "zoomSpeed": numbers}, each optional.
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;
};
