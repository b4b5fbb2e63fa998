// engine.Time: the frame clock: scaled and unscaled time and frame durations, the time scale,
// the fixed step and the frame count.
#include "host/bindings/engine/EngineWraps.h"
#include "platform/core/Time.h"
#include "platform/lua/LuaBinding.h"

void engine_TimeWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using engine::Time;
    // The clock readings have getters alone; scripts steer time through timeScale, fixedDeltaTime
    // and maximumDeltaTime. The AsDouble readings matter in long runs: between 65536 and 131072
    // seconds a 32-bit float moves in steps of 1/128 s, about half a frame at 60 Hz, so
    // differences of short times taken from floats turn coarse.
    StaticLib(state, "Time")
        .Property<&Time::time>("time")
        .Property<&Time::timeAsDouble>("timeAsDouble")
        .Property<&Time::deltaTime>("deltaTime")
        .Property<&Time::unscaledTime>("unscaledTime")
        .Property<&Time::unscaledDeltaTime>("unscaledDeltaTime")
        .Property<&Time::fixedTime>("fixedTime")
        .Property<&Time::realtimeSinceStartup>("realtimeSinceStartup")
        .Property<&Time::realtimeSinceStartupAsDouble>("realtimeSinceStartupAsDouble")
        .Property<&Time::frameCount>("frameCount")
        .Property<&Time::timeScale, &Time::set_timeScale>("timeScale")
        .Property<&Time::fixedDeltaTime, &Time::set_fixedDeltaTime>("fixedDeltaTime")
        .Property<&Time::maximumDeltaTime, &Time::set_maximumDeltaTime>("maximumDeltaTime")
        .Property<&Time::inFixedTimeStep>("inFixedTimeStep")
        .End();
}
