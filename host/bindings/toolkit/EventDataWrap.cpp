/*
 * Publishes the UI event data that input handlers receive, together with the raycast result and
 * the two enums for pointer buttons and move directions. BaseEventData holds what the events
 * share, such as the used flag and the selected object; the pointer and axis tables name it as
 * their base and add their own members. Plain data is bound with Field, and values that the host
 * computes or guards are bound with Property.
 */
#include "host/bindings/toolkit/ToolkitWraps.h"

#include "platform/core/SceneObject.h"
#include "platform/lua/LuaBinding.h"
#include "platform/render/Camera.h"
#include "platform/ui/BaseInputModule.h"
#include "platform/ui/BaseRaycaster.h"
#include "platform/ui/EventData.h"
#include "platform/ui/EventSystem.h"

using namespace engine::bind;
using engine::AxisEventData;
using engine::BaseEventData;
using engine::MoveDirection;
using engine::PointerEventData;
using engine::RaycastResult;

void engine_BaseEventDataWrap::Register(engine::LuaState& state) {
    // The used flag has a getter and no setter, so a script marks an event through Use and cannot
    // assign the flag. selectedObject has a setter, so assigning it runs host code.
    Class<BaseEventData>(state, "BaseEventData")
        .Function<Fn<&BaseEventData::Use>>("Use")
        .Function<Fn<&BaseEventData::Reset>>("Reset")
        .New<Ctor<engine::EventSystem*>>()
        .ToString()
        .Property<&BaseEventData::used>("used")
        .Property<&BaseEventData::currentInputModule>("currentInputModule")
        .Property<&BaseEventData::selectedObject, &BaseEventData::set_selectedObject>(
            "selectedObject")
        .End();
}

void engine_PointerEventDataWrap::Register(engine::LuaState& state) {
    using P = PointerEventData;
    // pointerPress is a Property although its neighbours, rawPointerPress among them, are Fields:
    // assigning it must run set_pointerPress, and binding it as a Field would skip that step.
    // lastPress and the two cameras have getters only. New is given again here because the
    // constructor must build a PointerEventData and not the base class.
    Class<P, BaseEventData>(state, "PointerEventData")
        .Function<Fn<&P::IsPointerMoving>>("IsPointerMoving")
        .Function<Fn<&P::IsScrolling>>("IsScrolling")
        .New<Ctor<engine::EventSystem*>>()
        .ToString()
        .Field<&P::pointerEnter>("pointerEnter")
        .Field<&P::rawPointerPress>("rawPointerPress")
        .Field<&P::pointerDrag>("pointerDrag")
        .Field<&P::pointerClick>("pointerClick")
        .Field<&P::pointerCurrentRaycast>("pointerCurrentRaycast")
        .Field<&P::pointerPressRaycast>("pointerPressRaycast")
        .Field<&P::hovered>("hovered")
        .Field<&P::eligibleForClick>("eligibleForClick")
        .Field<&P::pointerId>("pointerId")
        .Field<&P::position>("position")
        .Field<&P::delta>("delta")
        .Field<&P::pressPosition>("pressPosition")
        .Field<&P::clickTime>("clickTime")
        .Field<&P::clickCount>("clickCount")
        .Field<&P::scrollDelta>("scrollDelta")
        .Field<&P::useDragThreshold>("useDragThreshold")
        .Field<&P::dragging>("dragging")
        .Field<&P::button>("button")
        .Property<&P::pointerPress, &P::set_pointerPress>("pointerPress")
        .Property<&P::lastPress>("lastPress")
        .Property<&P::enterEventCamera>("enterEventCamera")
        .Property<&P::pressEventCamera>("pressEventCamera")
        .End();
}

void engine_PointerEventData_InputButtonWrap::Register(engine::LuaState& state) {
    using InputButton = PointerEventData::InputButton;
    // The enum is nested in PointerEventData in C++, but its script name is the plain InputButton.
    Enum<InputButton>(state, "InputButton")
        .Value<InputButton::Left>("Left")
        .Value<InputButton::Right>("Right")
        .Value<InputButton::Middle>("Middle")
        .End();
}

void engine_AxisEventDataWrap::Register(engine::LuaState& state) {
    // Like the other event data, it is constructed from an event system, so a script needs one at
    // hand before it can make the event itself.
    Class<AxisEventData, BaseEventData>(state, "AxisEventData")
        .New<Ctor<engine::EventSystem*>>()
        .ToString()
        .Field<&AxisEventData::moveVector>("moveVector")
        .Field<&AxisEventData::moveDir>("moveDir")
        .End();
}

void engine_MoveDirectionWrap::Register(engine::LuaState& state) {
    // None is a value of its own, so a script checks for no movement by comparing with
    // MoveDirection.None and not with nil.
    Enum<MoveDirection>(state, "MoveDirection")
        .Value<MoveDirection::Left>("Left")
        .Value<MoveDirection::Up>("Up")
        .Value<MoveDirection::Right>("Right")
        .Value<MoveDirection::Down>("Down")
        .Value<MoveDirection::None>("None")
        .End();
}

// A raycast result is a value: the script's copy is its own.
void engine_RaycastResultWrap::Register(engine::LuaState& state) {
    // Because scripts work on a copy, changing a result read from an event leaves the event as it
    // was. To alter pointerCurrentRaycast, a script reads it, sets for example distance on the
    // copy, and assigns the copy back to the field. The hit object is called gameObject here,
    // while Collision2D publishes its object as sceneObject. isValid has no setter.
    Class<RaycastResult>(state, "RaycastResult")
        .Function<Fn<&RaycastResult::Clear>>("Clear")
        .New<Ctor<>>()
        .ToString()
        .Field<&RaycastResult::gameObject>("gameObject")
        .Field<&RaycastResult::module>("module")
        .Field<&RaycastResult::distance>("distance")
        .Field<&RaycastResult::index>("index")
        .Field<&RaycastResult::depth>("depth")
        .Field<&RaycastResult::sortingLayer>("sortingLayer")
        .Field<&RaycastResult::sortingOrder>("sortingOrder")
        .Field<&RaycastResult::worldPosition>("worldPosition")
        .Field<&RaycastResult::worldNormal>("worldNormal")
        .Field<&RaycastResult::screenPosition>("screenPosition")
        .Field<&RaycastResult::displayIndex>("displayIndex")
        .Property<&RaycastResult::isValid>("isValid")
        .End();
}
