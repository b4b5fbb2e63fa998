// Steps that install themselves into the frame loop on first use.
#pragma once

#include "platform/core/FrameLoop.h"

namespace engine {

// Where InsertLoopSystemOnce puts a system in its phase.
enum class LoopPlace {
    Head,    // the phase's first sub-system
    Before,  // just before the named sub-system (at the phase's end when it is missing)
    After,   // just after the named sub-system (at the phase's end when it is missing)
};

// Adds `system` to the phase named `phase` of the current loop unless a system of its type is
// there already, so an installer may run every time it is used. With `anchorRequired`, a missing
// `anchor` fails like a missing phase: InvalidOperationError.
void InsertLoopSystemOnce(LoopSystem system, const char* phase, LoopPlace place = LoopPlace::Head,
                          const char* anchor = nullptr, bool anchorRequired = false);

}  // namespace engine
