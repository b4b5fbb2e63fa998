// Id issue and time sums shared by the two layers of a timer set. Both wrap instead of
// overflowing: a clock is any function, so its readings and the sums built on them are not
// trusted to stay in range.
#pragma once

#include <cstdint>

namespace timer_arithmetic {

// The id after `last`: last + 1, except that the id after -1 is 1, so no id is ever 0; after
// 2,147,483,647 the ids run on through the negative values.
inline int32_t NextId(int32_t last) {
    if (last == -1) {
        return 1;
    }
    return static_cast<int32_t>(static_cast<uint32_t>(last) + 1u);
}

// a + b modulo 2^64.
inline int64_t Add(int64_t a, int64_t b) {
    return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}

// a - b modulo 2^64.
inline int64_t Subtract(int64_t a, int64_t b) {
    return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b));
}

}  // namespace timer_arithmetic
