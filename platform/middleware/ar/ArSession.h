// The AR session of the simulated framework: the process-wide session state (the framework's
// numbering 0 to 7), the availability check that scripts and host code wait on, and the session
// component whose resets are recorded. Tests choose what the check reports and after how many
// frames. Main thread only.
#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace middleware::ar {

enum class SessionState : int32_t {
    None = 0,
    Unsupported = 1,
    CheckingAvailability = 2,
    NeedsInstall = 3,
    Installing = 4,
    Ready = 5,
    SessionInitializing = 6,
    SessionTracking = 7,
};

class ArSession : public engine::Component {
public:
    static constexpr const char* kTypeName = "ArSession";

    // The session state. A check in progress reads CheckingAvailability until the frame in which
    // it completes; from then on it reads the state the device reports.
    static SessionState state();
    // Starts the availability check when none has run (state None) and answers a wait that ends
    // in the first frame in which the state is neither None nor CheckingAvailability.
    static engine::Yield CheckAvailability();

    // Simulation: the state a check ends in and the frames it takes (0: it completes in the
    // frame that starts it). Defaults: Unsupported after 1 frame, as on a device without AR.
    static void SetAvailability(SessionState result, int32_t frames);
    // Simulation: sets the state at once (a check in progress is dropped).
    static void SetState(SessionState value);
    // Simulation: back to state None, the default availability and no check.
    static void ResetSimulation();

    // Resets tracking. The simulation records the call and changes nothing else.
    void Reset();
    int32_t resetCount() const { return reset_count_; }

private:
    int32_t reset_count_ = 0;
};

}  // namespace middleware::ar
