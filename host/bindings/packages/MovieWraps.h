// The movie runtime's script tables in middleware.media: the frame-drop setting, the movie
// components (the renderer form, the interface form, the movie material) and the movie
// information. The player's states are in PackageWraps.h with the other package enums.
#pragma once

#include "platform/lua/LuaState.h"

// table: middleware.media
struct middleware_media_MaxFrameDropWrap {
    static void Register(engine::LuaState& state);
};
struct middleware_media_MovieControllerWrap {
    static void Register(engine::LuaState& state);
};
struct middleware_media_MovieControllerUIWrap {
    static void Register(engine::LuaState& state);
};
struct middleware_media_MovieMaterialWrap {
    static void Register(engine::LuaState& state);
};
struct middleware_media_MovieInfoWrap {
    static void Register(engine::LuaState& state);
};
