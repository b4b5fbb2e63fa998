// One user-data entry of a motion as the model import step reads it: a time and a text.
#pragma once

#include <string>

namespace middleware::model2d {

struct MotionUserData {
    float time = 0.0f;  // seconds into the motion
    std::string value;
};

}  // namespace middleware::model2d
