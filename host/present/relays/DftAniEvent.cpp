/*
 * Forwards animation events to callbacks that scripts install through the setters. Register
 * publishes the event methods by name; the start, trigger and end methods go through Raise, which
 * adds the owning scene object, while the common one passes on the event record itself.
 */
#include "host/present/relays/DftAniEvent.h"

#include "platform/core/AnimationEventMethods.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"

void DftAniEvent::Register() {
    engine::ComponentRegistry::Register<DftAniEvent>(kTypeName);
    using Methods = engine::AnimationEventMethods;
    Methods::Publish<DftAniEvent>("OnAniStart", &DftAniEvent::OnAniStart);
    Methods::Publish<DftAniEvent>("OnTrigger", &DftAniEvent::OnTrigger);
    Methods::Publish<DftAniEvent>("OnAniEnd", &DftAniEvent::OnAniEnd);
    Methods::Publish<DftAniEvent>("OnCommonTrigger", &DftAniEvent::OnCommonTrigger);
}

// Tests for an empty callback first, so an event without a listener costs no shared pointer.
void DftAniEvent::Raise(const callbacks::System_Action_engine_Object& callback) {
    if (callback.empty()) {
        return;
    }
    std::shared_ptr<engine::Object> object;
    // Without an owner the callback still runs and receives null. With one, the shared pointer
    // keeps the scene object alive while the argument is held.
    if (engine::SceneObject* owner = sceneObject()) {
        object = owner->shared_from_this();
    }
    callback.Invoke(std::move(object));
}

void DftAniEvent::OnAniStart() {
    Raise(startEvent);
}

void DftAniEvent::OnTrigger() {
    Raise(triggerEvent);
}

void DftAniEvent::OnAniEnd() {
    Raise(endEvent);
}

void DftAniEvent::OnCommonTrigger(const engine::AnimationEvent& event) {
    if (!commonEvent.empty()) {
        commonEvent.Invoke(event);
    }
}

void DftAniEvent::SetStartEvent(callbacks::System_Action_engine_Object callback) {
    startEvent = std::move(callback);
}

void DftAniEvent::SetTriggerEvent(callbacks::System_Action_engine_Object callback) {
    triggerEvent = std::move(callback);
}

void DftAniEvent::SetEndEvent(callbacks::System_Action_engine_Object callback) {
    endEvent = std::move(callback);
}

void DftAniEvent::SetCommonEvent(callbacks::System_Action_engine_AnimationEvent callback) {
    commonEvent = std::move(callback);
}

// Drops whatever the callbacks hold; an event arriving later finds them empty and does nothing.
void DftAniEvent::OnDestroy() {
    startEvent = {};
    triggerEvent = {};
    endEvent = {};
    commonEvent = {};
}
