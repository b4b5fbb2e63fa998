/*
 * InitRange fixes the box once from the current position, and Update then moves the object inside
 * it frame by frame. A later change of range takes effect only when InitRange runs again.
 */
#include "host/ui/input/GravitySensor.h"

#include "host/ui/input/InputDetail.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Mathf.h"
#include "platform/core/Transform.h"
#include "platform/device/Input.h"

void GravitySensor::Register() {
    engine::ComponentRegistry::Register<GravitySensor>(kTypeName);
}

// At local x 10 with range 100 the box spans -90 to 110.
void GravitySensor::InitRange() {
    const engine::Vector3 at = transform()->localPosition();
    maxPos = {at.x + range.x, at.y + range.y};
    minPos = {at.x - range.x, at.y - range.y};
}

engine::Vector3 GravitySensor::GetAcceleration() {
    return engine::Input::acceleration();
}

void GravitySensor::Start() {
    InitRange();
}

void GravitySensor::Update() {
    const engine::Vector3 a = GetAcceleration();
    const engine::Vector3 at = transform()->localPosition();
    // The step is per frame, not per second: acceleration 0.5 at speed 2 adds 1 unit each frame.
    transform()->set_localPosition({engine::Mathf::Clamp(at.x + a.x * speed, minPos.x, maxPos.x),
                                    engine::Mathf::Clamp(at.y + a.y * speed, minPos.y, maxPos.y),
                                    0.0f});
}

void GravitySensor::LoadFields(const nlohmann::json& fields) {
    input_detail::CheckObject(fields, kTypeName);
    input_detail::ReadFloat(fields, "speed", speed);
    input_detail::ReadVector2(fields, "range", range);
}

nlohmann::json GravitySensor::SaveFields() const {
    return {{"speed", speed}, {"range", {range.x, range.y}}};
}
