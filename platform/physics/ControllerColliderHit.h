// A character controller's hit. A value record; its fields come with the code that fills it.
#pragma once

#include <cstdint>

namespace engine {

struct ControllerColliderHit {
    int32_t id = 0;
};

}  // namespace engine
