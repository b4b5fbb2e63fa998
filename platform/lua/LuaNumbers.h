// The one checked path from a script number to a host number type. NaN gives 0; a value is
// truncated toward zero and clamped to the 32-bit range of its signed or unsigned family (the
// 64-bit range for 64-bit types); 16- and 8-bit types are then narrowed by wrapping. Floats keep
// NaN and infinities, and a finite double beyond the float range becomes an infinity.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace engine::lua_numbers {

// A conversion from double truncates toward zero; it is defined (and exact) once the value lies
// strictly inside the target's range, which the clamps below ensure.
template <class T>
T FromNumber(double value) {
    static_assert(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>);
    if constexpr (std::is_floating_point_v<T>) {
        if constexpr (sizeof(T) < sizeof(double)) {
            constexpr double kMax = std::numeric_limits<T>::max();
            if (std::isfinite(value) && std::fabs(value) > kMax) {
                return std::signbit(value) ? -std::numeric_limits<T>::infinity()
                                           : std::numeric_limits<T>::infinity();
            }
        }
        return static_cast<T>(value);
    } else if constexpr (sizeof(T) == 8 && std::is_signed_v<T>) {
        // 2^63 is exact in a double; values at or above it clamp to the maximum.
        if (std::isnan(value))
            return 0;
        if (value >= 9223372036854775808.0)
            return std::numeric_limits<int64_t>::max();
        if (value <= -9223372036854775808.0)
            return std::numeric_limits<int64_t>::min();
        return static_cast<T>(value);
    } else if constexpr (sizeof(T) == 8) {
        if (!(value > 0.0))
            return 0;  // NaN too
        if (value >= 18446744073709551616.0)
            return std::numeric_limits<uint64_t>::max();
        return static_cast<T>(value);
    } else if constexpr (std::is_signed_v<T>) {
        int32_t wide;
        if (value >= 2147483647.0) {
            wide = std::numeric_limits<int32_t>::max();
        } else if (value <= -2147483648.0) {
            wide = std::numeric_limits<int32_t>::min();
        } else if (value == value) {
            wide = static_cast<int32_t>(value);
        } else {
            wide = 0;  // NaN
        }
        return static_cast<T>(wide);  // modular narrowing for 16- and 8-bit types
    } else {
        uint32_t wide;
        if (value >= 4294967295.0) {
            wide = std::numeric_limits<uint32_t>::max();
        } else if (value > -1.0) {
            wide = static_cast<uint32_t>(value);
        } else {
            wide = 0;  // negative or NaN
        }
        return static_cast<T>(wide);
    }
}

}  // namespace engine::lua_numbers
