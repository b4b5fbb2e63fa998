// The ordering that sorts of plain values use: a type's own CompareTo, or the natural order of
// numbers (NaN sorts before every other float and equal to itself, so the order is total).
#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <type_traits>

namespace engine {

template <class T>
concept HasCompareTo = requires(const T& a, const T& b) {
    { a.CompareTo(b) } -> std::convertible_to<int32_t>;
};

template <class T>
concept Comparable = HasCompareTo<T> || std::is_arithmetic_v<T> || std::is_enum_v<T>;

// Negative, zero or positive when `a` sorts before, with or after `b`.
template <Comparable T>
int32_t CompareTo(const T& a, const T& b) {
    if constexpr (HasCompareTo<T>) {
        return static_cast<int32_t>(a.CompareTo(b));
    } else if constexpr (std::is_floating_point_v<T>) {
        if (a < b) {
            return -1;
        }
        if (a > b) {
            return 1;
        }
        if (a == b) {
            return 0;
        }
        const bool aNaN = std::isnan(a);
        const bool bNaN = std::isnan(b);
        return aNaN == bNaN ? 0 : (aNaN ? -1 : 1);
    } else {
        return a < b ? -1 : (b < a ? 1 : 0);
    }
}

}  // namespace engine
