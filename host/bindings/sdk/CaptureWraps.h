// The script bindings of screen capture, camera preview and texture encoding, and of the
// codec's EXR options enum of the platform. Each Register fills the table open when it is called.
#pragma once

#include "platform/lua/LuaState.h"

// table: (global)
struct WebCamWrap {
    static void Register(engine::LuaState& state);
};
struct Tex2DExtensionWrap {
    static void Register(engine::LuaState& state);
};
// table: DRTool
struct DRTool_DRScreenShoterWrap {
    static void Register(engine::LuaState& state);
};
// table: engine
struct engine_ExrOptionsWrap {
    static void Register(engine::LuaState& state);
};
