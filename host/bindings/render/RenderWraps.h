// The script bindings of the render runtime's own classes and of the post-processing settings'
// parameter types of the platform. Each Register fills the table open when it is called.
#pragma once

#include "platform/lua/LuaState.h"

// table: engine
struct engine_VolumeComponentWrap {
    static void Register(engine::LuaState& state);
};
struct engine_VolumeParameterWrap {
    static void Register(engine::LuaState& state);
};
struct engine_BoolParameterWrap {
    static void Register(engine::LuaState& state);
};
struct engine_MinFloatParameterWrap {
    static void Register(engine::LuaState& state);
};
struct engine_ClampedFloatParameterWrap {
    static void Register(engine::LuaState& state);
};
// table: KVRS.Rendering
struct KVRS_Rendering_FloorTileRendererWrap {
    static void Register(engine::LuaState& state);
};
struct KVRS_Rendering_CustomDepthOfFieldWrap {
    static void Register(engine::LuaState& state);
};
struct KVRS_Rendering_TransformFilterWrap {
    static void Register(engine::LuaState& state);
};
struct KVRS_Rendering_DayNightCtrlWrap {
    static void Register(engine::LuaState& state);
};
// Class tables without members and without a published name (registered by type only), so
// the sets of DayNightCtrl.dayNightDatas and FloorTileRenderer.config reach scripts as typed
// objects that can be moved between fields. The texture set's goes in KVRS.Rendering, the
// set's in the table of DayNightCtrl.
struct KVRS_Rendering_FloorTileTextureConfigWrap {
    static void Register(engine::LuaState& state);
};
struct KVRS_Rendering_DayNightCtrl_DayNightDataWrap {
    static void Register(engine::LuaState& state);
};
// table: KVRS.Rendering.HotUpdate
struct KVRS_Rendering_HotUpdate_ScreenShooterPassWrap {
    static void Register(engine::LuaState& state);
};
