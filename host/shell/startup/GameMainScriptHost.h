// The script host as the entry component reaches it: load and prepare the script state (chain
// steps 7 and 8), start the scripts, call global script functions (dropped until the game is
// loaded), close. The program uses the script host component of the start scene; tests put a
// recorder in its place.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/core/Callback.h"

struct GameMainScriptHost {
    std::function<void(engine::Callback<void()> next)> Load;
    std::function<void(engine::Callback<void()> next)> Init;
    std::function<void()> StartLua;
    // A global script function with no argument, or with one boolean.
    std::function<void(const std::string& name, std::optional<bool> argument)> CallFunction;
    std::function<void()> Close;

    // The binding in use; starts as OfLuaScriptMgr().
    static GameMainScriptHost& Current();
    // Through LuaScriptMgr's instance. Load, Init and StartLua throw NullReferenceError when the
    // start scene has no script host; CallFunction and Close then do nothing.
    static GameMainScriptHost OfLuaScriptMgr();
};
