// The script bindings of the panel adapter, the painting scaler and the blur components. Each
// Register fills the table open when it is called.
#pragma once

#include "platform/lua/LuaState.h"

// table: (global)
struct NotchAdaptWrap {
    static void Register(engine::LuaState& state);
};
struct PaintingScalerWrap {
    static void Register(engine::LuaState& state);
};
struct BaseUIBlurWrap {
    static void Register(engine::LuaState& state);
};
struct UIPartialBlurWrap {
    static void Register(engine::LuaState& state);
};
// table: StandardAssets.ImageEffects
struct StandardAssets_ImageEffects_BlurOptimizedWrap {
    static void Register(engine::LuaState& state);
};
