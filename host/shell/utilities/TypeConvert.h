// Numbers to and from bytes in either byte order, with floats carried as fixed-point integers
// of two decimal places.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

class TypeConvert {
public:
    // asc true: most significant byte first (big-endian); false: least significant first.
    static std::vector<std::uint8_t> getBytes(std::int32_t value, bool asc);
    static std::vector<std::uint8_t> getBytes(std::int16_t value, bool asc);
    static std::vector<std::uint8_t> getBytes(std::int64_t value, bool asc);
    // The value times 100 in single precision, truncated toward zero; NaN and values outside
    // the int32 range (positive infinity included) give -2,147,483,648.
    static std::vector<std::uint8_t> getBytes(float value, bool asc);

    // Folds every byte into 32 bits (earlier bytes beyond the last four shift out; fewer than
    // four are not sign-extended); an empty array gives 0.
    static std::int32_t getInt(std::span<const std::uint8_t> bytes, bool asc);
    static std::int16_t getShort(std::span<const std::uint8_t> bytes, bool asc);
    static float getFloat(std::span<const std::uint8_t> bytes, bool asc);
};
