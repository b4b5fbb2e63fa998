// A one-finger swipe detector: a first touch that ends at least `distance` pixels left or right
// of where it began calls the left or the right callback. Main thread only.
#pragma once

#include "host/ui/input/InputCallbacks.h"
#include "platform/core/Component.h"
#include "platform/core/Vector3.h"

class HorizontalSlip : public engine::Component {
public:
    static constexpr const char* kTypeName = "HorizontalSlip";

    static void Register();

    float distance = 50.0f;  // screen pixels
    engine::Vector3 firstPoint;
    HorizontalSlip_SlideCall leftSliderFunc;
    HorizontalSlip_SlideCall rightSliderFunc;

    void Update() override;
    void OnDestroy() override;

    // {"distance": number}, optional.
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;
};
