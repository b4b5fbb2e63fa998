// Object and transform helpers: get-or-add of components, Euler angles, transform paths below a
// root, case-blind search among descendants, resetting and copying local placement, inserting a
// parent into a chain, and blend-shape lookups of skinned meshes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Errors.h"
#include "platform/core/GetOrAddComponent.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/Vector3.h"

namespace engine {
class SkinnedMeshRenderer;
}

class ComponentUtility {
public:
    // Missing objects and transforms throw engine::NullReferenceError throughout.

    // The object's live component of that registered type, or a new one added to it. Throws
    // engine::ArgumentError for a type name the registry does not know.
    static engine::Component* GetAddComponent(engine::SceneObject* object,
                                              std::string_view componentType);
    template <class T>
    static T* GetAddComponent(engine::SceneObject* object);
    template <class T>
    static T* GetAddComponent(engine::Component* standIn);
    template <class T>
    static T* GetOrAddComponent(engine::SceneObject* object);

    static engine::Vector3 GetLocalEulerAngles(engine::Transform* transform);
    static void SetLocalEulerAngles(engine::Transform* transform, const engine::Vector3& angles);

    // Names from below `root` down to `descendant`, joined by "/"; "" for the root itself; the
    // whole ancestry for a transform outside the root's subtree.
    static std::string CalculateTransformPath(engine::Transform* root,
                                              engine::Transform* descendant);
    // Each "/"-separated part (empty parts included) as a direct child; null at the first miss.
    static engine::Transform* ResolveTransformPath(engine::Transform* root, std::string_view path);
    // The root for a missing root or an empty name; otherwise the first of the root and its
    // descendants, depth-first, whose upper-cased name equals the upper-cased `name`.
    static engine::Transform* FindInChildren(engine::Transform* root, std::string_view name,
                                             bool includeHidden);

    static void ResetLocalCoords(engine::Transform* transform, bool includeScale);
    static void SetLocalCoordsFrom(engine::Transform* transform, engine::Transform* source);
    // A new object named `name` takes the transform's place (same parent, same local values)
    // and the transform moves under it, its world placement unchanged. Returns the new transform.
    static engine::Transform* InsertParentInChain(engine::Transform* transform, std::string name);

    static std::vector<std::string> GetBlendShapeNames(const engine::SkinnedMeshRenderer* renderer);
    static int GetBlendShapeIndex(const engine::SkinnedMeshRenderer* renderer,
                                  std::string_view name);

private:
    static void Require(const void* argument) {
        if (argument == nullptr) {
            throw engine::NullReferenceError();
        }
    }
};

template <class T>
T* ComponentUtility::GetOrAddComponent(engine::SceneObject* object) {
    Require(object);
    return engine::GetOrAddComponent<T>(*object);
}

template <class T>
T* ComponentUtility::GetAddComponent(engine::SceneObject* object) {
    return GetOrAddComponent<T>(object);
}

template <class T>
T* ComponentUtility::GetAddComponent(engine::Component* standIn) {
    Require(standIn);
    engine::SceneObject* object = standIn->sceneObject();
    Require(object);
    return GetOrAddComponent<T>(object);
}
