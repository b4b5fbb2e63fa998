// An orbit ("free look") virtual camera, reduced to its two input axes: the horizontal axis in
// degrees around the target and the vertical axis from 0 (bottom rig) to 1 (top rig).
#pragma once

#include "platform/core/Component.h"

namespace engine {

class FreeLookCamera : public Component {
public:
    struct AxisState {
        float Value = 0.0f;
    };
    AxisState m_XAxis;
    AxisState m_YAxis{0.5f};
};

}  // namespace engine
