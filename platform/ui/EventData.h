// The event records of the toolkit's event system: the base record every event carries, the
// pointer record (position, movement, press, drag and hover state of one pointer), the axis
// record of navigation moves, and the raycast result that names what lies under a pointer.
// Records hold scene objects through handles, so an object destroyed during a gesture tests
// as missing instead of dangling.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"

namespace engine {

class BaseInputModule;
class BaseRaycaster;
class Camera;
class EventSystem;

// A handle to a scene object given by pointer (none for null).
Handle<SceneObject> HandleOf(SceneObject* object);

struct RaycastResult {
    Handle<SceneObject> gameObject;
    Handle<BaseRaycaster> module;
    float distance = 0.0f;
    float index = 0.0f;  // position in the raycaster's own result list
    int depth = 0;       // draw order inside the canvas; larger is on top
    int sortingLayer = 0;
    int sortingOrder = 0;
    Vector3 worldPosition;
    Vector3 worldNormal;
    Vector2 screenPosition;
    int displayIndex = 0;

    bool isValid() const;
    void Clear() { *this = RaycastResult(); }
    std::string ToString() const;
};

// Records made by the input modules are owned by shared pointers, so a handler can pass the
// record itself on (RecordOf) to code that may keep it beyond the event.
class BaseEventData : public std::enable_shared_from_this<BaseEventData> {
public:
    explicit BaseEventData(EventSystem* eventSystem);
    virtual ~BaseEventData() = default;

    // A handler marks the event as used so that later handlers can ignore it.
    bool used() const { return used_; }
    void Use() { used_ = true; }
    void Reset() { used_ = false; }

    EventSystem* eventSystem() const { return event_system_; }
    BaseInputModule* currentInputModule() const;
    // The event system's selected object; setting it selects through the event system.
    SceneObject* selectedObject() const;
    void set_selectedObject(SceneObject* object);

private:
    EventSystem* event_system_;
    bool used_ = false;
};

enum class MoveDirection { Left = 0, Up = 1, Right = 2, Down = 3, None = 4 };

class AxisEventData : public BaseEventData {
public:
    using BaseEventData::BaseEventData;

    Vector2 moveVector;
    MoveDirection moveDir = MoveDirection::None;
};

class PointerEventData : public BaseEventData {
public:
    enum class InputButton { Left = 0, Right = 1, Middle = 2 };
    enum class FramePressState {
        Pressed = 0,
        Released = 1,
        PressedAndReleased = 2,
        NotChanged = 3
    };

    // A record for the given event system (the current one when made by scripts).
    explicit PointerEventData(EventSystem* eventSystem);

    Handle<SceneObject> pointerEnter;     // the object the pointer is over
    Handle<SceneObject> rawPointerPress;  // what was under the pointer at the press
    Handle<SceneObject> pointerDrag;      // the object receiving the drag
    Handle<SceneObject> pointerClick;     // the object that received the click
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    std::vector<Handle<SceneObject>> hovered;  // every object the pointer is inside

    bool eligibleForClick = false;
    int pointerId = -1;  // mouse: -1 left, -2 right, -3 middle; touches: finger id
    Vector2 position;
    Vector2 delta;
    Vector2 pressPosition;
    float clickTime = 0.0f;  // unscaled time of the last press
    int clickCount = 0;
    Vector2 scrollDelta;
    bool useDragThreshold = true;
    bool dragging = false;
    InputButton button = InputButton::Left;

    // The object that received the press; setting it keeps the previous one as lastPress.
    SceneObject* pointerPress() const { return pointer_press_.get(); }
    void set_pointerPress(SceneObject* object);
    SceneObject* lastPress() const { return last_press_.get(); }

    bool IsPointerMoving() const { return delta.sqrMagnitude() > 0.0f; }
    bool IsScrolling() const { return scrollDelta.sqrMagnitude() > 0.0f; }
    // The camera of the raycaster that found the current / the pressed object.
    Camera* enterEventCamera() const;
    Camera* pressEventCamera() const;

    std::string ToString() const;

private:
    Handle<SceneObject> pointer_press_;
    Handle<SceneObject> last_press_;
};

// The record as a shared pointer: the record itself when a shared pointer owns it, otherwise
// (a record on a caller's stack) a copy that the receiver may keep.
template <class T>
std::shared_ptr<T> RecordOf(T& record) {
    if (auto owner = record.weak_from_this().lock()) {
        return std::shared_ptr<T>(owner, &record);
    }
    return std::make_shared<T>(record);
}

}  // namespace engine
