/*
 * Maps each event type string to one combined callback: adding merges into it, removal subtracts
 * from it, and both dispatch overloads end in a lookup by the event's own type.
 */
#include "host/ui/EventDispatcher.h"

void EventDispatcher::AddEventListener(const std::string& type, const EventListener& function) {
    auto it = callBacks.find(type);
    if (it == callBacks.end()) {
        callBacks.emplace(type, function);
    } else {
        it->second += function;
    }
}

void EventDispatcher::RemoveEventListener(const std::string& type, const EventListener& function) {
    auto it = callBacks.find(type);
    if (it == callBacks.end()) {
        return;
    }
    it->second -= function;
    if (it->second.empty()) {
        callBacks.erase(it);
    }
}

void EventDispatcher::DispatchEvent(IEvent& e) {
    auto it = callBacks.find(e.type());
    if (it == callBacks.end()) {
        return;
    }
    // Set before the listeners run, so they can read the dispatcher from the event.
    e.set_target(this);
    // A copy: listeners may add or remove listeners of this type while they run.
    const EventListener listeners = it->second;
    // An entry can be empty when the first callback added for its type was itself empty.
    if (!listeners.empty()) {
        listeners.Invoke(e);
    }
}

void EventDispatcher::DispatchEvent(const std::string& eType, std::any data) {
    CustomEvent e(eType, std::move(data));
    DispatchEvent(e);
}

void EventDispatcher::RemoveListeners(const std::string& type) {
    callBacks.erase(type);
}

void EventDispatcher::RemoveAllListener() {
    callBacks.clear();
}

void EventDispatcher::Dispose() {
    RemoveAllListener();
}
