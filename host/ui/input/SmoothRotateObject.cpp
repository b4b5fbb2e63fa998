/*
 * Turns a target smoothly after a pointer drag. SetUp has to run first: it stores the target and
 * hooks the handlers into the relay. From then on targetRotation links the two halves: OnMove
 * writes the wanted rotation and Update moves the target toward it.
 */
#include "host/ui/input/SmoothRotateObject.h"

#include "host/ui/input/InputDetail.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Mathf.h"
#include "platform/core/Time.h"
#include "platform/core/Vector3.h"

void SmoothRotateObject::Register() {
    engine::ComponentRegistry::Register<SmoothRotateObject>(kTypeName);
}

void SmoothRotateObject::SetUp(engine::Transform& newTarget) {
    target = engine::HandleOf(&newTarget);
    // Starting from the present rotation keeps Update from turning the target before the first
    // drag.
    targetRotation = newTarget.rotation();
    auto* listener = GetComponent<EventTriggerListener>();
    triggerListener = engine::HandleOf(listener);
    if (listener == nullptr) {
        throw engine::NullReferenceError();
    }
    // These assignments replace whatever callbacks the relay held. They are bound to a plain this
    // pointer, so OnDestroy has to empty them.
    listener->onPointerDown =
        EventTriggerListener_PointerCall::Bind(this, &SmoothRotateObject::OnPointDwon);
    listener->onPointerUp =
        EventTriggerListener_PointerCall::Bind(this, &SmoothRotateObject::OnPointUp);
    listener->onDrag = EventTriggerListener_PointerCall::Bind(this, &SmoothRotateObject::OnMove);
}

void SmoothRotateObject::OnPointDwon(std::shared_ptr<engine::SceneObject>,
                                     std::shared_ptr<engine::PointerEventData> eventData) {
    isDragging = true;
    dragOrigin = eventData->position;
}

void SmoothRotateObject::OnPointUp(std::shared_ptr<engine::SceneObject>,
                                   std::shared_ptr<engine::PointerEventData>) {
    isDragging = false;
}

void SmoothRotateObject::OnMove(std::shared_ptr<engine::SceneObject>,
                                std::shared_ptr<engine::PointerEventData> eventData) {
    if (!isDragging) {
        return;
    }
    const float dx = eventData->position.x - dragOrigin.x;
    // Moving 10 pixels right at speed 200 with a frame time of 0.02 gives -40 degrees.
    const float degrees = -(rotationSpeed * dx * engine::Time::deltaTime());
    // The turn starts from the target's actual rotation, so any part of an earlier turn not yet
    // reached is dropped.
    targetRotation = input_detail::Require(target).rotation() *
                     engine::Quaternion::AngleAxis(degrees, engine::Vector3::up);
    // Moving the origin along makes the next event count just the new distance.
    dragOrigin = eventData->position;
}

void SmoothRotateObject::Update() {
    if (engine::Transform* turned = target.get()) {
        // Speed 10 and a frame time of 0.02 cover 0.2 of the remaining turn; at speed 200 the
        // product is 4, clamped to 1, and the target arrives in one frame.
        turned->set_rotation(engine::Quaternion::Slerp(
            turned->rotation(), targetRotation,
            engine::Mathf::Clamp01(engine::Time::deltaTime() * rotationSpeed)));
    }
}

void SmoothRotateObject::OnDestroy() {
    if (EventTriggerListener* listener = triggerListener.raw()) {
        listener->onPointerDown = {};
        listener->onPointerUp = {};
        listener->onDrag = {};
    }
}

void SmoothRotateObject::LoadFields(const nlohmann::json& fields) {
    input_detail::CheckObject(fields, kTypeName);
    input_detail::ReadFloat(fields, "rotationSpeed", rotationSpeed);
}

nlohmann::json SmoothRotateObject::SaveFields() const {
    return {{"rotationSpeed", rotationSpeed}};
}
