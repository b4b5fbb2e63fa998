// A cue-link notice of the sound library. A value record; its fields come with the code that fills
// it.
#pragma once

#include <cstdint>

namespace middleware::media {

struct CueLinkInfo {
    int32_t id = 0;
};

}  // namespace middleware::media
