// The script host as the entry component reaches it: load and prepare the script state (chain
// steps 7 and 8), start the scripts, call global script functions (dropped until the game is
// loaded), close. The program binds these to the script host; until it does, the two chain steps
// continue at once and the rest does nothing, so start-up still runs its whole road.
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

    // The binding in use; starts as the continue-at-once one.
    static GameMainScriptHost& Current();
    static GameMainScriptHost ContinueAtOnce();
};
