// An event point of a movie. A value record; its fields come with the code that fills it.
#pragma once

#include <cstdint>

namespace middleware::media {

struct MovieEventPoint {
    int32_t id = 0;
};

}  // namespace middleware::media
