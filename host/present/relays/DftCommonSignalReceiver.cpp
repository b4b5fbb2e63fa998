/*
 * Brings two sources of signals, timeline notifications and animation events, to one script
 * callback. Both entry points end in OnReceiveCommonTrigger, which tests for an empty callback,
 * but they differ on a foreign object: OnNotify drops it, while the animation event's form passes
 * null on.
 */
#include "host/present/relays/DftCommonSignalReceiver.h"

#include "platform/core/AnimationEventMethods.h"
#include "platform/core/ComponentRegistry.h"

void DftCommonSignalReceiver::Register() {
    engine::ComponentRegistry::Register<DftCommonSignalReceiver>(kTypeName);
    // The published name differs from the method bound to it: clips say OnReceiveCommonTrigger,
    // and the form that takes the event record answers.
    engine::AnimationEventMethods::Publish<DftCommonSignalReceiver>(
        "OnReceiveCommonTrigger", &DftCommonSignalReceiver::OnReceiveCommonTriggerEvent);
}

void DftCommonSignalReceiver::OnNotify(engine::PlayableDirector& origin,
                                       middleware::timeline::Notification& notification) {
    (void)origin;
    auto* signal = dynamic_cast<DftCommonSignal*>(&notification);
    if (signal == nullptr) {
        return;
    }
    // Passes shared ownership, so the callback may keep the signal after this call returns.
    OnReceiveCommonTrigger(std::static_pointer_cast<DftCommonSignal>(signal->shared_from_this()));
}

void DftCommonSignalReceiver::OnReceiveCommonTrigger(std::shared_ptr<DftCommonSignal> signal) {
    if (!commonEvent.empty()) {
        commonEvent.Invoke(std::move(signal));
    }
}

void DftCommonSignalReceiver::OnReceiveCommonTriggerEvent(const engine::AnimationEvent& event) {
    std::shared_ptr<DftCommonSignal> signal =
        std::dynamic_pointer_cast<DftCommonSignal>(event.objectReferenceParameter.shared());
    // A missing object, one of another type or a destroyed signal still reaches the callback, as
    // null, so its handler must accept null.
    if (signal && !signal->IsDestroyed()) {
        OnReceiveCommonTrigger(std::move(signal));
    } else {
        OnReceiveCommonTrigger(nullptr);
    }
}

void DftCommonSignalReceiver::SetCommonEvent(callbacks::System_Action_DftCommonSignal callback) {
    commonEvent = std::move(callback);
}

void DftCommonSignalReceiver::OnDestroy() {
    commonEvent = {};
}
