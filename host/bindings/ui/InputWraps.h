// The script bindings of the widget library's input components: joystick, slide surface, swipe,
// the pinch zooms, drag-to-turn, tilt and the model click area. Each Register fills the table
// open when it is called.
#pragma once

#include "platform/lua/LuaState.h"

// table: (global)
struct StickControllerWrap {
    static void Register(engine::LuaState& state);
};
struct SlideControllerWrap {
    static void Register(engine::LuaState& state);
};
struct HorizontalSlipWrap {
    static void Register(engine::LuaState& state);
};
struct PinchZoomWrap {
    static void Register(engine::LuaState& state);
};
struct MultiTouchZoomWrap {
    static void Register(engine::LuaState& state);
};
struct ZoomWrap {
    static void Register(engine::LuaState& state);
};
struct SmoothRotateObjectWrap {
    static void Register(engine::LuaState& state);
};
struct GravitySensorWrap {
    static void Register(engine::LuaState& state);
};
struct ModelDragWrap {
    static void Register(engine::LuaState& state);
};
