/*
 * Passes application notices on to components through Lifecycle::Broadcast and holds the playing
 * and quitting flags. Pause and focus leave no state behind here, while quitting stays set until
 * ResetQuitting.
 */
#include "platform/core/ApplicationEvents.h"

#include "platform/core/Component.h"
#include "platform/core/EngineInternal.h"

namespace engine {
namespace {
bool quitting = false;  // main thread only
bool playing = true;    // main thread only
}  // namespace

bool ApplicationEvents::isQuitting() {
    return quitting;
}

void ApplicationEvents::ResetQuitting() {
    quitting = false;
    playing = true;
}

bool ApplicationEvents::isPlaying() {
    return playing;
}

void ApplicationEvents::SetPlaying(bool value) {
    playing = value;
}

void ApplicationEvents::SendPause(bool paused) {
    Lifecycle::Broadcast([paused](Component& component) { component.OnApplicationPause(paused); });
}

void ApplicationEvents::SendFocus(bool focused) {
    Lifecycle::Broadcast(
        [focused](Component& component) { component.OnApplicationFocus(focused); });
}

void ApplicationEvents::SendQuit() {
    // Set before the broadcast, so OnApplicationQuit handlers already read isQuitting as true. The
    // playing flag is left unchanged.
    quitting = true;
    Lifecycle::Broadcast([](Component& component) { component.OnApplicationQuit(); });
}

}  // namespace engine
