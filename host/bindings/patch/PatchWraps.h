// The script bindings of the bundle update system: the file checker and its preference, the
// download states, the group helpers, the concurrent downloader's list record, the hot-update
// module facade and the hash utilities.
#pragma once

#include "platform/lua/LuaState.h"

// table: (global)
struct HashUtilWrap {
    static void Register(engine::LuaState& state);
};

// table: Velmorant.DownloadTool
struct Velmorant_DownloadTool_DownloadListInfoWrap {
    static void Register(engine::LuaState& state);
};

// table: Velmorant.HotfixDllTool
struct Velmorant_HotfixDllTool_HotfixDllHelperWrap {
    static void Register(engine::LuaState& state);
};

// table: DramSel.CarvoskRuntime
struct DramSel_CarvoskRuntime_CarvoskUpdateInfoWrap {
    static void Register(engine::LuaState& state);
};
struct DramSel_CarvoskRuntime_DMFileCheckerWrap {
    static void Register(engine::LuaState& state);
};
struct DramSel_CarvoskRuntime_DownloadStateWrap {
    static void Register(engine::LuaState& state);
};
struct DramSel_CarvoskRuntime_GroupHelperWrap {
    static void Register(engine::LuaState& state);
};
struct DramSel_CarvoskRuntime_GroupMainHelperWrap {
    static void Register(engine::LuaState& state);
};
struct DramSel_CarvoskRuntime_GroupOtherHelperWrap {
    static void Register(engine::LuaState& state);
};

// table: DramSel.CarvoskRuntime.DMFileChecker
struct DramSel_CarvoskRuntime_DMFileChecker_PrefsWrap {
    static void Register(engine::LuaState& state);
};

// table: DramSel.CarvoskRuntime (the instance, the launch updater and the group managers; the
// group manager before its base)
struct DramSel_CarvoskRuntime_CarvoskWrap {
    static void Register(engine::LuaState& state);
};
struct DramSel_CarvoskRuntime_CarvoskUpdaterWrap {
    static void Register(engine::LuaState& state);
};
struct DramSel_CarvoskRuntime_DownloadMgrWrap {
    static void Register(engine::LuaState& state);
};
struct DramSel_CarvoskRuntime_DownloadMgrBaseWrap {
    static void Register(engine::LuaState& state);
};
