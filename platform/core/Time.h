// Frame time of the engine: scaled and unscaled delta, time since start, real time since
// start-up, frame count, time scale and the fixed step. The frame loop advances it; everything
// else only reads it (and sets the scale and the fixed step). Main thread only.
#pragma once

#include <cstdint>

namespace engine {

class FrameLoop;

class Time {
public:
    // Seconds of the current frame, scaled by timeScale and capped by maximumDeltaTime; inside a
    // fixed step it is the fixed step.
    static float deltaTime();
    // Seconds of the current frame, unscaled and uncapped.
    static float unscaledDeltaTime();
    // Scaled seconds at the start of this frame (the fixed time inside a fixed step).
    static float time();
    static double timeAsDouble();
    // Unscaled seconds at the start of this frame.
    static float unscaledTime();
    // Scaled seconds at the start of the current (or last) fixed step.
    static float fixedTime();
    // Seconds since start-up on the loop's clock: the virtual clock in tests, the steady clock
    // in real mode (read live there, so it moves within a frame).
    static float realtimeSinceStartup();
    static double realtimeSinceStartupAsDouble();
    // Frames begun since start-up; 0 before the first frame.
    static int32_t frameCount();

    static float timeScale();
    // Throws ArgumentError for a negative or non-finite scale.
    static void set_timeScale(float scale);
    // 0.02 s by default. Throws ArgumentError unless positive and finite.
    static float fixedDeltaTime();
    static void set_fixedDeltaTime(float seconds);
    // Cap of the scaled frame delta (and so of the fixed steps one frame may run); 1/3 s default.
    static float maximumDeltaTime();
    static void set_maximumDeltaTime(float seconds);

    // True while the fixed-step phase runs a step.
    static bool inFixedTimeStep();

private:
    friend class FrameLoop;
    friend struct TimeControl;
};

// The frame loop's side of the clock (kept apart so that nothing else moves time).
struct TimeControl {
    static void Reset();
    // Begins a frame that lasted `seconds` of the loop's clock.
    static void BeginFrame(double seconds);
    // Advances the fixed clock by one step when it lags the frame time; false when caught up.
    static bool NextFixedStep();
    static void EndFixedSteps();
    static int64_t fixedStepCount();
    // Real mode reads the steady clock; virtual mode uses the sum of stepped seconds.
    static void UseRealClock(bool real);
    static bool usingRealClock();
};

}  // namespace engine
