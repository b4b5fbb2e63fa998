// Float-to-integer truncation with the results the host's callers rely on: toward zero inside
// the target's range; NaN, the infinities and every value outside the range give the target's
// minimum (the "integer indefinite" of the device's conversion instruction), never undefined
// behaviour.
#pragma once

#include <cstdint>
#include <limits>

namespace float_truncation {

inline int32_t ToInt32(float value) {
    // -2^31 is exact in a float; the greatest float below 2^31 converts in range.
    if (value >= -2147483648.0f && value < 2147483648.0f) {
        return static_cast<int32_t>(value);
    }
    return std::numeric_limits<int32_t>::min();
}

inline int64_t ToInt64(float value) {
    if (value >= -9223372036854775808.0f && value < 9223372036854775808.0f) {
        return static_cast<int64_t>(value);
    }
    return std::numeric_limits<int64_t>::min();
}

}  // namespace float_truncation
