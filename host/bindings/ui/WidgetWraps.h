// The script bindings of the widget library's input components: the per-object pointer relay
// and the global touch and pinch watcher. Each Register fills the table open when it is called.
#pragma once

#include "platform/lua/LuaState.h"

// table: (global)
struct EventTriggerListenerWrap {
    static void Register(engine::LuaState& state);
};
struct GlobalClickEventMgrWrap {
    static void Register(engine::LuaState& state);
};
