// The constant the grey-scale effects share: the luminance weights they give their material as
// "_GrayScale".
#pragma once

#include "platform/core/Color.h"

struct UIConst {
    static constexpr engine::Color GrayScale{0.2126f, 0.7152f, 0.0722f, 1.0f};
};
