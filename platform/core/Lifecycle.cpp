// The lifecycle machinery: activation of trees, wake/enable/start/disable/destroy of components,
// the per-frame passes over awake components, and reparenting (which can take a detached tree
// live). Main thread only.
#include <algorithm>
#include <exception>

#include "platform/core/Component.h"
#include "platform/core/EngineInternal.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

namespace engine {
namespace {

// The awake list shares ownership, so a destroyed component stays in memory until Compact drops
// it. The start queue holds weak pointers and keeps nothing alive.
struct LifecycleState {
    // Every awake component in wake order; destroyed entries are dropped by Compact.
    std::vector<std::shared_ptr<Component>> awake;
    // Enabled components whose Start is still to come.
    std::vector<std::weak_ptr<Object>> pending_start;
};

LifecycleState& State() {
    static LifecycleState state;
    return state;
}

// Gives null when no shared pointer owns the object. Callers hold the result so that callbacks
// cannot free the object while they still use it.
std::shared_ptr<SceneObject> Owned(SceneObject& object) {
    return std::static_pointer_cast<SceneObject>(object.weak_from_this().lock());
}

std::shared_ptr<Component> Owned(Component& component) {
    return std::static_pointer_cast<Component>(component.weak_from_this().lock());
}

// Rethrows the exception in flight to find its type, so it may be called only from inside a catch
// block; elsewhere the bare throw would end the program.
void LogFailure(const char* what) {
    try {
        throw;
    } catch (const std::exception& error) {
        Log::Exception(error);
    } catch (...) {
        Log::Exception(std::string("unknown exception in ") + what);
    }
}

}  // namespace

// The flag is set before Awake runs, so an Awake that toggles its own object cannot wake the
// component a second time. A throwing Awake still leaves it awake.
void Lifecycle::Wake(Component& component) {
    component.awake_ = true;
    if (auto owned = Owned(component)) {
        State().awake.push_back(std::move(owned));
    }
    Guard(component, &Component::Awake);
}

// A component disabled and enabled again before its first Start is queued twice; FlushStarts drops
// the second entry through started_. As in Wake, the flag changes before the callback.
void Lifecycle::Enable(Component& component) {
    component.live_enabled_ = true;
    if (!component.started_) {
        State().pending_start.push_back(component.weak_from_this());
    }
    Guard(component, &Component::OnEnable);
}

// Clearing the flag first means an OnDisable that switches its own component off finds nothing
// left to disable.
void Lifecycle::Disable(Component& component) {
    component.live_enabled_ = false;
    Guard(component, &Component::OnDisable);
}

// Exceptions end here and are logged, so one failing component does not stop the loop that called
// it or leave a tree half updated.
void Lifecycle::Guard(Component& component, void (Component::*call)()) {
    try {
        (component.*call)();
    } catch (...) {
        LogFailure("a lifecycle call");
    }
}

// A root has no parent to hold it back, so it counts as having an active one.
void Lifecycle::Refresh(SceneObject& object) {
    SceneObject* parent = object.parent();
    Refresh(object, parent ? parent->active_in_hierarchy_ : true);
}

// Brings the object's effective state in line with its flags and passes the result down. An object
// with active_self_ set under an inactive parent gets false. When nothing changes, the subtree is
// not visited, because the children's state depends on this result.
void Lifecycle::Refresh(SceneObject& object, bool parentActive) {
    const bool now = object.live_ && object.active_self_ && parentActive && !object.destroying_ &&
                     !object.IsDestroyed();
    if (now == object.active_in_hierarchy_) {
        return;
    }
    auto keep = Owned(object);
    object.active_in_hierarchy_ = now;
    // Iterates over a copy, since callbacks may add or remove components on this object.
    const auto components = object.components_;
    if (now) {
        for (const auto& component : components) {
            if (!object.active_in_hierarchy_) {
                break;  // a wake or enable call deactivated the object again
            }
            if (component->is_transform_ || component->IsDestroyed() || component->destroying_) {
                continue;
            }
            // Awake runs once in a component's life; later activations go straight to Enable.
            if (!component->awake_) {
                Wake(*component);
            }
            // Tested again after Wake, because Awake may have deactivated the object, disabled or
            // destroyed the component, or already enabled it through EnabledChanged.
            if (object.active_in_hierarchy_ && component->enabled_ && !component->live_enabled_ &&
                !component->IsDestroyed() && !component->destroying_) {
                Enable(*component);
            }
        }
    } else {
        for (const auto& component : components) {
            if (object.active_in_hierarchy_) {
                break;  // a disable call activated the object again
            }
            if (component->is_transform_) {
                continue;
            }
            // Routines stop even on a disabled component, so this comes before the live_enabled_
            // test.
            RoutineScheduler::StopAll(*component);
            if (component->live_enabled_) {
                Disable(*component);
            }
        }
    }
    // A callback may have moved a child elsewhere, so the parent link is checked before
    // descending. The object's current state is passed instead of `now`, because a callback may
    // have flipped it.
    const auto children = object.children_;
    for (const auto& child : children) {
        if (child->parent_raw_ == &object) {
            Refresh(*child, object.active_in_hierarchy_);
        }
    }
}

// Sets the scene for the whole subtree; a null scene means detached. It runs no callbacks, so
// Refresh has to follow for components to wake or stop.
void Lifecycle::SetLive(SceneObject& object, const std::shared_ptr<Scene>& scene) {
    object.live_ = scene != nullptr;
    object.scene_ = scene;
    for (const auto& child : object.children_) {
        SetLive(*child, scene);
    }
}

// Walks the subtree from the top down, since a move changes the ancestors of the descendants too.
// Disabled components hear of it as long as they have been awake.
void Lifecycle::NotifyParentChanged(SceneObject& object) {
    const auto components = object.components_;
    for (const auto& component : components) {
        if (component->awake_ && !component->IsDestroyed()) {
            Lifecycle::Guard(*component, &Component::OnTransformParentChanged);
        }
    }
    const auto children = object.children_;
    for (const auto& child : children) {
        NotifyParentChanged(*child);
    }
}

// Tells only the object's own components, not its descendants. An object being destroyed is
// skipped, so its components get no news of a list that is being torn down.
void Lifecycle::ChildrenChanged(SceneObject& object) {
    if (object.destroying_ || object.IsDestroyed()) {
        return;
    }
    const auto components = object.components_;
    for (const auto& component : components) {
        if (component->awake_ && !component->IsDestroyed()) {
            Guard(*component, &Component::OnTransformChildrenChanged);
        }
    }
}

// Moves the object in three steps: unlink, link, then callbacks. The old scene and parent are read
// first because linking overwrites them, and `self` keeps the child alive while no list holds it.
void Lifecycle::Reparent(SceneObject& child, SceneObject* parent) {
    auto self = Owned(child);
    SceneObject* old_parent = child.parent();
    std::shared_ptr<Scene> old_scene = child.live_ ? child.scene_.lock() : nullptr;
    auto keep_old_parent = old_parent ? Owned(*old_parent) : nullptr;

    // An object is held in one of three places: its parent's child list, the scene's roots or the
    // detached store. It must leave the right one before it joins another.
    if (old_parent != nullptr) {
        auto& siblings = old_parent->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), self), siblings.end());
    } else if (old_scene) {
        SceneRegistry::RemoveRoot(*old_scene, child);
    } else {
        SceneRegistry::ReleaseDetached(child);
    }

    // The child goes to the end of its new siblings and takes over the parent's scene, or none
    // when the parent is detached.
    if (parent != nullptr) {
        parent->children_.push_back(self);
        child.parent_ = parent->weak_from_this();
        child.parent_raw_ = parent;
        SetLive(child, parent->live_ ? parent->scene_.lock() : nullptr);
    } else {
        child.parent_.reset();
        child.parent_raw_ = nullptr;
        // A live child without a parent becomes a root of the scene it was in; a detached one
        // stays detached.
        if (old_scene) {
            SceneRegistry::AddRoot(*old_scene, self);
        } else {
            SetLive(child, nullptr);
            SceneRegistry::KeepDetached(self);
        }
    }
    // Callbacks start only now, when the links and scene are complete, so they see the new
    // hierarchy. Activation comes before the change notices, so components woken by the move
    // receive them too.
    Refresh(child, parent ? parent->active_in_hierarchy_ : true);
    NotifyParentChanged(child);
    if (old_parent != nullptr) {
        ChildrenChanged(*old_parent);
    }
    if (parent != nullptr) {
        ChildrenChanged(*parent);
    }
}

