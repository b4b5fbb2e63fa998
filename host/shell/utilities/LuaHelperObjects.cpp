// Scene-object, transform, rect and toggle functions of LuaHelper.
#include "host/shell/utilities/ComponentUtility.h"
#include "host/shell/utilities/LuaHelper.h"
#include "host/shell/utilities/UtilityTexts.h"
#include "host/ui/EventTriggerListener.h"
#include "host/ui/ScreenPoints.h"
#include "platform/core/Component.h"
#include "platform/core/Errors.h"
#include "platform/core/Log.h"
#include "platform/core/Quaternion.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/ui/EventData.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RectTransformUtility.h"

using engine::SceneObject;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;

namespace {

// Gate for the pointers that scripts hand in: null and already destroyed objects both end in
// NullReferenceError. The null test comes first because IsDestroyed is called through the pointer.
// The argument is returned, so callers can chain on it, as in Require(child)->transform().
template <class T>
T* Require(T* argument) {
    if (argument == nullptr || argument->IsDestroyed()) {
        throw engine::NullReferenceError();
    }
    return argument;
}

// A scene object, or the object a component sits on.
SceneObject* ObjectOf(engine::Object* objectOrComponent) {
    Require(objectOrComponent);
    if (auto* object = dynamic_cast<SceneObject*>(objectOrComponent)) {
        return object;
    }
    if (auto* component = dynamic_cast<engine::Component*>(objectOrComponent)) {
        // The component can be alive while its scene object is null or destroyed, so the owner
        // goes through the same check before it is handed on.
        return Require(component->sceneObject());
    }
    // A live object that is neither a scene object nor a component raises the same error as a null
    // one.
    throw engine::NullReferenceError();
}

}  // namespace

std::shared_ptr<engine::Toggle::ToggleEvent> LuaHelper::EmptyEvent =
    std::make_shared<engine::Toggle::ToggleEvent>();

// The component type arrives as text because scripts have no C++ type to pass. ObjectOf lets them
// start from the scene object or from one of its components.
engine::Component* LuaHelper::GetOrAddComponentForLua(engine::Object* objectOrComponent,
                                                      std::string_view componentType) {
    return ComponentUtility::GetAddComponent(ObjectOf(objectOrComponent), componentType);
}

void LuaHelper::SetActiveForLua(engine::Object* objectOrComponent, bool active) {
    ObjectOf(objectOrComponent)->SetActive(active);
}

// A null parent is legal here and is passed on as the new parent, while a destroyed one still
// throws in ObjectOf. SetGOParentGO and SetGOParentTF throw on both.
void LuaHelper::SetParentForLua(engine::Object* child, engine::Object* parent, bool keepPos) {
    Transform* childTransform = ObjectOf(child)->transform();
    Transform* parentTransform = parent == nullptr ? nullptr : ObjectOf(parent)->transform();
    childTransform->SetParent(parentTransform, keepPos);
}

void LuaHelper::SetGOParentGO(SceneObject* child, SceneObject* parent, bool keepPos) {
    Require(child)->transform()->SetParent(Require(parent)->transform(), keepPos);
}

void LuaHelper::SetGOParentTF(SceneObject* child, Transform* parent, bool keepPos) {
    Require(child)->transform()->SetParent(Require(parent), keepPos);
}

// The copy does not keep the original's placement: position and rotation are overwritten with the
// origin and the identity, while scale is left as instantiated.
SceneObject* LuaHelper::CloneOb(SceneObject* original) {
    std::shared_ptr<SceneObject> clone = SceneObject::Instantiate(*Require(original));
    clone->transform()->SetPositionAndRotation(Vector3(0.0f, 0.0f, 0.0f),
                                               engine::Quaternion::identity);
    return clone.get();
}

// Both objects are checked before their transforms are read; CopyTransformInfoTF then checks the
// transforms themselves.
void LuaHelper::CopyTransformInfoGO(SceneObject* target, SceneObject* source) {
    CopyTransformInfoTF(Require(target)->transform(), Require(source)->transform());
}

// The target becomes a sibling of the source, at the same local position and with the same
// rotation. Scale is not copied, so the two can still differ in size.
void LuaHelper::CopyTransformInfoTF(Transform* target, Transform* source) {
    Require(target);
    Require(source);
    // Reparenting comes first because the values set below depend on the parent: the local
    // position is measured from it, and a world rotation set earlier could change with the move.
    target->SetParent(source->parent(), false);
    target->set_localPosition(source->localPosition());
    target->set_rotation(source->rotation());
}

