// Base of every component: the lifecycle calls the engine makes (wake, enable, start, update,
// late update, fixed update, disable, destroy, application pause/focus/quit), the enabled flag,
// routines, named delayed calls, and the field load/save that loaders and Instantiate use.
//
// Lifecycle contract (main thread only):
// - Awake runs once, when the component is added to an active live object, or when its object
//   first becomes active in a live scene; a component added from inside another Awake wakes at
//   once, inside that AddComponent.
// - OnEnable/OnDisable bracket the time the component is enabled on an object active in the
//   hierarchy. Start runs once, before the component's first Update, LateUpdate or FixedUpdate.
// - Destroy runs OnDisable (if enabled) and OnDestroy (if awake); components of a detached
//   object that never went live get no calls at all.
// - Routines stop when the component is destroyed or its object is deactivated; delayed calls
//   keep running on an inactive object and end with the component.
// - The animator's IK pass and the renderers' visibility changes call the handlers below; see
//   platform/render/Animator.h and Renderer.h.
// An exception thrown by a lifecycle call is logged and the engine carries on.
#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace engine {

class SceneObject;
class Transform;

class Component : public Object {
public:
    Component();
    ~Component() override;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool paused) { (void)paused; }
    virtual void OnApplicationFocus(bool focused) { (void)focused; }
    virtual void OnApplicationQuit() {}
    // The object's parent changed / a child was added to or removed from it.
    virtual void OnTransformParentChanged() {}
    virtual void OnTransformChildrenChanged() {}
    // The animator on this object runs its IK pass (once per IK layer, after its pose).
    virtual void OnAnimatorIK(int layerIndex) { (void)layerIndex; }
    // A renderer on this object became visible to some camera / invisible to every camera.
    // Sent to disabled components too.
    virtual void OnBecameVisible() {}
    virtual void OnBecameInvisible() {}

    // Fields as scene and prefab files hold them; the defaults load and save nothing. LoadFields
    // gets untrusted data: it checks types and ranges and throws ArgumentError on bad input.
    virtual void LoadFields(const nlohmann::json& fields);
    virtual nlohmann::json SaveFields() const;

    // The name the registry knows the type by (its C++ class name when unregistered).
    const std::string& typeName() const;

    bool enabled() const { return enabled_; }
    void set_enabled(bool enabled);
    // Enabled, on an object active in a live scene, and awake.
    bool isActiveAndEnabled() const;

    // The object this component is on; null once that object is gone.
    SceneObject* sceneObject() const;
    Transform* transform() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    template <class T>
    T* GetComponent() const;

    // Starts a routine on this component and advances it once, inside this call. Refused with
    // an error log (and an empty handle) when the component is destroyed or its object is not
    // active in a live scene. Throws NullReferenceError for a null routine.
    RoutineHandle StartRoutine(Routine routine);
    RoutineHandle StartRoutine(std::shared_ptr<Enumerator> routine);
    void StopRoutine(const RoutineHandle& routine);
    void StopAllRoutines();

    // Named delayed calls: runs `action` once after `seconds` of scaled time (at the first
    // delayed-task pass at or after that time). They keep running while the object is inactive
    // or the component disabled; the component's destruction cancels them.
    void Invoke(std::string name, float seconds, std::function<void()> action);
    // The same, repeated: the first run as Invoke after `delay`, then one every `period` after
    // the previous due time, until cancelled. At most one run per pass, so a period of 0, below
    // 0 or not finite runs once a frame (and a run that fell behind catches up one per frame).
    void InvokeRepeating(std::string name, float delay, float period, std::function<void()> action);
    void CancelInvoke(std::string_view name);
    void CancelInvoke();
    bool IsInvoking(std::string_view name) const;
    bool IsInvoking() const;

protected:
    void DestroyObject() override;

private:
    friend class SceneObject;
    friend struct Lifecycle;
    friend class ComponentRegistry;
    friend struct RoutineScheduler;

    using Factory = std::shared_ptr<Component> (*)();

    std::weak_ptr<Object> owner_;       // the SceneObject; weak so handles to components never keep
    SceneObject* owner_raw_ = nullptr;  // ... an object's memory alive through a cycle
    Factory factory_ = nullptr;         // makes a blank component of the same type (Instantiate)
    mutable std::string type_name_;
    bool enabled_ = true;
    bool awake_ = false;         // Awake was called
    bool live_enabled_ = false;  // OnEnable was called and OnDisable not yet
    bool started_ = false;       // Start was called
    bool destroying_ = false;
    bool is_transform_ = false;
};

}  // namespace engine

// Component::GetComponent<T> is defined there, once both classes are complete.
#include "platform/core/SceneObject.h"
