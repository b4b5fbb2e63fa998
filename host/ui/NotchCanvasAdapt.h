// The canvas-level panel adapter of the interface: the target ratio that the camera manager
// writes after every screen adaptation. The fitting itself is added with the rest of the
// screen-ratio adapters.
#pragma once

#include "platform/core/Component.h"

class NotchCanvasAdapt : public engine::Component {
public:
    // Target width-to-height ratio, shared by every instance; 16:9 until the first adaptation.
    static inline float CheckNotchRatio = 16.0f / 9.0f;
};
