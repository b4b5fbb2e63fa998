// The screen shooter's script table.
#pragma once

#include "platform/lua/LuaState.h"

// table: global
struct ScreenShooterWrap {
    static void Register(engine::LuaState& state);
};
