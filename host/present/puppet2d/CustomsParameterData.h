// One parameter override of a deformable 2D character: the value blended into the parameter
// after animation each frame, and how.
#pragma once

#include "platform/middleware/model2d/ParameterBlendMode.h"

struct CustomsParameterData {
    float value = 0.0f;
    middleware::model2d::ParameterBlendMode blendMode = middleware::model2d::ParameterBlendMode::Override;
};
