/*
 * Forwards short static calls to the engine after checking the object with Live, which throws
 * NullReferenceError for a missing or destroyed one before anything is changed. A dead parent
 * given to Reset is the exception: it is ignored. Nothing is kept between calls apart from the
 * component list, which is emptied before a lookup returns. The creating calls build on each
 * other, ForceFind falling back to AddChild and AddChild using Reset, and both screen raycasts get
 * their ray from Screen2DPointToRay.
 */
#include "host/present/shortcuts/SceneObjectExtension.h"

#include <cmath>
#include <algorithm>
#include <limits>

#include "platform/assets/LayerNames.h"
#include "platform/core/Errors.h"

namespace Tamber::Framework::Extension {

using engine::Vector3;

// Built on the first call and shared with the template overload of GetComponentNoAlloc.
std::vector<engine::Component*>& SceneObjectExtension::m_ComponentCache() {
    static std::vector<engine::Component*> cache;
    return cache;
}

void SceneObjectExtension::ThrowMissing() {
    throw engine::NullReferenceError();
}

engine::Component* SceneObjectExtension::GetComponentNoAlloc(engine::SceneObject* object,
                                                             std::string_view type) {
    std::vector<engine::Component*>& cache = m_ComponentCache();
    for (const auto& component : Live(object)->components()) {
        // Names are compared exactly, so a component whose class merely derives from the wanted
        // type does not match under its own name.
        if (!component->IsDestroyed() && component->typeName() == type) {
            cache.push_back(component.get());
        }
    }
    // Has to be read before the list is emptied. Clearing leaves the capacity in place, so later
    // lookups can reuse the storage.
    engine::Component* first = cache.empty() ? nullptr : cache.front();
    // Cleared with its slots, so that no component stays referenced from the shared list.
    cache.clear();
    return first;
}

engine::Component* SceneObjectExtension::PickComponent(engine::SceneObject* object,
                                                       std::string_view type, bool isCreate) {
    engine::Component* found = Live(object)->GetComponent(type);
    // With isCreate false a missing component is a normal answer, null, and the object stays
    // unchanged.
    if (found != nullptr || !isCreate) {
        return found;
    }
    return object->AddComponent(type);
}

engine::Component* SceneObjectExtension::TryGetComponent(engine::SceneObject* object,
                                                         std::string_view type) {
    return Live(object)->GetComponent(type);
}

void SceneObjectExtension::ActiveTrans(engine::SceneObject* object, bool isActive) {
    // The own flag is compared, not the state in the hierarchy: an object switched on below an
    // inactive parent is left alone when isActive is true.
    if (Live(object)->activeSelf() != isActive) {
        object->SetActive(isActive);
    }
}

namespace {

void SetLayerBelow(engine::SceneObject& object, int layer) {
    for (const auto& child : object.children()) {
        // An inactive child ends the descent, as nothing below it can be active in the hierarchy.
        // For the same reason an inactive starting object is the sole one to get the layer.
        if (child->activeInHierarchy()) {
            child->set_layer(layer);
            SetLayerBelow(*child, layer);
        }
    }
}

}  // namespace

void SceneObjectExtension::SetLayerWithChildren(engine::SceneObject* object, int layer) {
    Live(object)->set_layer(layer);
    SetLayerBelow(*object, layer);
}

engine::Transform* SceneObjectExtension::ForceFind(engine::Transform* transform,
                                                   std::string_view name) {
    if (engine::Transform* found = Live(transform)->Find(name)) {
        return found;
    }
    return AddChild(transform, name);
}

engine::Transform* SceneObjectExtension::AddChild(engine::Transform* transform,
                                                  std::string_view name) {
    // Checked before the object is created: Reset ignores a parent that is not alive, so without
    // this line the new object would be left without one.
    Live(transform);
    std::shared_ptr<engine::SceneObject> child = engine::SceneObject::Create(std::string(name));
    Reset(child->transform(), transform, false);
    return child->transform();
}

void SceneObjectExtension::Reset(engine::Transform* transform, engine::Transform* parent,
                                 bool isResetScale) {
    Live(transform);
    if (engine::Object::IsAlive(parent)) {
        // Parenting must come before the local values are set. With a parent at (5, 0, 0) the
        // object ends at the parent's position; zeroed first, it would stay at the world origin
        // with the local position (-5, 0, 0).
        transform->SetParent(parent, true);
    }
    transform->set_localPosition(Vector3(0.0f, 0.0f, 0.0f));
    transform->set_localEulerAngles(Vector3(0.0f, 0.0f, 0.0f));
    if (isResetScale) {
        transform->set_localScale(Vector3(1.0f, 1.0f, 1.0f));
    }
}

bool SceneObjectExtension::Raycast(engine::Transform* transform, const engine::Ray& ray,
                                   float& enter) {
    Vector3 n = Live(transform)->up();
    const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    // An up vector too short to normalise becomes zero, which makes denom 0 and ends in the
    // parallel case below.
    n = length > 1e-5f ? Vector3(n.x / length, n.y / length, n.z / length) : Vector3::zero;
    const Vector3 p = transform->position();
    const Vector3 dir = ray.direction;
    const Vector3 origin = ray.origin;
    const float denom = n.x * dir.x + n.y * dir.y + n.z * dir.z;
    // The engine's approximate-equality test against 0.
    const float bound = std::max(1e-6f * std::fabs(denom),
                                 8.0f * std::numeric_limits<float>::denorm_min());
    // The first term of the bound is a millionth of denom and cannot exceed it, so the test holds
    // for 0 and values a few smallest floats away. It keeps a zero divisor out of the division
    // below.
    if (std::fabs(denom) < bound) {
        enter = 0.0f;
        return false;
    }
    const float np = n.x * p.x + n.y * p.y + n.z * p.z;
    const float no = n.x * origin.x + n.y * origin.y + n.z * origin.z;
    // A point on the ray is origin + enter * dir, and putting it into the plane's equation gives
    // this quotient. From (0, 10, 0) straight down onto a plane at height 0 that faces up, np is
    // 0, no is 10 and denom is -1, so enter is 10; straight up it is -10.
    enter = (np - no) / denom;
    // An origin on the plane gives 0 and counts as a miss.
    return enter > 0.0f;
}

void SceneObjectExtension::GetPosition(engine::Transform* transform, float& x, float& y,
                                       float& z) {
    // When Live throws, the output arguments keep their old values; the other getters behave the
    // same way.
    const Vector3 v = Live(transform)->position();
    x = v.x, y = v.y, z = v.z;
}

void SceneObjectExtension::SetPosition(engine::Transform* transform, float x, float y, float z) {
    Live(transform)->set_position(Vector3(x, y, z));
}

void SceneObjectExtension::GetLocalPosition(engine::Transform* transform, float& x, float& y,
                                            float& z) {
    const Vector3 v = Live(transform)->localPosition();
    x = v.x, y = v.y, z = v.z;
}

void SceneObjectExtension::SetLocalPosition(engine::Transform* transform, float x, float y,
                                            float z) {
    Live(transform)->set_localPosition(Vector3(x, y, z));
}

void SceneObjectExtension::GetEulerAngles(engine::Transform* transform, float& x, float& y,
                                          float& z) {
    const Vector3 v = Live(transform)->eulerAngles();
    x = v.x, y = v.y, z = v.z;
}

void SceneObjectExtension::SetEulerAngles(engine::Transform* transform, float x, float y,
                                          float z) {
    Live(transform)->set_eulerAngles(Vector3(x, y, z));
}

void SceneObjectExtension::GetLocalEulerAngles(engine::Transform* transform, float& x, float& y,
                                               float& z) {
    const Vector3 v = Live(transform)->localEulerAngles();
    x = v.x, y = v.y, z = v.z;
}

void SceneObjectExtension::SetLocalEulerAngles(engine::Transform* transform, float x, float y,
                                               float z) {
    Live(transform)->set_localEulerAngles(Vector3(x, y, z));
}

// Reads the local scale, whereas GetPosition and GetEulerAngles read world values.
void SceneObjectExtension::GetScale(engine::Transform* transform, float& x, float& y, float& z) {
    const Vector3 v = Live(transform)->localScale();
    x = v.x, y = v.y, z = v.z;
}

void SceneObjectExtension::SetScale(engine::Transform* transform, float x, float y, float z) {
    Live(transform)->set_localScale(Vector3(x, y, z));
}

float SceneObjectExtension::Distance(engine::Transform* transform, engine::Transform* target) {
    return Vector3::Distance(Live(transform)->position(), Live(target)->position());
}

void SceneObjectExtension::GetAnchoredPosition(engine::RectTransform* rect, float& x, float& y) {
    const engine::Vector2 v = Live(rect)->anchoredPosition();
    x = v.x, y = v.y;
}

void SceneObjectExtension::SetAnchoredPosition(engine::RectTransform* rect, float x, float y) {
    Live(rect)->set_anchoredPosition(engine::Vector2(x, y));
}

void SceneObjectExtension::SetUISize(engine::RectTransform* rect, float sizeX, float sizeY) {
    Live(rect)->set_sizeDelta(engine::Vector2(sizeX, sizeY));
}

void SceneObjectExtension::SingleLayerTrans(engine::Camera* camera, int layerID, bool isShow) {
    // The AND keeps the shift within 0 to 31, where it is defined: layer 33 acts on bit 1 and -1
    // on bit 31.
    const uint32_t bit = 1u << (static_cast<uint32_t>(layerID) & 31u);
    const uint32_t mask = static_cast<uint32_t>(Live(camera)->cullingMask());
    // With a mask of 5, showing layer 1 gives 7 and hiding layer 2 gives 1; the other bits are
    // kept.
    camera->set_cullingMask(static_cast<int32_t>(isShow ? (mask | bit) : (mask & ~bit)));
}

bool SceneObjectExtension::ScreenPointToRaycast(engine::Camera* camera,
                                                const engine::Vector3& screenPos,
                                                engine::RaycastHit& hit) {
    // A dead camera throws while the ray is made, before the physics query starts.
    return engine::Physics::Raycast(Screen2DPointToRay(camera, screenPos), hit,
                                    engine::Physics::kInfinity, kDefaultRaycastLayers);
}

bool SceneObjectExtension::ScreenRaycastByLayer(engine::Camera* camera,
                                                const engine::Vector3& screenPos,
                                                std::string_view layerName,
                                                engine::RaycastHit& hit) {
    const int layer = engine::LayerNames::NameToLayer(layerName);
    // Layer 8, for example, gives the mask 256.
    const uint32_t bit = 1u << (static_cast<uint32_t>(layer) & 31u);
    return engine::Physics::Raycast(Screen2DPointToRay(camera, screenPos), hit, 9999.0f,
                                    static_cast<int32_t>(bit));
}

engine::Ray SceneObjectExtension::Screen2DPointToRay(engine::Camera* camera,
                                                     const engine::Vector3& screenPos) {
    // The depth is replaced by 0, so points that differ just in z give the same ray.
    return Live(camera)->ScreenPointToRay(Vector3(screenPos.x, screenPos.y, 0.0f));
}

}  // namespace Tamber::Framework::Extension
