// Delivery of animation events by method name. A component type publishes the methods an
// authored event may call (a table per type, filled from the type's registration code); an event
// reaches every component of the animated object whose type publishes its function name, in
// component order, disabled components included, as the engine's message delivery does.
// A method takes nothing, the event's integer parameter, or the whole record. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <typeindex>

#include "platform/core/AnimationEvent.h"
#include "platform/core/Component.h"

namespace engine {

class SceneObject;

class AnimationEventMethods {
public:
    using Invoke = std::function<void(Component&, const AnimationEvent&)>;

    // Publishes `name` for components of type T (and of types derived from it). Publishing a
    // name again for the same type replaces the method.
    template <class T>
    static void Publish(std::string name, void (T::*method)()) {
        Add(typeid(T), std::move(name), &Cast<T>,
            [method](Component& c, const AnimationEvent&) { (static_cast<T&>(c).*method)(); });
    }
    template <class T>
    static void Publish(std::string name, void (T::*method)(int)) {
        Add(typeid(T), std::move(name), &Cast<T>, [method](Component& c, const AnimationEvent& e) {
            (static_cast<T&>(c).*method)(e.intParameter);
        });
    }
    template <class T>
    static void Publish(std::string name, void (T::*method)(const AnimationEvent&)) {
        Add(typeid(T), std::move(name), &Cast<T>, [method](Component& c, const AnimationEvent& e) {
            (static_cast<T&>(c).*method)(e);
        });
    }

    // Calls the event's method on every component of the object that publishes it; returns how
    // many were called. A throwing method is logged and the others still run.
    static int Deliver(SceneObject& object, const AnimationEvent& event);
    // Whether some component type publishes the name for this component.
    static bool Publishes(const Component& component, std::string_view name);

    // Forgets every published method (tests).
    static void Clear();

private:
    using Matches = bool (*)(const Component&);
    template <class T>
    static bool Cast(const Component& component) {
        return dynamic_cast<const T*>(&component) != nullptr;
    }
    static void Add(std::type_index type, std::string name, Matches matches, Invoke invoke);
};

}  // namespace engine
