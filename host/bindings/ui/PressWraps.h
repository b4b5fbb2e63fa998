// The script bindings of the press triggers and their event classes. Each Register fills the
// table open when it is called.
#pragma once

#include "platform/lua/LuaState.h"

// table: (global)
struct UIEventTriggerWrap {
    static void Register(engine::LuaState& state);
};
struct UIPullToRefreshTriggerWrap {
    static void Register(engine::LuaState& state);
};
struct UILongPressTriggerWrap {
    static void Register(engine::LuaState& state);
};
struct LongPressTriggerWrap {
    static void Register(engine::LuaState& state);
};
// table: UIEventTrigger
struct UIEventTrigger_UICustomEventWrap {
    static void Register(engine::LuaState& state);
};
// table: UIPullToRefreshTrigger
struct UIPullToRefreshTrigger_PullEventWrap {
    static void Register(engine::LuaState& state);
};
// table: UILongPressTrigger
struct UILongPressTrigger_LongPressProgressEventWrap {
    static void Register(engine::LuaState& state);
};
