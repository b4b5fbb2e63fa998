// The class tables of the skeletal runtime's classes in middleware.skeleton: the skeleton data
// asset (a typed load's class), the component base, the world and UI skeleton components. The
// animation state is lazily opened (host/bindings/lazy).
#pragma once

#include "platform/lua/LuaState.h"

// table: middleware.skeleton
struct middleware_skeleton_SkeletonDataAssetWrap {
    static void Register(engine::LuaState& state);
};
struct middleware_skeleton_SkeletonRendererWrap {
    static void Register(engine::LuaState& state);
};
struct middleware_skeleton_SkeletonAnimationWrap {
    static void Register(engine::LuaState& state);
};
struct middleware_skeleton_SkeletonGraphicWrap {
    static void Register(engine::LuaState& state);
};
