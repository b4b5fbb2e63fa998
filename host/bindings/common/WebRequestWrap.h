// The platform's web request as the scripts see it (a group's hash-list request).
#pragma once

#include "platform/lua/LuaState.h"

// table: engine
struct engine_WebRequestWrap {
    static void Register(engine::LuaState& state);
};