// Gives a component added to an active object its Awake and OnEnable at once, under the same
// conditions as Refresh.
void Lifecycle::Attached(Component& component) {
    SceneObject* object = component.sceneObject();
    if (object == nullptr || component.is_transform_ || !object->active_in_hierarchy_) {
        return;  // detached or inactive: Awake waits for the object's activation
    }
    Wake(component);
    if (object->active_in_hierarchy_ && component.enabled_ && !component.live_enabled_ &&
        !component.IsDestroyed() && !component.destroying_) {
        Enable(component);
    }
}

// Acts only when the flag and the live state differ. Before Awake nothing happens here, because
// Refresh or Attached reads enabled_ once the component has been woken.
void Lifecycle::EnabledChanged(Component& component) {
    SceneObject* object = component.sceneObject();
    if (object == nullptr || component.IsDestroyed() || component.destroying_ ||
        component.is_transform_) {
        return;
    }
    if (component.enabled_ && component.awake_ && object->active_in_hierarchy_ &&
        !component.live_enabled_) {
        Enable(component);
    } else if (!component.enabled_ && component.live_enabled_) {
        Disable(component);
    }
}

// The flag goes up first, so callbacks that destroy the component again or toggle it return early.
// OnDisable comes before OnDestroy, and a component that was never awake gets neither.
void Lifecycle::EndComponent(Component& component) {
    component.destroying_ = true;
    RoutineScheduler::StopAll(component);
    DelayedCalls::Cancel(component, nullptr);
    if (component.live_enabled_) {
        Disable(component);
    }
    if (component.awake_) {
        Lifecycle::Guard(component, &Component::OnDestroy);
    }
}

