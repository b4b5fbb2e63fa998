/*
 * Gives components their default behaviour and passes the stateful work on: enabling and
 * destruction go to Lifecycle, routines to RoutineScheduler, named calls to DelayedCalls, with
 * this component as the owner. Questions about the scene object go through sceneObject(), which
 * yields null once the owner is gone. The accessors built on it then return null, an empty tag or
 * false.
 */
#include "platform/core/Component.h"

#include <nlohmann/json.hpp>
#include <typeinfo>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/EngineInternal.h"
#include "platform/core/Errors.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

namespace engine {

Component::Component() = default;
Component::~Component() = default;

void Component::LoadFields(const nlohmann::json& fields) {
    (void)fields;
}
nlohmann::json Component::SaveFields() const {
    return nlohmann::json::object();
}

const std::string& Component::typeName() const {
    if (type_name_.empty()) {
        // typeid sees the most derived type only once construction is done; asked for in a base
        // constructor, the name of the base would be cached for good.
        type_name_ = ComponentRegistry::NameOf(typeid(*this));
    }
    return type_name_;
}

void Component::set_enabled(bool enabled) {
    if (enabled_ == enabled) {
        return;
    }
    // Stored before Lifecycle is told, so code it calls reads the new value.
    enabled_ = enabled;
    Lifecycle::EnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const {
    return live_enabled_ && !IsDestroyed();
}

SceneObject* Component::sceneObject() const {
    // The weak pointer decides whether the raw one may be used; owner_raw_ alone would dangle once
    // the object's memory is freed.
    return owner_.expired() ? nullptr : owner_raw_;
}

Transform* Component::transform() const {
    SceneObject* object = sceneObject();
    return object ? object->transform() : nullptr;
}

const std::string& Component::tag() const {
    static const std::string kNone;
    SceneObject* object = sceneObject();
    return object ? object->tag() : kNone;
}

bool Component::CompareTag(std::string_view tag) const {
    SceneObject* object = sceneObject();
    return object != nullptr && object->CompareTag(tag);
}

RoutineHandle Component::StartRoutine(Routine routine) {
    return StartRoutine(std::make_shared<Routine>(std::move(routine)));
}

RoutineHandle Component::StartRoutine(std::shared_ptr<Enumerator> routine) {
    if (!routine) {
        throw NullReferenceError("routine is null");
    }
    return RoutineScheduler::Start(*this, std::move(routine));
}

void Component::StopRoutine(const RoutineHandle& routine) {
    auto state = RoutineScheduler::StateOf(routine);
    // A handle to another component's routine is ignored, as is one without state.
    if (state && state->owner_raw == this) {
        RoutineScheduler::Stop(routine);
    }
}

void Component::StopAllRoutines() {
    RoutineScheduler::StopAll(*this);
}

void Component::Invoke(std::string name, float seconds, std::function<void()> action) {
    // Destruction cancels the pending calls, so none may be added after it.
    if (IsDestroyed()) {
        return;
    }
    DelayedCalls::Add(*this, std::move(name), seconds, std::move(action));
}

void Component::InvokeRepeating(std::string name, float delay, float period,
                                std::function<void()> action) {
    if (IsDestroyed()) {
        return;
    }
    DelayedCalls::AddRepeating(*this, std::move(name), delay, period, std::move(action));
}

void Component::CancelInvoke(std::string_view name) {
    const std::string key(name);
    DelayedCalls::Cancel(*this, &key);
}

void Component::CancelInvoke() {
    DelayedCalls::Cancel(*this, nullptr);
}

// A one-shot call no longer counts inside its own action, as it leaves the list first; a repeating
// one still does.
bool Component::IsInvoking(std::string_view name) const {
    const std::string key(name);
    return DelayedCalls::Pending(*this, &key);
}

bool Component::IsInvoking() const {
    return DelayedCalls::Pending(*this, nullptr);
}

void Component::DestroyObject() {
    Lifecycle::DestroyComponent(*this);
}

}  // namespace engine
