// Checked conversions between script numbers and texts and the integer and float types of fields.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace engine::pb {

// An integer of up to 64 bits with its sign apart, so both int64 and uint64 fit before narrowing.
struct WideInteger {
    bool negative = false;
    uint64_t magnitude = 0;
};

// The integral part of a script number; nothing for NaN, infinities and magnitudes of 2^64 or more.
std::optional<WideInteger> IntegerFromNumber(double value);

// An integer written as text: an optional "#", an optional sign, then decimal digits or "0x" and
// hex digits, and nothing else. Nothing when the text has another form or its magnitude passes 2^64
// - 1; `overflow` tells the second case.
std::optional<WideInteger> IntegerFromText(std::string_view text, bool* overflow = nullptr);

std::optional<int32_t> NarrowToInt32(WideInteger value);
std::optional<int64_t> NarrowToInt64(WideInteger value);
std::optional<uint32_t> NarrowToUint32(WideInteger value);
std::optional<uint64_t> NarrowToUint64(WideInteger value);

// A double as a float; nothing for a finite value beyond the float range (NaN and infinities pass).
std::optional<float> NarrowToFloat(double value);

// A script number as the runtime prints it ("%.14g"), for a number given to a text field.
// `buffer` must hold at least 32 characters; the result views it.
std::string_view NumberText(double value, char* buffer);
inline constexpr int kNumberTextSize = 32;

}  // namespace engine::pb