void Lifecycle::DestroyComponent(Component& component) {
    if (component.IsDestroyed() || component.destroying_) {
        return;
    }
    SceneObject* object = component.sceneObject();
    // A transform goes only together with its object, when the object is already being destroyed.
    if (component.is_transform_ && object != nullptr && !object->destroying_ &&
        !object->IsDestroyed()) {
        Log::Error("A transform cannot be destroyed on its own; destroy its object instead");
        return;
    }
    // The object's list may hold the last reference to a component that never woke, so it is kept
    // until the erase below is done.
    auto keep = Owned(component);
    EndComponent(component);
    component.MarkDestroyed();
    if (object != nullptr) {
        auto& list = object->components_;
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&](const auto& entry) { return entry.get() == &component; }),
                   list.end());
    }
}

// Flags the whole tree before any callback runs, so that a callback in one object cannot start a
// second destruction or reactivation of another.
void Lifecycle::MarkDestroying(SceneObject& object) {
    object.destroying_ = true;
    for (const auto& child : object.children_) {
        MarkDestroying(*child);
    }
}

// Parents end before their children. Components already ended by an earlier callback are skipped,
// so OnDestroy does not run twice.
void Lifecycle::EndComponents(SceneObject& object) {
    const auto components = object.components_;
    for (const auto& component : components) {
        if (!component->IsDestroyed() && !component->destroying_) {
            EndComponent(*component);
        }
    }
    const auto children = object.children_;
    for (const auto& child : children) {
        EndComponents(*child);
    }
}

// Runs after the callbacks and makes none itself. Parent links are cut before the child list is
// cleared, so a child that outlives the tree holds no dangling raw pointer.
void Lifecycle::MarkTree(SceneObject& object) {
    for (const auto& component : object.components_) {
        component->MarkDestroyed();
    }
    for (const auto& child : object.children_) {
        MarkTree(*child);
        child->parent_.reset();
        child->parent_raw_ = nullptr;
    }
    object.components_.clear();
    object.children_.clear();
    object.active_in_hierarchy_ = false;
    object.live_ = false;
    object.MarkDestroyed();
}

