// The handle of a 3D physics scene. A value record; its fields come with the code that fills it.
#pragma once

#include <cstdint>

namespace engine {

struct PhysicsScene {
    int32_t id = 0;
};

}  // namespace engine
