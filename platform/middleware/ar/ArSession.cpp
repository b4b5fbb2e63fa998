/*
 * Holds one simulation record for the whole process. An availability check ends lazily: no step
 * runs per frame, and the first read of the state at or after the target frame takes over the
 * result. The wait that CheckAvailability returns reads the state itself, so waiting is enough to
 * end the check.
 */
#include "platform/middleware/ar/ArSession.h"

#include "platform/core/Time.h"

namespace middleware::ar {

namespace {

struct Simulation {
    SessionState state = SessionState::None;
    SessionState result = SessionState::Unsupported;
    int32_t frames = 1;
    bool checking = false;
    int64_t completesAtFrame = 0;
};

Simulation& Sim() {
    static Simulation sim;
    return sim;
}

bool Settled(SessionState state) {
    return state != SessionState::None && state != SessionState::CheckingAvailability;
}

}  // namespace

SessionState ArSession::state() {
    Simulation& sim = Sim();
    if (sim.checking && engine::Time::frameCount() >= sim.completesAtFrame) {
        sim.checking = false;
        sim.state = sim.result;
    }
    return sim.state;
}

engine::Yield ArSession::CheckAvailability() {
    Simulation& sim = Sim();
    if (state() == SessionState::None) {
        sim.state = SessionState::CheckingAvailability;
        sim.checking = true;
        // With frames at 1, a check begun in frame 10 ends at the first read from frame 11 on.
        sim.completesAtFrame = int64_t{engine::Time::frameCount()} + sim.frames;
    }
    return engine::Yield::Until([] { return Settled(state()); });
}

void ArSession::SetAvailability(SessionState result, int32_t frames) {
    Sim().result = result;
    Sim().frames = frames < 0 ? 0 : frames;
}

void ArSession::SetState(SessionState value) {
    // Otherwise a pending check would later overwrite this value with its own result.
    Sim().checking = false;
    Sim().state = value;
}

void ArSession::ResetSimulation() {
    Sim() = Simulation{};
}

void ArSession::Reset() {
    ++reset_count_;
}

}  // namespace middleware::ar
