// Receiver of the timeline's notifications on the object a track is bound to: it hands the
// common signals (DftCommonSignal and its kinds) to the script callback and ignores every other
// notification. An animation event may name OnReceiveCommonTrigger with a signal as its object.
#pragma once

#include "host/callbacks/CallbackTypes.h"
#include "host/present/DftCommonSignal.h"
#include "platform/core/AnimationEvent.h"
#include "platform/core/Component.h"
#include "platform/middleware/timeline/TimelineTypes.h"

class DftCommonSignalReceiver : public engine::Component,
                                public middleware::timeline::NotificationReceiver {
public:
    static constexpr const char* kTypeName = "DftCommonSignalReceiver";

    // Registers the component type and its animation-event method; start-up code calls it.
    static void Register();

    callbacks::System_Action_DftCommonSignal commonEvent;

    void OnNotify(engine::PlayableDirector& origin,
                  middleware::timeline::Notification& notification) override;
    // Calls commonEvent with the signal, when set.
    void OnReceiveCommonTrigger(std::shared_ptr<DftCommonSignal> signal);
    void SetCommonEvent(callbacks::System_Action_DftCommonSignal callback);
    // Clears commonEvent; the engine calls it on destruction, scripts may call it.
    void OnDestroy() override;

private:
    // The animation event's form: its object parameter, when it is a common signal.
    void OnReceiveCommonTriggerEvent(const engine::AnimationEvent& event);
};
