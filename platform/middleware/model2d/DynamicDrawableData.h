// The per-frame data of one drawable of a model. A value record; its fields come with the code that
// fills it.
#pragma once

#include <cstdint>

namespace middleware::model2d {

struct DynamicDrawableData {
    int32_t id = 0;
};

}  // namespace middleware::model2d
