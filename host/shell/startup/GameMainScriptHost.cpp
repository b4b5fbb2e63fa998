/*
 * Binds the entry component's script calls to the LuaScriptMgr instance. Each lambda looks the
 * instance up when it is called, not when the binding is built, so the binding may be created
 * before a script host exists.
 */
#include "host/shell/startup/GameMainScriptHost.h"

#include "host/shell/scripthost/LuaScriptMgr.h"
#include "platform/core/Errors.h"

namespace {

LuaScriptMgr& Required() {
    LuaScriptMgr* host = LuaScriptMgr::Inst();
    if (host == nullptr) {
        throw engine::NullReferenceError("the start scene has no LuaScriptMgr");
    }
    return *host;
}

}  // namespace

GameMainScriptHost& GameMainScriptHost::Current() {
    // Built once, on the first call, and returned by reference, so an assignment through it
    // changes the binding for every later caller.
    static GameMainScriptHost current = OfLuaScriptMgr();
    return current;
}

GameMainScriptHost GameMainScriptHost::OfLuaScriptMgr() {
    GameMainScriptHost host;
    host.Load = [](engine::Callback<void()> next) { Required().Load([next] { next.Invoke(); }); };
    host.Init = [](engine::Callback<void()> next) { Required().Init([next] { next.Invoke(); }); };
    host.StartLua = [] { Required().StartLua(); };
    host.CallFunction = [](const std::string& name, std::optional<bool> argument) {
        if (LuaScriptMgr* scripts = LuaScriptMgr::Inst()) {
            LuaScriptMgr::Args args;
            // Tests presence, not the boolean: an argument of false still passes one value to the
            // script function.
            if (argument) {
                args = std::vector<LuaScriptMgr::Value>{LuaScriptMgr::Value(*argument)};
            }
            scripts->CallFunction(name, args);
        }
    };
    host.Close = [] {
        if (LuaScriptMgr* scripts = LuaScriptMgr::Inst()) {
            scripts->Close();
        }
    };
    return host;
}
