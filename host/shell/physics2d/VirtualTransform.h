// A plain record of a transform's state, written and read back field by field by
// Physics2DItem's property copy. The field names are the transform properties they hold.
#pragma once

#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"

class VirtualTransform {
public:
    engine::Quaternion rotation;  // world
    engine::Vector3 position;     // world
    engine::Vector3 localScale;
};
