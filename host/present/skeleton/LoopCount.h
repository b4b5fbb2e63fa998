// The loop count of a blink or a fade: duration / period truncated toward zero, through a checked
// conversion: inside the 32-bit range the truncated quotient, an undefined (NaN) quotient 0, and
// any other value outside the range (the infinities included) -2147483648.
#pragma once

#include <cstdint>

int32_t BlinkLoopCount(float duration, float period);
