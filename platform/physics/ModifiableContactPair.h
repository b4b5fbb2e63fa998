// A 3D contact pair that may be modified before solving. A value record; its fields come with the
// code that fills it.
#pragma once

#include <cstdint>

namespace engine {

struct ModifiableContactPair {
    int32_t id = 0;
};

}  // namespace engine
