// The scene object: a named node of a scene's hierarchy with a transform, an active flag (its
// own and in the hierarchy), a layer, a tag and its components. An object is either live (in a
// loaded scene; its components get the lifecycle calls) or detached (built by a loader or held
// as a template; nothing is called until the tree goes live through Scene::Adopt or by being
// parented under a live object).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace engine {

class Scene;
class Transform;

class SceneObject : public Object {
    struct Key {
        explicit Key() = default;
    };

public:
    // The engine's type name of a scene object.
    static constexpr const char* kTypeName = "SceneObject";

    SceneObject(Key, std::string name);
    ~SceneObject() override;

    // A live object at the root of the active scene (an empty scene is made when none exists).
    static std::shared_ptr<SceneObject> Create(std::string name = "New Object");
    // A detached object: owned by the caller, in no scene, its components get no calls.
    static std::shared_ptr<SceneObject> CreateDetached(std::string name = "New Object");

    // A copy of `original` and its children: same names (the root with "(Clone)" appended),
    // active flags, layers, tags, and components made by type and filled through
    // SaveFields/LoadFields. With a parent it goes under it (local placement kept unless
    // worldPositionStays), otherwise to the root of the active scene; it goes live there.
    static std::shared_ptr<SceneObject> Instantiate(const SceneObject& original,
                                                    Transform* parent = nullptr,
                                                    bool worldPositionStays = false);

    // The first active object in the loaded scenes with this name; a name with '/' is a path
    // of names from an ancestor down ("a/b"), from a root when it starts with '/'.
    static SceneObject* Find(std::string_view nameOrPath);
    // Moves the object's root to the scene that survives scene loads.
    static void DontDestroyOnLoad(SceneObject* object);

    void set_name(std::string name) override;

    Transform* transform() const { return transform_.get(); }
    bool activeSelf() const { return active_self_; }
    // Active itself, all its ancestors active, and in a live scene.
    bool activeInHierarchy() const { return active_in_hierarchy_; }
    void SetActive(bool active);
    bool isLive() const { return live_; }
    // The scene of a live object; null for a detached one.
    Scene* scene() const;

    int layer() const { return layer_; }
    void set_layer(int layer) { layer_ = layer; }
    const std::string& tag() const { return tag_; }
    void set_tag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }

    // Editor-facing flags (HideFlags); nothing here hides anything, the value is kept.
    enum HideFlags : int { kHideNone = 0, kHideInHierarchy = 1 };
    int hideFlags() const { return hide_flags_; }
    void set_hideFlags(int flags) { hide_flags_ = flags; }

    // Adds a component of type T (a Transform type replaces the current transform).
    template <class T>
    T* AddComponent();
    // Adds a component made by the registry; throws ArgumentError for an unknown type name.
    Component* AddComponent(std::string_view typeName);
    // Adds a component made elsewhere (it must not be on an object yet).
    Component* AddComponent(std::shared_ptr<Component> component);

    template <class T>
    T* GetComponent() const;
    Component* GetComponent(std::string_view typeName) const;
    template <class T>
    std::vector<T*> GetComponents() const;
    // This object first, then its children depth-first; inactive objects only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // This object first, then its ancestors.
    template <class T>
    T* GetComponentInParent() const;

    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

    // Hierarchy (Transform offers the same with placement rules).
    SceneObject* parent() const;
    const std::vector<std::shared_ptr<SceneObject>>& children() const { return children_; }

protected:
    void DestroyObject() override;

private:
    friend class Transform;
    friend class Scene;
    friend class SceneManager;
    friend struct Lifecycle;

    static std::shared_ptr<SceneObject> Make(std::string name);
    Component* Attach(std::shared_ptr<Component> component);
    void ReplaceTransform(std::shared_ptr<Transform> transform);
    template <class T>
    static std::shared_ptr<Component> MakeComponent() {
        return std::make_shared<T>();
    }
    static void SetFactory(Component& component, std::shared_ptr<Component> (*factory)());
    static std::shared_ptr<SceneObject> CopyTree(const SceneObject& original);
    static std::shared_ptr<Component> BlankCopyOf(const Component& original);

    std::shared_ptr<Transform> transform_;
    std::vector<std::shared_ptr<Component>> components_;  // the transform first
    std::vector<std::shared_ptr<SceneObject>> children_;  // parents own their children
    std::weak_ptr<Object> parent_;
    SceneObject* parent_raw_ = nullptr;
    std::weak_ptr<Scene> scene_;  // set on roots and children of live trees
    std::string tag_ = "Untagged";
    int hide_flags_ = kHideNone;
    int layer_ = 0;
    bool active_self_ = true;
    bool active_in_hierarchy_ = false;
    bool live_ = false;
    bool destroying_ = false;
};

template <class T>
T* SceneObject::AddComponent() {
    static_assert(std::is_base_of_v<Component, T>, "T must be a component");
    auto component = std::make_shared<T>();
    T* raw = component.get();
    SetFactory(*component, &SceneObject::MakeComponent<T>);
    if constexpr (std::is_base_of_v<Transform, T>) {
        ReplaceTransform(std::move(component));
        return raw;
    } else {
        Attach(std::move(component));
        return raw;
    }
}

template <class T>
T* SceneObject::GetComponent() const {
    for (const auto& component : components_) {
        if (auto* typed = dynamic_cast<T*>(component.get()); typed && !component->IsDestroyed()) {
            return typed;
        }
    }
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponents() const {
    std::vector<T*> found;
    for (const auto& component : components_) {
        if (auto* typed = dynamic_cast<T*>(component.get()); typed && !component->IsDestroyed()) {
            found.push_back(typed);
        }
    }
    return found;
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !active_in_hierarchy_) {
        return nullptr;
    }
    if (T* own = GetComponent<T>()) {
        return own;
    }
    for (const auto& child : children_) {
        if (T* found = child->GetComponentInChildren<T>(includeInactive)) {
            return found;
        }
    }
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> found;
    if (!includeInactive && !active_in_hierarchy_) {
        return found;
    }
    for (T* own : GetComponents<T>()) {
        found.push_back(own);
    }
    for (const auto& child : children_) {
        for (T* below : child->GetComponentsInChildren<T>(includeInactive)) {
            found.push_back(below);
        }
    }
    return found;
}

template <class T>
T* Component::GetComponent() const {
    SceneObject* object = sceneObject();
    return object ? object->GetComponent<T>() : nullptr;
}

template <class T>
T* SceneObject::GetComponentInParent() const {
    for (const SceneObject* object = this; object != nullptr; object = object->parent()) {
        if (T* found = object->GetComponent<T>()) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace engine
