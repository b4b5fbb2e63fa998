// Relay of an object's animation events to script callbacks. The authored events of the
// object's clips call the methods below by name (the names are the contract with the clips);
// scripts may call them too. An event that arrives while its callback is empty is dropped.
#pragma once

#include "host/callbacks/CallbackTypes.h"
#include "platform/core/AnimationEvent.h"
#include "platform/core/Component.h"

class DftAniEvent : public engine::Component {
public:
    static constexpr const char* kTypeName = "DftAniEvent";

    // Registers the component type and its animation-event methods; start-up code calls it.
    static void Register();

    // Each takes the relay's own scene object.
    callbacks::System_Action_engine_Object startEvent;
    callbacks::System_Action_engine_Object triggerEvent;
    callbacks::System_Action_engine_Object endEvent;
    // Takes the event record as the animator delivers it.
    callbacks::System_Action_engine_AnimationEvent commonEvent;

    void OnAniStart();
    void OnTrigger();
    void OnAniEnd();
    void OnCommonTrigger(const engine::AnimationEvent& event);

    // Store the callback in place of the previous one (an empty one clears it).
    void SetStartEvent(callbacks::System_Action_engine_Object callback);
    void SetTriggerEvent(callbacks::System_Action_engine_Object callback);
    void SetEndEvent(callbacks::System_Action_engine_Object callback);
    void SetCommonEvent(callbacks::System_Action_engine_AnimationEvent callback);

    // Clears the four callbacks; the engine calls it on destruction, scripts may call it.
    void OnDestroy() override;

private:
    void Raise(const callbacks::System_Action_engine_Object& callback);
};
