/*
 * Adjusts an entry's reference count with overflow-checked arithmetic that stops at the 32-bit
 * limits.
 */
#include "host/shell/resources/AssetBundleRef.h"

#include <limits>

namespace {

int32_t SaturatingAdd(int32_t a, int32_t b) {
    int32_t sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) {
        return sum;
    }
    // A sum overflows only when both operands share a sign, so b alone tells which limit was
    // passed: 2147483647 plus 1 stays 2147483647.
    return b > 0 ? std::numeric_limits<int32_t>::max() : std::numeric_limits<int32_t>::min();
}

int32_t SaturatingSub(int32_t a, int32_t b) {
    int32_t difference = 0;
    if (!__builtin_sub_overflow(a, b, &difference)) {
        return difference;
    }
    return b > 0 ? std::numeric_limits<int32_t>::min() : std::numeric_limits<int32_t>::max();
}

}  // namespace

void AssetBundleRef::retain(int32_t count) {
    _refCount = SaturatingAdd(_refCount, count);
}

void AssetBundleRef::release(int32_t count) {
    _refCount = SaturatingSub(_refCount, count);
}
