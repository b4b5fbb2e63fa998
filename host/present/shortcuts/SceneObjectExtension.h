// Shortcuts on scene objects, transforms, rect transforms and cameras that come with the timeline
// tools: liveness tests, component lookups that share one list, get-or-add, layer changes, child
// creation, a ray-plane test, pose getters and setters with plain floats, a culling-mask bit
// switch and screen raycasts. Nothing in the program calls them; code loaded at run time may.
// Components are named by the names the component registry knows them by. Main thread only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Ray.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/Vector3.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"

namespace Tamber::Framework::Extension {

class SceneObjectExtension {
public:
    // The one list every GetComponentNoAlloc fills and empties again; empty between calls.
    static std::vector<engine::Component*>& m_ComponentCache();

    // True when the reference is empty.
    static bool IsNull(const void* reference) { return reference == nullptr; }
    // True when the engine object is empty or destroyed.
    static bool IsNull(const engine::Object* object) { return !engine::Object::IsAlive(object); }

    // The object's first component of that type, or null.
    static engine::Component* GetComponentNoAlloc(engine::SceneObject* object,
                                                  std::string_view type);
    template <class T>
    static T* GetComponentNoAlloc(engine::SceneObject* object);

    // The live component of that type; when there is none, a new one if isCreate, else null.
    static engine::Component* PickComponent(engine::SceneObject* object, std::string_view type,
                                            bool isCreate = true);
    static engine::Component* TryGetComponent(engine::SceneObject* object, std::string_view type);
    template <class T>
    static T* TryGetComponent(engine::SceneObject* object) {
        return Live(object)->GetComponent<T>();
    }
    template <class T>
    static T* GetOrAddComponent(engine::SceneObject* object) {
        T* found = Live(object)->GetComponent<T>();
        return found != nullptr ? found : object->AddComponent<T>();
    }

    // Sets the own active flag only when it differs.
    static void ActiveTrans(engine::SceneObject* object, bool isActive);
    // The object and everything below it that is active in the hierarchy; inactive objects (and
    // what lies below them) keep their layer.
    static void SetLayerWithChildren(engine::SceneObject* object, int layer);

    // The child at the name path, or a new child of that name.
    static engine::Transform* ForceFind(engine::Transform* transform, std::string_view name);
    // A new scene object placed under the transform with Reset (scale kept); its transform.
    static engine::Transform* AddChild(engine::Transform* transform, std::string_view name);
    // Under a live parent (keeping the world pose), then zero local position and turn, and unit
    // local scale when isResetScale.
    static void Reset(engine::Transform* transform, engine::Transform* parent = nullptr,
                      bool isResetScale = false);

    // The ray against the plane through the transform's position with its up direction as
    // normal: true when it meets the plane in front of the origin; enter is the distance along
    // the ray (0 for a ray parallel to the plane, negative behind the origin).
    static bool Raycast(engine::Transform* transform, const engine::Ray& ray, float& enter);

    static void GetPosition(engine::Transform* transform, float& x, float& y, float& z);
    static void SetPosition(engine::Transform* transform, float x, float y, float z);
    static void GetLocalPosition(engine::Transform* transform, float& x, float& y, float& z);
    static void SetLocalPosition(engine::Transform* transform, float x, float y, float z);
    static void GetEulerAngles(engine::Transform* transform, float& x, float& y, float& z);
    static void SetEulerAngles(engine::Transform* transform, float x, float y, float z);
    // Each angle in 0..360, as the engine's Euler getter gives them.
    static void GetLocalEulerAngles(engine::Transform* transform, float& x, float& y, float& z);
    static void SetLocalEulerAngles(engine::Transform* transform, float x, float y, float z);
    static void GetScale(engine::Transform* transform, float& x, float& y, float& z);
    static void SetScale(engine::Transform* transform, float x, float y, float z);
    static float Distance(engine::Transform* transform, engine::Transform* target);

    static void GetAnchoredPosition(engine::RectTransform* rect, float& x, float& y);
    static void SetAnchoredPosition(engine::RectTransform* rect, float x, float y);
    static void SetUISize(engine::RectTransform* rect, float sizeX, float sizeY);

    // Sets (isShow) or clears bit (layerID AND 31) of the culling mask.
    static void SingleLayerTrans(engine::Camera* camera, int layerID, bool isShow);
    // Along the camera's ray through (x, y, 0), unlimited, every layer but "Ignore Raycast".
    static bool ScreenPointToRaycast(engine::Camera* camera, const engine::Vector3& screenPos,
                                     engine::RaycastHit& hit);
    // Along that ray up to 9999 units against the single layer bit of the named layer (an
    // unknown name is layer -1, so bit 31).
    static bool ScreenRaycastByLayer(engine::Camera* camera, const engine::Vector3& screenPos,
                                     std::string_view layerName, engine::RaycastHit& hit);
    static engine::Ray Screen2DPointToRay(engine::Camera* camera, const engine::Vector3& screenPos);

    // The engine's default raycast layers: all but layer 2, "Ignore Raycast".
    static constexpr int kDefaultRaycastLayers = ~(1 << 2);

private:
    // NullReferenceError for a missing or destroyed object.
    template <class T>
    static T* Live(T* object) {
        if (!engine::Object::IsAlive(object)) {
            ThrowMissing();
        }
        return object;
    }
    [[noreturn]] static void ThrowMissing();
};

template <class T>
T* SceneObjectExtension::GetComponentNoAlloc(engine::SceneObject* object) {
    std::vector<engine::Component*>& cache = m_ComponentCache();
    for (T* found : Live(object)->GetComponents<T>()) {
        cache.push_back(found);
    }
    engine::Component* first = cache.empty() ? nullptr : cache.front();
    cache.clear();
    return dynamic_cast<T*>(first);
}

}  // namespace Tamber::Framework::Extension
