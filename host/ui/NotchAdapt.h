// The full-screen panel adapter of the interface: its shared refit request, which the camera
// manager raises after every screen adaptation. The panel fitting itself is added with the
// rest of the screen-ratio adapters.
#pragma once

#include <cstdint>

#include "platform/core/Component.h"

class NotchAdapt : public engine::Component {
public:
    // Shared by every instance: 0 no request, 1 requested from outside, 2 a refit is running in
    // this frame.
    static inline int32_t UpdateAllowed = 0;

    // Asks every enabled instance to refit in its next per-frame step.
    static void AdjustUI() { UpdateAllowed = 1; }
};
