/*
 * Keeps the engine's clocks in one process-wide state, which the Time getters read and TimeControl
 * advances. BeginFrame adds a frame's seconds to the scaled and unscaled totals; NextFixedStep is
 * then called until it returns false, moving the fixed clock up to the scaled one. While a step is
 * in progress, deltaTime and time answer with the fixed values. The state has no lock, so its
 * callers must share one thread.
 */
#include "platform/core/Time.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/core/Errors.h"

namespace engine {
namespace {

using SteadyClock = std::chrono::steady_clock;

struct TimeState {
    double time = 0.0;           // scaled, at frame start
    double unscaled_time = 0.0;  // unscaled, at frame start
    double fixed_time = 0.0;     // scaled, at the start of the last fixed step
    double virtual_real = 0.0;   // sum of stepped seconds (virtual clock)
    float delta = 0.0f;
    float unscaled_delta = 0.0f;
    float time_scale = 1.0f;
    float fixed_delta = 0.02f;
    float maximum_delta = 1.0f / 3.0f;
    int32_t frame_count = 0;
    int64_t fixed_steps = 0;
    bool in_fixed_step = false;
    bool real_clock = false;
    SteadyClock::time_point origin = SteadyClock::now();
};

TimeState& State() {
    static TimeState state;
    return state;
}

// Negative values are refused as well. A zero time scale is allowed and stops scaled time, but a
// zero fixed step is not: NextFixedStep would return true forever.
void RequireFinite(float value, bool allow_zero, const char* what) {
    if (!std::isfinite(value) || value < 0.0f || (!allow_zero && value == 0.0f)) {
        throw ArgumentError(std::string(what) + " out of range");
    }
}

}  // namespace

float Time::deltaTime() {
    const auto& s = State();
    return s.in_fixed_step ? s.fixed_delta : s.delta;
}
float Time::unscaledDeltaTime() {
    return State().unscaled_delta;
}
float Time::time() {
    return static_cast<float>(timeAsDouble());
}
double Time::timeAsDouble() {
    const auto& s = State();
    return s.in_fixed_step ? s.fixed_time : s.time;
}
float Time::unscaledTime() {
    return static_cast<float>(State().unscaled_time);
}
float Time::fixedTime() {
    return static_cast<float>(State().fixed_time);
}
float Time::realtimeSinceStartup() {
    return static_cast<float>(realtimeSinceStartupAsDouble());
}
double Time::realtimeSinceStartupAsDouble() {
    const auto& s = State();
    if (s.real_clock) {
        return std::chrono::duration<double>(SteadyClock::now() - s.origin).count();
    }
    return s.virtual_real;
}
int32_t Time::frameCount() {
    return State().frame_count;
}
float Time::timeScale() {
    return State().time_scale;
}
void Time::set_timeScale(float scale) {
    RequireFinite(scale, true, "time scale");
    State().time_scale = scale;
}
float Time::fixedDeltaTime() {
    return State().fixed_delta;
}
void Time::set_fixedDeltaTime(float seconds) {
    RequireFinite(seconds, false, "fixed delta time");
    State().fixed_delta = seconds;
}
float Time::maximumDeltaTime() {
    return State().maximum_delta;
}
void Time::set_maximumDeltaTime(float seconds) {
    RequireFinite(seconds, false, "maximum delta time");
    State().maximum_delta = seconds;
}
bool Time::inFixedTimeStep() {
    return State().in_fixed_step;
}

void TimeControl::Reset() {
    const bool real = State().real_clock;
    // Scale, fixed step and cap return to their defaults too, and origin becomes the present
    // moment; only the choice of clock survives.
    State() = TimeState{};
    State().real_clock = real;
}

void TimeControl::BeginFrame(double seconds) {
    auto& s = State();
    // The negated test also catches NaN. A bad length counts as zero seconds, yet the frame is
    // still counted.
    if (!(seconds >= 0.0) || !std::isfinite(seconds)) {
        seconds = 0.0;
    }
    ++s.frame_count;
    if (!s.real_clock) {
        s.virtual_real += seconds;
    }
    s.unscaled_delta = static_cast<float>(seconds);
    // Both clocks advance by the rounded float deltas, so that a frame delta equal to the fixed
    // step gives exactly one fixed step per frame.
    const float capped = std::min(s.unscaled_delta, s.maximum_delta);
    // The cap comes before the scale: a 1 s frame at scale 2 gives 1/3 * 2, about 0.667 s.
    s.delta = capped * s.time_scale;
    s.unscaled_time += static_cast<double>(s.unscaled_delta);
    s.time += static_cast<double>(s.delta);
}

bool TimeControl::NextFixedStep() {
    auto& s = State();
    const double next = s.fixed_time + static_cast<double>(s.fixed_delta);
    // The 1e-9 keeps rounding in the sums from delaying a due step. With a step of 0.02, a scaled
    // time of 0.05 gives steps at 0.02 and 0.04; the remaining 0.01 waits for later frames.
    if (next <= s.time + 1e-9) {
        s.fixed_time = next;
        s.in_fixed_step = true;
        ++s.fixed_steps;
        return true;
    }
    s.in_fixed_step = false;
    return false;
}

void TimeControl::EndFixedSteps() {
    State().in_fixed_step = false;
}
int64_t TimeControl::fixedStepCount() {
    return State().fixed_steps;
}

void TimeControl::UseRealClock(bool real) {
    auto& s = State();
    if (real && !s.real_clock) {
        // Moving the origin back by the virtual seconds lets the reading carry on: after 5 virtual
        // seconds, the real clock starts at 5.
        s.origin = SteadyClock::now() - std::chrono::duration_cast<SteadyClock::duration>(
                                            std::chrono::duration<double>(s.virtual_real));
    }
    s.real_clock = real;
}
bool TimeControl::usingRealClock() {
    return State().real_clock;
}

}  // namespace engine
