/*
 * Provides a default script host whose loading steps go straight on to their continuation, and one
 * shared binding that callers can replace through Current's reference.
 */
#include "host/shell/GameMainScriptHost.h"

GameMainScriptHost& GameMainScriptHost::Current() {
    static GameMainScriptHost current = ContinueAtOnce();
    return current;
}

GameMainScriptHost GameMainScriptHost::ContinueAtOnce() {
    GameMainScriptHost host;
    // Each function is set, since calling an empty std::function throws.
    host.Load = [](engine::Callback<void()> next) { next.Invoke(); };
    host.Init = [](engine::Callback<void()> next) { next.Invoke(); };
    host.StartLua = [] {};
    host.CallFunction = [](const std::string&, std::optional<bool>) {};
    host.Close = [] {};
    return host;
}
