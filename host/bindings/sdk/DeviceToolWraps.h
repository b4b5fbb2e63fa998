// The script bindings of the device-tool and download facades (table DRNormalTool), vibration
// and the runtime-permission receiver (global table). Each Register fills the table open when
// it is called.
#pragma once

#include "platform/lua/LuaState.h"

// table: DRNormalTool
struct DRNormalTool_BrightnessToolWrap {
    static void Register(engine::LuaState& state);
};
struct DRNormalTool_DownloadToolWrap {
    static void Register(engine::LuaState& state);
};
struct DRNormalTool_MediaToolWrap {
    static void Register(engine::LuaState& state);
};
struct DRNormalTool_NotificationToolWrap {
    static void Register(engine::LuaState& state);
};
struct DRNormalTool_OtherToolWrap {
    static void Register(engine::LuaState& state);
};
struct DRNormalTool_PermissionToolWrap {
    static void Register(engine::LuaState& state);
};
struct DRNormalTool_RecordToolWrap {
    static void Register(engine::LuaState& state);
};
struct DRNormalTool_WebViewToolWrap {
    static void Register(engine::LuaState& state);
};

// table: (global)
struct VibrateMgrWrap {
    static void Register(engine::LuaState& state);
};
struct PermissionMgrWrap {
    static void Register(engine::LuaState& state);
};
