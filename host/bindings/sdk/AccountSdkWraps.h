// The script bindings of the account SDK managers and their records: the maker's manager with
// its product, bind-information, user-event and deep-link records, the mainland publisher's
// manager, the US edition's manager and the login-kind enum. Each Register fills the table open
// when it is called.
#pragma once

#include "platform/lua/LuaState.h"

// table: (global)
struct LoginTypeWrap {
    static void Register(engine::LuaState& state);
};
struct DramselSdkMgrWrap {
    static void Register(engine::LuaState& state);
};
struct DramSelSdkProductWrap {
    static void Register(engine::LuaState& state);
};
struct DramselSdkUserBindInfoWrap {
    static void Register(engine::LuaState& state);
};
struct DramselUserEventWrap {
    static void Register(engine::LuaState& state);
};
struct DramselSdkDeepLinkWrap {
    static void Register(engine::LuaState& state);
};
struct VorrentaSdkMgrWrap {
    static void Register(engine::LuaState& state);
};
struct HeskUSSdkMgrWrap {
    static void Register(engine::LuaState& state);
};
