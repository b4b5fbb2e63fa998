// An event raised by an animation clip: the name of the method it calls on the components of the
// animated object, the parameters that method may take, and the clip time it sits at. A value
// record. The delivery by method name is AnimationEventMethods (AnimationEventMethods.h).
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Object.h"

namespace engine {

struct AnimationEvent {
    int32_t id = 0;  // kept for the records that named events by number before
    std::string functionName;
    float floatParameter = 0.0f;
    int32_t intParameter = 0;
    std::string stringParameter;
    Handle<Object> objectReferenceParameter;
    float time = 0.0f;  // seconds into the clip
};

}  // namespace engine
