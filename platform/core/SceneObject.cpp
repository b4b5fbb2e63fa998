/*
 * Builds scene objects with their components, finds them by name or path, and copies whole trees.
 * Make produces a detached object whose transform sits in slot 0 of the component list; it goes
 * live when a scene adopts it or when it is parented under a live object. Other components enter
 * through Attach, while a transform replaces the current one. Instantiate fills the entire copy
 * while it is detached and sets its placement before it goes live, so lifecycle calls meet
 * finished objects.
 */
#include "platform/core/SceneObject.h"

#include <nlohmann/json.hpp>
#include <typeinfo>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/EngineInternal.h"
#include "platform/core/Errors.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"

namespace engine {
namespace {

// Empty parts are kept: "a//b" gives "a", "" and "b", and an empty path gives one empty part. The
// result therefore has at least one entry, which lets callers read parts[0] unchecked. The views
// point into the caller's text and must not outlive it.
std::vector<std::string_view> SplitPath(std::string_view path) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        const size_t slash = path.find('/', start);
        parts.push_back(
            path.substr(start, slash == std::string_view::npos ? path.npos : slash - start));
        if (slash == std::string_view::npos) {
            return parts;
        }
        start = slash + 1;
    }
}

// The active descendant reached from `from` by the names in parts[index..].
SceneObject* FollowActive(SceneObject* from, const std::vector<std::string_view>& parts,
                          size_t index) {
    if (index == parts.size()) {
        return from;
    }
    for (const auto& child : from->children()) {
        if (child->activeInHierarchy() && child->name() == parts[index]) {
            // A dead end goes on to the next sibling: with two children named "a" of which only
            // the second has a child "b", "a/b" is still found.
            if (SceneObject* found = FollowActive(child.get(), parts, index + 1)) {
                return found;
            }
        }
    }
    return nullptr;
}

