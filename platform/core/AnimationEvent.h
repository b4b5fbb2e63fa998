// An event raised by an animation clip. A value record; its fields come with the code that fills
// it.
#pragma once

#include <cstdint>

namespace engine {

struct AnimationEvent {
    int32_t id = 0;
};

}  // namespace engine
