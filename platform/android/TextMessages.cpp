/*
 * Carries a text message from any thread to the components of a named scene object: sending only
 * posts a task, and that task looks the object up when it runs, so the object needs to exist at
 * delivery, not at sending.
 */
#include "platform/android/TextMessages.h"

#include "platform/core/Component.h"
#include "platform/core/Dispatcher.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace android {

void TextMessages::Send(std::string objectName, std::string method, std::string text) {
    // The closure owns the three strings because Deliver takes views of two of them, and the
    // caller's strings may be gone when the task runs.
    engine::Dispatcher::Post([objectName = std::move(objectName), method = std::move(method),
                              text = std::move(text)] { Deliver(objectName, method, text); });
}

bool TextMessages::Deliver(std::string_view objectName, std::string_view method,
                           const std::string& text) {
    engine::SceneObject* target = engine::SceneObject::Find(objectName);
    if (target == nullptr) {
        engine::Log::Warning("text message " + std::string(method) + ": no object named \"" +
                             std::string(objectName) + "\"");
        return false;
    }
    bool received = false;
    // A receiver may add or remove components; walk a copy of the list.
    for (engine::Component* component : target->GetComponents<engine::Component>()) {
        if (auto* receiver = dynamic_cast<TextMessageReceiver*>(component)) {
            // The call stands left of ||, so later receivers are still offered the message after
            // one has taken it.
            received = receiver->ReceiveTextMessage(method, text) || received;
        }
    }
    if (!received) {
        engine::Log::Warning("text message " + std::string(method) + " to \"" +
                             std::string(objectName) + "\" has no receiver");
    }
    return received;
}

}  // namespace android
