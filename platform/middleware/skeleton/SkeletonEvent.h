// One event raised by an animation state for an event key that a track's time passed: the key's
// name and values and the animation time it stood at.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Object.h"
#include "platform/middleware/skeleton/SkeletonData.h"

namespace middleware::skeleton {

class SkeletonEvent : public engine::Object {
public:
    using engine::Object::Object;
    explicit SkeletonEvent(const EventKey& key)
        : engine::Object(key.name),
          time(key.time),
          intValue(key.intValue),
          floatValue(key.floatValue),
          stringValue(key.stringValue) {}

    float time = 0.0f;
    int32_t intValue = 0;
    float floatValue = 0.0f;
    std::string stringValue;
};

}  // namespace middleware::skeleton
