// The script host's calls into the state: host values pushed by their run-time type, a first
// result read back as a host value, and the trailer-chunk run.
#pragma once

#include <cstdint>
#include <vector>

#include "host/shell/scripthost/LuaScriptMgr.h"

namespace scripthost_values {

enum class Spread {
    UpTo9,  // 1 to 9 values as separate arguments, 10 or more as one array argument
    All,    // every value as a separate argument
};

// Calls `function` in a protected call with the traceback handler and restores the stack; a
// failure throws engine::LuaException (message and traceback). The first result when asked for.
LuaScriptMgr::Value Call(engine::LuaState& state, engine::LuaFunction& function,
                         const LuaScriptMgr::Args& args, Spread spread, bool wantResult);
// table[name](table), when that field is a function.
void CallMember(engine::LuaState& state, engine::LuaTable& table, const char* name);

}  // namespace scripthost_values
