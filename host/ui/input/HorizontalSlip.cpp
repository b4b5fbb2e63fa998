/*
 * Update remembers where the first touch began and compares that point with where it ends, so
 * firstPoint carries the gesture across frames. Only the horizontal difference counts.
 */
#include "host/ui/input/HorizontalSlip.h"

#include <cmath>

#include "host/ui/input/InputDetail.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/device/Input.h"

void HorizontalSlip::Register() {
    engine::ComponentRegistry::Register<HorizontalSlip>(kTypeName);
}

void HorizontalSlip::Update() {
    // GetTouch(0) needs at least one touch, hence the early return.
    if (engine::Input::touchCount() == 0) {
        return;
    }
    const engine::Touch touch = engine::Input::GetTouch(0);
    if (touch.phase == engine::TouchPhase::Began) {
        firstPoint = {touch.position.x, touch.position.y, 0.0f};
    }
    if (touch.phase == engine::TouchPhase::Ended) {
        const float d = touch.position.x - firstPoint.x;
        // The limit is inclusive: from x 200 to 150 gives d = -50, which at distance 50 calls the
        // left callback. An empty callback is skipped.
        if (std::fabs(d) >= distance) {
            if (d < 0.0f && !leftSliderFunc.empty()) {
                leftSliderFunc.Invoke();
            } else if (d > 0.0f && !rightSliderFunc.empty()) {
                rightSliderFunc.Invoke();
            }
        }
    }
}

// Drops the callbacks together with whatever they captured.
void HorizontalSlip::OnDestroy() {
    leftSliderFunc = {};
    rightSliderFunc = {};
}

void HorizontalSlip::LoadFields(const nlohmann::json& fields) {
    input_detail::CheckObject(fields, kTypeName);
    input_detail::ReadFloat(fields, "distance", distance);
}

nlohmann::json HorizontalSlip::SaveFields() const {
    return {{"distance", distance}};
}
