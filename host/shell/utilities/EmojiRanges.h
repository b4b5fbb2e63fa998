// The emoji set of the text filter: single code points (ranges, both ends included), flag pairs
// of regional indicators named by their two letters, and keycaps ("#", "*" or a digit, then
// U+20E3). The tables are data generated from the listed ranges (EmojiRanges.cpp).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace emoji_ranges {

struct CodePointRange {
    char32_t first;
    char32_t last;
};

inline constexpr std::size_t kRangeCount = 165;
inline constexpr std::size_t kFlagCount = 257;
extern const std::array<CodePointRange, kRangeCount> kRanges;
extern const std::array<std::string_view, kFlagCount> kFlagCodes;

inline constexpr char32_t kRegionalIndicatorA = 0x1F1E6;
inline constexpr char32_t kRegionalIndicatorZ = 0x1F1FF;
inline constexpr char32_t kKeycapMark = 0x20E3;

}  // namespace emoji_ranges
