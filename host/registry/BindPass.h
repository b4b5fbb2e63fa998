// The registry pass as data: one row per step, walked in order by LuaBinder::Bind. Rows hold the
// registration functions and constructors themselves, so the walk looks nothing up by name;
// a new binding is one more row in its table's block.
#pragma once

#include <lua.hpp>
#include <span>

#include "platform/lua/BoundType.h"

namespace engine {
class LuaState;
}

struct BindStep {
    enum class Kind { OpenModule, CloseModule, Register, Constructor, BeginPreload, Preload,
                      EndPreload };
    Kind kind;
    const char* name = nullptr;  // module, constructor or dotted class name; none: the globals
    void (*reg)(engine::LuaState&) = nullptr;
    lua_CFunction function = nullptr;  // constructor or opener
    engine::BoundType& (*type)() = nullptr;
};

std::span<const BindStep> BindPass();