SceneObject* SearchTree(SceneObject* object, const std::vector<std::string_view>& parts) {
    // An inactive object makes its whole subtree inactive in the hierarchy, so the branch can be
    // skipped.
    if (!object->activeInHierarchy()) {
        return nullptr;
    }
    // A path may start at any depth. For "a/b" in a tree a > a > b, the outer "a" has no child
    // "b", so the search goes deeper and matches from the inner one.
    if (object->name() == parts[0]) {
        if (SceneObject* found = FollowActive(object, parts, 1)) {
            return found;
        }
    }
    for (const auto& child : object->children()) {
        if (SceneObject* found = SearchTree(child.get(), parts)) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace

SceneObject::SceneObject(Key, std::string name) : Object(std::move(name)) {}
SceneObject::~SceneObject() = default;

std::shared_ptr<SceneObject> SceneObject::Make(std::string name) {
    auto object = std::make_shared<SceneObject>(Key{}, std::move(name));
    auto transform = std::make_shared<Transform>();
    transform->is_transform_ = true;
    // The link back is weak because the object owns its transform; two strong links would keep
    // both alive forever.
    transform->owner_ = object;
    transform->owner_raw_ = object.get();
    transform->set_name(object->name());
    object->transform_ = transform;
    // transform_ and slot 0 refer to the same transform, and ReplaceTransform depends on that
    // slot.
    object->components_.push_back(std::move(transform));
    return object;
}

std::shared_ptr<SceneObject> SceneObject::CreateDetached(std::string name) {
    return Make(std::move(name));
}

std::shared_ptr<SceneObject> SceneObject::Create(std::string name) {
    auto object = Make(std::move(name));
    SceneRegistry::ActiveOrNew()->Adopt(object);
    return object;
}

void SceneObject::set_name(std::string name) {
    // Components carry the object's name as well. The move has to wait until after the loop, which
    // still copies from the string.
    for (const auto& component : components_) {
        component->Object::set_name(name);
    }
    Object::set_name(std::move(name));
}

Scene* SceneObject::scene() const {
    if (!live_) {
        return nullptr;
    }
    // The temporary lock ends on return, so the pointer is good only while something else owns the
    // scene.
    return scene_.lock().get();
}

SceneObject* SceneObject::parent() const {
    // The raw pointer would dangle once the parent is gone, so the weak link is checked first.
    return parent_.expired() ? nullptr : parent_raw_;
}

void SceneObject::SetActive(bool active) {
    if (active_self_ == active || IsDestroyed()) {
        return;
    }
    active_self_ = active;
    Lifecycle::Refresh(*this);
}

// Records how to make a blank of the type given at compile time, so BlankCopyOf can copy
// components whose type is not in the registry.
void SceneObject::SetFactory(Component& component, std::shared_ptr<Component> (*factory)()) {
    component.factory_ = factory;
}

Component* SceneObject::Attach(std::shared_ptr<Component> component) {
    if (IsDestroyed() || destroying_) {
        throw NullReferenceError("cannot add a component to a destroyed object");
    }
    if (!component || component->IsDestroyed() || !component->owner_.expired()) {
        throw ArgumentError("component is missing, destroyed or already on an object");
    }
    Component* raw = component.get();
    raw->owner_ = weak_from_this();
    raw->owner_raw_ = this;
    raw->Object::set_name(name());
    // Listed before Lifecycle hears of it, so code run from Attached can already find the
    // component on its object.
    components_.push_back(std::move(component));
    Lifecycle::Attached(*raw);
    return raw;
}

Component* SceneObject::AddComponent(std::string_view typeName) {
    std::shared_ptr<Component> component = ComponentRegistry::Create(typeName);
    if (!component) {
        throw ArgumentError("unknown component type '" + std::string(typeName) + "'");
    }
    return AddComponent(std::move(component));
}

Component* SceneObject::AddComponent(std::shared_ptr<Component> component) {
    // A null pointer fails this cast as well and ends up in Attach, which throws.
    if (auto transform = std::dynamic_pointer_cast<Transform>(component)) {
        Component* raw = transform.get();
        ReplaceTransform(std::move(transform));
        return raw;
    }
    return Attach(std::move(component));
}

void SceneObject::ReplaceTransform(std::shared_ptr<Transform> transform) {
    if (IsDestroyed() || destroying_) {
        throw NullReferenceError("cannot add a component to a destroyed object");
    }
    if (!transform || transform->IsDestroyed() || !transform->owner_.expired()) {
        throw ArgumentError("transform is missing, destroyed or already on an object");
    }
    std::shared_ptr<Transform> old = transform_;
    transform->is_transform_ = true;
    transform->owner_ = weak_from_this();
    transform->owner_raw_ = this;
    transform->Object::set_name(name());
    // Carrying over the local placement keeps the object and its children where they are.
    transform->local_position_ = old->local_position_;
    transform->local_rotation_ = old->local_rotation_;
    transform->local_scale_ = old->local_scale_;
    transform_ = transform;
    components_[0] = std::move(transform);
    // Pointers still held to the old transform now see it as destroyed; the local owner keeps it
    // alive until this point.
    old->MarkDestroyed();
}

Component* SceneObject::GetComponent(std::string_view typeName) const {
    for (const auto& component : components_) {
        // Compares the exact type name, unlike the template form, whose dynamic_cast also accepts
        // derived types.
        if (!component->IsDestroyed() && component->typeName() == typeName) {
            return component.get();
        }
    }
    return nullptr;
}

SceneObject* SceneObject::Find(std::string_view nameOrPath) {
    const bool absolute = !nameOrPath.empty() && nameOrPath.front() == '/';
    if (absolute) {
        nameOrPath.remove_prefix(1);
    }
    const auto parts = SplitPath(nameOrPath);
    for (const auto& scene : SceneRegistry::SearchOrder()) {
        for (SceneObject* root : scene->GetRootObjects()) {
            if (absolute) {
                // An absolute path such as "/a/b" must begin at a root, so only the root's own
                // name is tried against the first part.
                if (root->activeInHierarchy() && root->name() == parts[0]) {
                    if (SceneObject* found = FollowActive(root, parts, 1)) {
                        return found;
                    }
                }
            } else if (SceneObject* found = SearchTree(root, parts)) {
                return found;
            }
        }
    }
    return nullptr;
}

void SceneObject::DontDestroyOnLoad(SceneObject* object) {
    if (!IsAlive(object) || !object->live_) {
        return;
    }
    SceneObject* root = object;
    // Only roots can change scene, so climb to the top; the whole tree moves along with the
    // object.
    while (root->parent() != nullptr) {
        root = root->parent();
    }
    SceneManager::MoveObjectToScene(root, SceneManager::persistentScene());
}

std::shared_ptr<SceneObject> SceneObject::Instantiate(const SceneObject& original,
                                                      Transform* parent, bool worldPositionStays) {
    if (original.IsDestroyed()) {
        throw NullReferenceError("the object to copy was destroyed");
    }
    std::shared_ptr<SceneObject> copy = CopyTree(original);
    copy->set_name(original.name() + "(Clone)");
    const Transform& source = *original.transform();
    Transform& placed = *copy->transform();
    if (parent != nullptr) {
        if (worldPositionStays) {
            // Turns the world placement into the parent's space. With an unrotated, unscaled
            // parent at x = 10 and a source at x = 12, the local x becomes 2. The local scale
            // stays as copied.
            placed.set_localPosition(parent->InverseTransformPoint(source.position()));
            placed.set_localRotation(Quaternion::Inverse(parent->rotation()) * source.rotation());
        }
        // Placement is set beforehand because a live parent makes the copy go live in this call.
        placed.SetParent(parent, false);
    } else {
        // Uses the world pose, since the source may have a parent: local x = 2 under an unrotated,
        // unscaled parent at x = 10 puts the copy at x = 12.
        placed.SetPositionAndRotation(source.position(), source.rotation());
        SceneRegistry::ActiveOrNew()->Adopt(copy);
    }
    return copy;
}

std::shared_ptr<Component> SceneObject::BlankCopyOf(const Component& original) {
    // The recorded factory comes first; the registry is the fallback and may give null, which
    // callers check.
    if (original.factory_ != nullptr) {
        return original.factory_();
    }
    return ComponentRegistry::Create(original.typeName());
}

// Detached, so nothing runs until the copy is placed.
std::shared_ptr<SceneObject> SceneObject::CopyTree(const SceneObject& original) {
    auto copy = SceneObject::CreateDetached(original.name());
    copy->SetActive(original.activeSelf());
    copy->set_layer(original.layer());
    copy->set_tag(original.tag());
    const Transform& source = *original.transform();
    // Make already supplied a plain Transform, so only a derived type needs swapping. Without a
    // blank of that type, the plain one stays.
    if (typeid(source) != typeid(Transform)) {
        auto blank = std::dynamic_pointer_cast<Transform>(BlankCopyOf(source));
        if (blank) {
            copy->AddComponent(std::move(blank));
        }
    }
    // Loaded after the swap, because ReplaceTransform carries over only position, rotation and
    // scale.
    copy->transform()->LoadFields(source.SaveFields());
    for (const auto& component : original.components()) {
        if (component.get() == &source || component->IsDestroyed()) {
            continue;
        }
        std::shared_ptr<Component> blank = BlankCopyOf(*component);
        if (!blank) {
            Log::Error("Instantiate: no factory for component type '" + component->typeName() +
                       "'; it is left out of the copy");
            continue;
        }
        // Set before the component is added, so it never sits on the copy with the wrong flag.
        blank->set_enabled(component->enabled());
        Component* added = copy->AddComponent(std::move(blank));
        try {
            added->LoadFields(component->SaveFields());
        } catch (const std::exception& error) {
            Log::Error("Instantiate: copying the fields of '" + component->typeName() +
                       "' failed: " + error.what());
        }
    }
    for (const auto& child : original.children()) {
        if (child->IsDestroyed()) {
            continue;
        }
        auto child_copy = CopyTree(*child);
        // False keeps the copied local placement, which is already relative to the parent.
        child_copy->transform()->SetParent(copy->transform(), false);
    }
    return copy;
}

void SceneObject::DestroyObject() {
    Lifecycle::DestroyTree(*this);
}

}  // namespace engine
