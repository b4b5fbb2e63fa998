/*
 * Fills the hook table with functions that carry calls and values between the account SDK managers
 * and the script host. Arguments pass through ToArgs and answers come back through FromValue,
 * since the two sides have their own variant types. Each script hook asks for the host when it
 * runs, so installing does not need one to exist yet.
 */
#include "host/sdk/hosthooks/SdkHostHooksInstall.h"

#include "host/patch/version/NetConst.h"
#include "host/sdk/account/SdkHost.h"
#include "host/shell/scripthost/LuaScriptMgr.h"

namespace {

// An empty list becomes nullopt, not an empty vector, so the host gets no argument list at all.
LuaScriptMgr::Args ToArgs(const std::vector<SdkHostHooks::Value>& values) {
    if (values.empty()) {
        return std::nullopt;
    }
    std::vector<LuaScriptMgr::Value> args;
    args.reserve(values.size());
    for (const SdkHostHooks::Value& value : values) {
        args.push_back(std::visit([](const auto& v) -> LuaScriptMgr::Value { return v; }, value));
    }
    return args;
}

SdkHostHooks::Value FromValue(const LuaScriptMgr::Value& value) {
    return std::visit(
        [](const auto& v) -> SdkHostHooks::Value {
            using V = std::decay_t<decltype(v)>;
            // An alternative not listed here turns into monostate silently, so a new answer type
            // has to be added to this list too.
            if constexpr (std::is_same_v<V, std::monostate> || std::is_same_v<V, bool> ||
                          std::is_same_v<V, double> || std::is_same_v<V, std::string> ||
                          std::is_same_v<V, std::shared_ptr<engine::Object>>) {
                return v;
            } else {
                return std::monostate{};  // tables and functions are no answer the managers read
            }
        },
        value);
}

}  // namespace

void InstallSdkHostHooks() {
    SdkHostHooks& hooks = SdkHostHooks::Current();
    hooks.callFunction = [](const std::string& name, const std::vector<SdkHostHooks::Value>& args) {
        if (LuaScriptMgr* host = LuaScriptMgr::Inst()) {
            host->CallFunction(name, ToArgs(args));
        }
    };
    hooks.invokeFunction = [](const std::string& name) -> SdkHostHooks::Value {
        LuaScriptMgr* host = LuaScriptMgr::Inst();
        return host != nullptr ? FromValue(host->InvokeFunction(name)) : SdkHostHooks::Value{};
    };
    hooks.gameLoaded = [] {
        LuaScriptMgr* host = LuaScriptMgr::Inst();
        return host != nullptr && host->gameLoaded;
    };
    hooks.getwayType = [] { return NetConst::getwayType(); };
}

// Replaces the whole object, so hooks set by other code go too.
void ClearSdkHostHooks() {
    SdkHostHooks::Current() = SdkHostHooks{};
}
