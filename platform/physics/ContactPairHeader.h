// The header of a 3D contact pair report. A value record; its fields come with the code that fills
// it.
#pragma once

#include <cstdint>

namespace engine {

struct ContactPairHeader {
    int32_t id = 0;
};

}  // namespace engine
