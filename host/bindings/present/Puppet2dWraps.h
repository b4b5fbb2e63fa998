// The script tables of the deformable 2D character, its voice components and the runtimes under
// them (the model runtime's parameter types and blend mode, the sound source and its analyser).
// Each Register fills the table open when it is called.
#pragma once

#include "platform/lua/LuaState.h"

// table: (global)
struct Puppet2dCharWrap {
    static void Register(engine::LuaState& state);
};
struct VoiceWaveAnalyzerWrap {
    static void Register(engine::LuaState& state);
};

// table: middleware.model2d
struct middleware_model2d_ParameterBlendModeWrap {
    static void Register(engine::LuaState& state);
};
struct middleware_model2d_Model2DWrap {
    static void Register(engine::LuaState& state);
};
struct middleware_model2d_Model2DParameterWrap {
    static void Register(engine::LuaState& state);
};
struct middleware_model2d_LookParameterWrap {
    static void Register(engine::LuaState& state);
};
struct middleware_model2d_MouthControllerWrap {
    static void Register(engine::LuaState& state);
};

// table: middleware.model2d.MouthMovement
struct middleware_model2d_MouthMovement_Puppet2dVoiceMouthInputWrap {
    static void Register(engine::LuaState& state);
};

// table: middleware.media
struct middleware_media_SoundSourceWrap {
    static void Register(engine::LuaState& state);
};
struct middleware_media_OutputAnalyzerWrap {
    static void Register(engine::LuaState& state);
};
