// Private to platform_core: the engine's lifecycle machinery shared by objects, components,
// scenes, routines and the frame loop. Not for use outside this folder.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace engine {

class Component;
class Scene;
class SceneObject;

// Lifecycle transitions of components and object trees.
struct Lifecycle {
    // Brings the tree's active-in-hierarchy state in line with its flags, making the Awake,
    // OnEnable and OnDisable calls (parent before children, components in order).
    static void Refresh(SceneObject& object);
    static void Refresh(SceneObject& object, bool parentActive);
    // Marks a tree live in `scene` (or detached for null).
    static void SetLive(SceneObject& object, const std::shared_ptr<Scene>& scene);
    // Moves `child` under `parent` (null: the root of its scene, or detached) and refreshes it.
    static void Reparent(SceneObject& child, SceneObject* parent);
    static void Attached(Component& component);
    static void EnabledChanged(Component& component);
    // OnTransformChildrenChanged on the object's components.
    static void ChildrenChanged(SceneObject& object);
    static void DestroyComponent(Component& component);
    static void DestroyTree(SceneObject& object);

    // Per-frame passes over the awake components.
    static void FlushStarts();
    static void RunFixedUpdate();
    static void RunUpdate();
    static void RunLateUpdate();
    // Application notifications to every awake component on an active object.
    static void Broadcast(const std::function<void(Component&)>& call);
    // Drops destroyed entries (end of frame).
    static void Compact();
    static void Reset();

    // Runs one lifecycle call, logging what it throws.
    static void Guard(Component& component, void (Component::*call)());

    // Steps of the above.
    static void Wake(Component& component);
    static void Enable(Component& component);
    static void Disable(Component& component);
    static void EndComponent(Component& component);
    static void EndComponents(SceneObject& object);
    static void MarkDestroying(SceneObject& object);
    static void MarkTree(SceneObject& object);
    static void NotifyParentChanged(SceneObject& object);
    static bool HasStarted(const Component& component);
    static void RunPass(void (Component::*call)());
};

// A started routine (the state behind RoutineHandle).
struct RoutineState {
    std::shared_ptr<Enumerator> body;
    std::weak_ptr<Object> owner;
    Component* owner_raw = nullptr;
    Yield wait;                             // what the last step yielded
    double until = 0.0;                     // deadline of Seconds / SecondsRealtime
    int32_t yield_frame = 0;                // frame of the last step
    int64_t yield_fixed_step = 0;           // fixed steps run before the last step
    int64_t yield_end_pass = 0;             // end-of-frame passes begun before the last step
    std::shared_ptr<RoutineState> awaited;  // the routine this one waits for
    std::shared_ptr<RoutineState> child;    // a nested routine run as part of this one
    std::vector<std::weak_ptr<RoutineState>> waiters;
    bool stepping = false;
    bool arming = false;  // inside the step that yielded `awaited`
    bool finished = false;
    bool stopped = false;
};

struct RoutineScheduler {
    static RoutineHandle Start(Component& owner, std::shared_ptr<Enumerator> body);
    static void Stop(const RoutineHandle& handle);
    static void StopAll(const Component& owner);
    static void RunFixedStep();
    static void RunDelayedTasks();
    static void RunEndOfFrame();
    static void Reset();
    static std::shared_ptr<RoutineState> StateOf(const RoutineHandle& handle) {
        return handle.state_;
    }
    static RoutineHandle HandleOf(const std::shared_ptr<RoutineState>& state);
};

// Named delayed calls of components.
struct DelayedCalls {
    static void Add(Component& owner, std::string name, float seconds,
                    std::function<void()> action);
    static void AddRepeating(Component& owner, std::string name, float delay, float period,
                             std::function<void()> action);
    static void Cancel(const Component& owner, const std::string* name);
    static bool Pending(const Component& owner, const std::string* name);
    static void Run();
    static void Reset();
};

// The live scenes' side that objects need.
struct SceneRegistry {
    static std::shared_ptr<Scene> ActiveOrNew();
    static void AddRoot(Scene& scene, std::shared_ptr<SceneObject> root);
    static void RemoveRoot(Scene& scene, const SceneObject& root);
    static std::vector<std::shared_ptr<SceneObject>>& RootsOf(Scene& scene);
    // Roots detached from a detached parent stay owned here until destroyed.
    static void KeepDetached(std::shared_ptr<SceneObject> root);
    static void ReleaseDetached(const SceneObject& root);
    // Every loaded scene, the persistent one last.
    static std::vector<std::shared_ptr<Scene>> SearchOrder();
};

}  // namespace engine
