// What the movie player knows of its movie once the header is read.
#pragma once

#include <cstdint>

#include "platform/core/Object.h"

namespace middleware::media {

class MovieInfo : public engine::Object {
public:
    using engine::Object::Object;

    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t totalFrames = 0;
    uint32_t framerateN = 0;
    uint32_t framerateD = 0;
};

}  // namespace middleware::media
