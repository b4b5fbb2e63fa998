// The script bindings of the animation-event and timeline-signal relays, the common signal, the
// camera-brain relay and the dolly path end points. Each Register fills the table open when it
// is called.
#pragma once

#include "platform/lua/LuaState.h"

// table: (global)
struct DftAniEventWrap {
    static void Register(engine::LuaState& state);
};
struct DftCommonSignalWrap {
    static void Register(engine::LuaState& state);
};
struct DftCommonSignalReceiverWrap {
    static void Register(engine::LuaState& state);
};
struct DollyEndPointListWrap {
    static void Register(engine::LuaState& state);
};
struct CameraBrainEventsHandlerWrap {
    static void Register(engine::LuaState& state);
};