void Lifecycle::DestroyTree(SceneObject& object) {
    if (object.IsDestroyed() || object.destroying_) {
        return;
    }
    auto keep = Owned(object);
    MarkDestroying(object);
    // OnDisable everywhere first (routines stop with it), then OnDestroy everywhere.
    SceneObject* parent = object.parent();
    // With destroying_ set, Refresh computes false for the object, so an active tree is
    // deactivated from the top down.
    Refresh(object, parent ? parent->active_in_hierarchy_ : true);
    EndComponents(object);

    // Read again because a callback may have moved the object. It leaves the list before
    // ChildrenChanged, so the parent's handlers no longer find it there.
    parent = object.parent();
    if (parent != nullptr) {
        auto keep_parent = Owned(*parent);
        auto& siblings = parent->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), keep), siblings.end());
        object.parent_.reset();
        object.parent_raw_ = nullptr;
        ChildrenChanged(*parent);
    } else if (object.live_) {
        if (auto scene = object.scene_.lock()) {
            SceneRegistry::RemoveRoot(*scene, object);
        }
    } else {
        SceneRegistry::ReleaseDetached(object);
    }
    MarkTree(object);
}

void Lifecycle::FlushStarts() {
    auto& state = State();
    // Start calls may enable more components; they start in this same flush.
    while (!state.pending_start.empty()) {
        std::vector<std::weak_ptr<Object>> batch;
        // Swapping the queue out lets Start calls append to it without disturbing this loop; the
        // outer loop picks up what they added.
        batch.swap(state.pending_start);
        for (const auto& entry : batch) {
            auto object = entry.lock();
            auto* component = static_cast<Component*>(object.get());
            if (component == nullptr || component->IsDestroyed() || component->started_ ||
                !component->live_enabled_) {
                continue;  // a later OnEnable queues it again
            }
            // Set before the call, so a Start that throws is not tried again.
            component->started_ = true;
            Guard(*component, &Component::Start);
        }
    }
}

// The count is fixed up front: with three awake components, a fourth woken by the second waits for
// the next pass. The size test covers a callback that shrinks the list, and the pointer copy
// survives a reallocation. A component first enabled during the pass is left out until the next
// flush has started it.
void Lifecycle::RunPass(void (Component::*call)()) {
    Lifecycle::FlushStarts();
    auto& awake = State().awake;
    const size_t count = awake.size();
    for (size_t i = 0; i < count && i < awake.size(); ++i) {
        std::shared_ptr<Component> component = awake[i];
        if (component && !component->IsDestroyed() && component->isActiveAndEnabled() &&
            Lifecycle::HasStarted(*component)) {
            Lifecycle::Guard(*component, call);
        }
    }
}

bool Lifecycle::HasStarted(const Component& component) {
    return component.started_;
}

void Lifecycle::RunFixedUpdate() {
    RunPass(&Component::FixedUpdate);
}
void Lifecycle::RunUpdate() {
    RunPass(&Component::Update);
}
void Lifecycle::RunLateUpdate() {
    RunPass(&Component::LateUpdate);
}

// Unlike RunPass, this also reaches disabled and not yet started components, provided their object
// is active. The checks run just before each call, so one destroyed by an earlier call is skipped.
void Lifecycle::Broadcast(const std::function<void(Component&)>& call) {
    const auto awake = State().awake;
    for (const auto& component : awake) {
        SceneObject* object = component->sceneObject();
        if (component->IsDestroyed() || object == nullptr || !object->activeInHierarchy()) {
            continue;
        }
        try {
            call(*component);
        } catch (...) {
            LogFailure("an application notification");
        }
    }
}

// Erasing shifts later entries down, so calling this from within a pass would make RunPass skip
// components.
void Lifecycle::Compact() {
    auto& awake = State().awake;
    awake.erase(std::remove_if(awake.begin(), awake.end(),
                               [](const auto& entry) { return !entry || entry->IsDestroyed(); }),
                awake.end());
}

// Drops the references without running OnDisable or OnDestroy.
void Lifecycle::Reset() {
    State().awake.clear();
    State().pending_start.clear();
}

}  // namespace engine
