// The engine's process-wide state as one unit, for tests that need a fresh engine per case.
#pragma once

namespace engine {

struct Runtime {
    // Destroys every scene object (scenes, persistent scene, kept detached roots), stops all
    // routines and delayed calls, drops the destroy queue and pending dispatcher actions, and
    // sets the frame loop and the clock back to their start-up state (virtual clock). The
    // component registry and log settings are left alone. Main thread only.
    static void Reset();
};

}  // namespace engine
