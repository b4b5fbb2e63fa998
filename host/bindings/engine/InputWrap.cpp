// engine.Input: touches, mouse, keys, axes and the accelerometer as the frame sees them; with
// engine.Touch (a value: every read is a copy) and its phases.
#include "host/bindings/engine/EngineWraps.h"
#include "platform/device/Input.h"
#include "platform/lua/LuaBinding.h"

using engine::Input;
using engine::Touch;
using engine::TouchPhase;

void engine_InputWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    // Everything is reached through the table, with no instance. All the properties name a getter
    // alone, so even multiTouchEnabled can be read but not switched by a script. The button, key
    // and axis queries are functions because they take an argument that says which one is meant.
    StaticLib(state, "Input")
        .Function<Fn<&Input::GetTouch>>("GetTouch")
        .Function<Fn<&Input::GetMouseButton>>("GetMouseButton")
        .Function<Fn<&Input::GetMouseButtonDown>>("GetMouseButtonDown")
        .Function<Fn<&Input::GetMouseButtonUp>>("GetMouseButtonUp")
        .Function<Fn<&Input::GetKey>>("GetKey")
        .Function<Fn<&Input::GetKeyDown>>("GetKeyDown")
        .Function<Fn<&Input::GetKeyUp>>("GetKeyUp")
        .Function<Fn<&Input::GetAxis>>("GetAxis")
        .Function<Fn<&Input::GetAxisRaw>>("GetAxisRaw")
        .Property<&Input::touchCount>("touchCount")
        .Property<&Input::touches>("touches")
        .Property<&Input::touchSupported>("touchSupported")
        .Property<&Input::multiTouchEnabled>("multiTouchEnabled")
        .Property<&Input::mousePosition>("mousePosition")
        .Property<&Input::anyKey>("anyKey")
        .Property<&Input::anyKeyDown>("anyKeyDown")
        .Property<&Input::acceleration>("acceleration")
        .End();
}

void engine_TouchWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    // The fields are bound as data members, so scripts can also write them. As a touch is a copy,
    // setting position on one changes that copy and leaves the input as it was. New takes no
    // arguments, so a touch made by a script is filled in field by field.
    Class<Touch>(state, "Touch")
        .New<Ctor<>>()
        .ToString()
        .Field<&Touch::fingerId>("fingerId")
        .Field<&Touch::position>("position")
        .Field<&Touch::rawPosition>("rawPosition")
        .Field<&Touch::deltaPosition>("deltaPosition")
        .Field<&Touch::deltaTime>("deltaTime")
        .Field<&Touch::tapCount>("tapCount")
        .Field<&Touch::phase>("phase")
        .End();
}

void engine_TouchPhaseWrap::Register(engine::LuaState& state) {
    // These are the names to compare a touch's phase with. Ended and Canceled are separate values,
    // so code that waits for a touch to finish has to test for both.
    engine::bind::Enum<TouchPhase>(state, "TouchPhase")
        .Value<TouchPhase::Began>("Began")
        .Value<TouchPhase::Moved>("Moved")
        .Value<TouchPhase::Stationary>("Stationary")
        .Value<TouchPhase::Ended>("Ended")
        .Value<TouchPhase::Canceled>("Canceled")
        .End();
}
