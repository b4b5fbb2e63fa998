// The render runtime's per-frame hook: at start-up it puts one system of its own into the
// engine's "Update" phase, directly after the system that runs delayed script tasks, and that
// system invokes defaultUpdateDelegate once per frame. Main thread only.
#pragma once

#include <string>

#include "platform/core/Callback.h"
#include "platform/core/FrameLoop.h"

namespace KVRS::Rendering {

class TimerMgr {
public:
    TimerMgr() = default;

    // Handlers run in attach order; detaching removes the most recently attached equal handler
    // (same target and method).
    static inline engine::Callback<void()> defaultUpdateDelegate;

    // Registered with the engine's earliest start-up hook; calling it again changes nothing.
    // Throws IndexOutOfRangeError (and leaves the loop as it was) when the loop has no phase
    // named "Update".
    static void Initialize();

private:
    static bool CheckRegister(const engine::LoopSystem& loop);
    static void InsertCustomUpdate(engine::LoopSystem& loop);
    static void AddPlayerLoop(engine::LoopSystem system, engine::LoopSystem& loop,
                              const std::string& categoryName, const std::string& systemName,
                              bool last, bool before);
    static void CustomUpdate();
};

}  // namespace KVRS::Rendering