void LuaHelper::SetTransformPos(Transform* transform, float x, float y, float z) {
    Require(transform)->set_position(Vector3(x, y, z));
}

// Measured from the parent, where SetTransformPos sets the world position. The two angle setters
// below differ in the same way.
void LuaHelper::SetTransformLocalPos(Transform* transform, float x, float y, float z) {
    Require(transform)->set_localPosition(Vector3(x, y, z));
}

void LuaHelper::SetTransformAngle(Transform* transform, float x, float y, float z) {
    Require(transform)->set_eulerAngles(Vector3(x, y, z));
}

void LuaHelper::SetTransformLocalAngle(Transform* transform, float x, float y, float z) {
    Require(transform)->set_localEulerAngles(Vector3(x, y, z));
}

// Moves relative to the current local position: from (1, 2, 3), a delta of (0, 1, 0) gives (1, 3,
// 3). The result is read back from the transform, so the script gets what the transform now
// reports.
Vector3 LuaHelper::UpdateTFLocalPos(Transform* transform, const Vector3& delta) {
    Require(transform);
    transform->set_localPosition(transform->localPosition() + delta);
    return transform->localPosition();
}

// Resets the local values and leaves the parent alone, so the object ends up on its parent's
// origin, not necessarily on the world's.
void LuaHelper::ResetTF(Transform* transform) {
    Require(transform);
    transform->set_localScale(Vector3(1.0f, 1.0f, 1.0f));
    transform->set_localPosition(Vector3(0.0f, 0.0f, 0.0f));
    transform->set_localEulerAngles(Vector3(0.0f, 0.0f, 0.0f));
}

void LuaHelper::SetTFChildActive(Transform* transform, std::string_view childPath, bool active) {
    Transform* child = Require(transform)->Find(childPath);
    // A path that finds nothing is an error that names the path, so a renamed child shows up in
    // the message instead of being skipped silently.
    if (child == nullptr) {
        throw engine::NullReferenceError(utility_texts::kNoChild + std::string(childPath));
    }
    Require(child->sceneObject())->SetActive(active);
}

std::array<Vector3, 4> LuaHelper::GetWorldCorners(engine::RectTransform* rect) {
    return Require(rect)->GetWorldCorners();
}

Vector2 LuaHelper::ScreenToLocal(engine::RectTransform* rect, const Vector2& screenPoint,
                                 engine::Camera* camera) {
    return ui_points::ScreenToLocal(rect, screenPoint, camera);
}

Vector2 LuaHelper::ScreenToWorld(engine::RectTransform* rect, const Vector2& screenPoint,
                                 engine::Camera* camera) {
    Vector3 world;
    // A failed projection gives (0, 0), which a caller cannot tell from a real hit at that point.
    // On success the z coordinate is dropped.
    if (!engine::RectTransformUtility::ScreenPointToWorldPointInRectangle(
            *Require(rect), screenPoint, camera, world)) {
        return Vector2(0.0f, 0.0f);
    }
    return Vector2(world.x, world.y);
}

// Swaps the toggle's event for EmptyEvent, sets the value, and lets Restore put the real event
// back on leaving the function. The toggle's own listeners therefore do not hear of the change.
void LuaHelper::ChangeToggleValueWithoutNotify(engine::Toggle* toggle, bool value) {
    Require(toggle);
    engine::Log::Info(toggle->name() + " (Toggle)");
    // The static can be reset to null from elsewhere, so it is rebuilt on demand before it is
    // used.
    if (!EmptyEvent) {
        EmptyEvent = std::make_shared<engine::Toggle::ToggleEvent>();
    }
    std::shared_ptr<engine::Toggle::ToggleEvent> kept = toggle->onValueChanged();
    // Put back even when a listener of the stand-in event throws.
    struct Restore {
        engine::Toggle* toggle;
        std::shared_ptr<engine::Toggle::ToggleEvent> event;
        ~Restore() { toggle->set_onValueChanged(event); }
    } restore{toggle, kept};
    // The swap happens after Restore exists, so an exception from here on still brings the real
    // event back.
    toggle->set_onValueChanged(EmptyEvent);
    toggle->set_isOn(value);
}

// Calls the listener's end-drag handler directly, with fresh event data tied to the current event
// system. No pointer position or dragged object is filled in here, so handlers should not count on
// them.
void LuaHelper::triggerEndDrag(EventTriggerListener* listener) {
    Require(listener);
    engine::PointerEventData eventData(engine::EventSystem::current());
    listener->OnEndDrag(eventData);
}
