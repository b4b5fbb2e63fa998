// String-keyed events of host-side views: the event and dispatcher interfaces, the plain event
// record and the dispatcher that keeps one multicast listener per event type.
#pragma once

#include <any>
#include <string>
#include <unordered_map>

#include "platform/core/Callback.h"

class IEventDispatcher;

class IEvent {
public:
    virtual ~IEvent() = default;
    // The key of the listener table.
    virtual const std::string& type() const = 0;
    // The payload: any object, or none (an empty value).
    virtual const std::any& eventData() const = 0;
    // The dispatcher that dispatched the event; none until dispatched.
    virtual IEventDispatcher* target() const = 0;
    virtual void set_target(IEventDispatcher* target) = 0;
};

// One listener value: combining appends, removing takes out the last equal run.
using EventListener = engine::Callback<void(IEvent&)>;

class IEventDispatcher {
public:
    virtual ~IEventDispatcher() = default;
    virtual void AddEventListener(const std::string& type, const EventListener& function) = 0;
    virtual void RemoveEventListener(const std::string& type, const EventListener& function) = 0;
    virtual void DispatchEvent(IEvent& e) = 0;
    virtual void RemoveListeners(const std::string& type) = 0;
    virtual void RemoveAllListener() = 0;
    virtual void Dispose() = 0;
};

class CustomEvent : public IEvent {
public:
    CustomEvent(std::string type, std::any data)
        : eventType(std::move(type)), mEventData(std::move(data)) {}

    const std::string& type() const override { return eventType; }
    const std::any& eventData() const override { return mEventData; }
    IEventDispatcher* target() const override { return mTarget; }
    void set_target(IEventDispatcher* target) override { mTarget = target; }

private:
    std::string eventType;
    std::any mEventData;
    IEventDispatcher* mTarget = nullptr;  // not owned
};

class EventDispatcher : public IEventDispatcher {
public:
    // Appends function to the type's listeners, making the entry when the type has none.
    void AddEventListener(const std::string& type, const EventListener& function) override;
    // Removes function from the type's listeners; an emptied type is dropped.
    void RemoveEventListener(const std::string& type, const EventListener& function) override;
    // When the type has an entry: sets the event's target to this dispatcher, then runs the
    // listeners in the order added. A failing listener ends the dispatch and the failure
    // reaches the caller. Without an entry the event's target is left as it was.
    void DispatchEvent(IEvent& e) override;
    // Dispatches a CustomEvent of that type and payload.
    void DispatchEvent(const std::string& eType, std::any data);
    void RemoveListeners(const std::string& type) override;
    void RemoveAllListener() override;
    void Dispose() override;

private:
    // Keys compare as exact, case-sensitive strings.
    std::unordered_map<std::string, EventListener> callBacks;
};
