// The buffers a skeleton mesh is generated into. A value record; its fields come with the code that
// fills it.
#pragma once

#include <cstdint>

namespace middleware::skeleton {

struct MeshGeneratorBuffers {
    int32_t id = 0;
};

}  // namespace middleware::skeleton
