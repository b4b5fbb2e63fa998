/*
 * Scales the target set by SetZoomTarget from the movement of two fingers. Update works out both
 * the old and the new finger distance from the current touches, so no gesture state is kept
 * between frames.
 */
#include "host/ui/input/MultiTouchZoom.h"

#include "host/ui/input/InputDetail.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/device/Input.h"

using engine::Input;
using engine::Vector2;

void MultiTouchZoom::Register() {
    engine::ComponentRegistry::Register<MultiTouchZoom>(kTypeName);
}

void MultiTouchZoom::SetZoomTarget(engine::Transform* tf) {
    _tf = engine::HandleOf(tf);
}

void MultiTouchZoom::Update() {
    engine::Transform* target = _tf.get();
    if (target == nullptr || Input::touchCount() != 2) {
        return;
    }
    const engine::Touch a = Input::GetTouch(0);
    const engine::Touch b = Input::GetTouch(1);
    // Position minus movement is where a finger was in the previous frame.
    const float previous =
        Vector2::Distance(a.position - a.deltaPosition, b.position - b.deltaPosition);
    const float current = Vector2::Distance(a.position, b.position);
    // Spreading from 100 to 110 pixels at speed 0.05 gives -0.5, which raises a scale of 1 to 1.5.
    const float change = (previous - current) * zoomSpeed;
    const engine::Vector3 scale = target->localScale();
    const float x = scale.x - change;
    // The limits are tested on x alone; y changes by the same amount.
    if (x >= minZoom && x < maxZoom) {
        target->set_localScale({x, scale.y - change, scale.z});
    }
}

void MultiTouchZoom::LoadFields(const nlohmann::json& fields) {
    input_detail::CheckObject(fields, kTypeName);
    input_detail::ReadFloat(fields, "maxZoom", maxZoom);
    input_detail::ReadFloat(fields, "minZoom", minZoom);
    input_detail::ReadFloat(fields, "zoomSpeed", zoomSpeed);
}

nlohmann::json MultiTouchZoom::SaveFields() const {
    return {{"maxZoom", maxZoom}, {"minZoom", minZoom}, {"zoomSpeed", zoomSpeed}};
}
