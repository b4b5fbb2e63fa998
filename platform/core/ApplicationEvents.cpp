#include "platform/core/ApplicationEvents.h"

#include "platform/core/Component.h"
#include "platform/core/EngineInternal.h"

namespace engine {

void ApplicationEvents::SendPause(bool paused) {
    Lifecycle::Broadcast([paused](Component& component) { component.OnApplicationPause(paused); });
}

void ApplicationEvents::SendFocus(bool focused) {
    Lifecycle::Broadcast(
        [focused](Component& component) { component.OnApplicationFocus(focused); });
}

void ApplicationEvents::SendQuit() {
    Lifecycle::Broadcast([](Component& component) { component.OnApplicationQuit(); });
}

}  // namespace engine
