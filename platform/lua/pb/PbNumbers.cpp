// Checked conversions between script numbers and texts and the integer and float types of fields.
#include "platform/lua/pb/PbNumbers.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>

namespace engine::pb {
namespace {

// 2^64 has an exact double, but 2^64 - 1 does not and would round up to it, so the range check
// compares strictly below this value.
constexpr double kTwoTo64 = 18446744073709551616.0;

// Reads the character as a hex digit first and then tests it against the base, so 'a' gives 10 and
// is refused in base 10.
int DigitValue(char c, int base) {
    int value = -1;
    if (c >= '0' && c <= '9') {
        value = c - '0';
    } else if (c >= 'a' && c <= 'f') {
        value = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
        value = c - 'A' + 10;
    }
    return value < base ? value : -1;
}

}  // namespace

std::optional<WideInteger> IntegerFromNumber(double value) {
    if (!std::isfinite(value)) {
        return std::nullopt;
    }
    // Drops the fraction toward zero: -3.7 gives a negative 3, and -0.5 gives -0.0, which is not
    // below zero and so becomes a plain 0.
    double whole = std::trunc(value);
    double magnitude = std::fabs(whole);
    if (!(magnitude < kTwoTo64)) {
        return std::nullopt;
    }
    return WideInteger{whole < 0, static_cast<uint64_t>(magnitude)};
}

std::optional<WideInteger> IntegerFromText(std::string_view text, bool* overflow) {
    size_t at = 0;
    if (at < text.size() && text[at] == '#') {
        ++at;
    }
    WideInteger result;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) {
        result.negative = text[at] == '-';
        ++at;
    }
    int base = 10;
    // The prefix counts only with something after it; a bare "0x" stays decimal and fails at the
    // 'x'.
    if (text.size() - at > 2 && text[at] == '0' && (text[at + 1] == 'x' || text[at + 1] == 'X')) {
        base = 16;
        at += 2;
    }
    // Catches empty text as well as a lone "#" or sign.
    if (at == text.size()) {
        return std::nullopt;
    }
    constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
    for (; at < text.size(); ++at) {
        int digit = DigitValue(text[at], base);
        if (digit < 0) {
            return std::nullopt;
        }
        uint64_t b = static_cast<uint64_t>(base);
        uint64_t d = static_cast<uint64_t>(digit);
        // Tests magnitude * b + d > kMax without computing the product, which could wrap. In base
        // 10, 1844674407370955161 may still take the digit 5 but not 6.
        if (result.magnitude > (kMax - d) / b) {
            // The remaining characters are still checked, so that long text with a bad character
            // counts as malformed and not as an overflow.
            for (++at; at < text.size(); ++at) {
                if (DigitValue(text[at], base) < 0) {
                    return std::nullopt;
                }
            }
            // The flag is only ever raised here, so the caller must set it to false beforehand.
            if (overflow) {
                *overflow = true;
            }
            return std::nullopt;
        }
        result.magnitude = result.magnitude * b + d;
    }
    return result;
}

std::optional<int32_t> NarrowToInt32(WideInteger value) {
    std::optional<int64_t> wide = NarrowToInt64(value);
    if (!wide || *wide < std::numeric_limits<int32_t>::min() ||
        *wide > std::numeric_limits<int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<int32_t>(*wide);
}

std::optional<int64_t> NarrowToInt64(WideInteger value) {
    constexpr uint64_t kLimit = uint64_t{1} << 63;
    if (!value.negative) {
        if (value.magnitude >= kLimit) {
            return std::nullopt;
        }
        return static_cast<int64_t>(value.magnitude);
    }
    if (value.magnitude > kLimit) {
        return std::nullopt;
    }
    // Zero has to leave early, as magnitude - 1 would wrap below; "-0" thus becomes 0.
    if (value.magnitude == 0) {
        return 0;
    }
    // -(m - 1) - 1 stays in range for m = 2^63.
    return -static_cast<int64_t>(value.magnitude - 1) - 1;
}

std::optional<uint32_t> NarrowToUint32(WideInteger value) {
    std::optional<uint64_t> wide = NarrowToUint64(value);
    if (!wide || *wide > std::numeric_limits<uint32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<uint32_t>(*wide);
}

std::optional<uint64_t> NarrowToUint64(WideInteger value) {
    // A negative zero passes as 0; other negative values have no unsigned form.
    if (value.negative && value.magnitude != 0) {
        return std::nullopt;
    }
    return value.magnitude;
}

std::optional<float> NarrowToFloat(double value) {
    if (std::isfinite(value) && std::fabs(value) > static_cast<double>(FLT_MAX)) {
        return std::nullopt;
    }
    return static_cast<float>(value);
}

std::string_view NumberText(double value, char* buffer) {
    // snprintf returns the length the full text needs, which may exceed the buffer, or a negative
    // value on error; hence both clamps.
    int length = std::snprintf(buffer, kNumberTextSize, "%.14g", value);
    if (length < 0) {
        length = 0;
    }
    return std::string_view(buffer, static_cast<size_t>(std::min(length, kNumberTextSize - 1)));
}

}  // namespace engine::pb
