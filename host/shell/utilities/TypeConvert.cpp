// Byte order conversions of TypeConvert.
#include "host/shell/utilities/TypeConvert.h"

#include <algorithm>

#include "host/shell/timers/FloatTruncation.h"

namespace {

// Shifts the bytes out of the number instead of copying memory, so the result does not depend on
// the machine's own byte order. The 16-bit value 0x0102 gives 02 01, or 01 02 with asc.
template <class Unsigned>
std::vector<std::uint8_t> LittleEndianBytes(Unsigned bits, bool asc) {
    std::vector<std::uint8_t> bytes(sizeof(Unsigned));
    for (auto& byte : bytes) {
        byte = static_cast<std::uint8_t>(bits & 0xFFu);
        bits = static_cast<Unsigned>(bits >> 8);
    }
    if (asc) {
        std::reverse(bytes.begin(), bytes.end());
    }
    return bytes;
}

// Takes the most significant byte first in both cases, which means walking backwards when asc is
// false.
std::uint32_t Fold(std::span<const std::uint8_t> bytes, bool asc) {
    std::uint32_t value = 0;
    auto take = [&value](std::uint8_t byte) { value = (value << 8) | byte; };
    if (asc) {
        std::for_each(bytes.begin(), bytes.end(), take);
    } else {
        std::for_each(bytes.rbegin(), bytes.rend(), take);
    }
    return value;
}

}  // namespace

// The argument's static type picks the overload and with it the length: 4 bytes here, 2 for
// int16_t and 8 for int64_t.
std::vector<std::uint8_t> TypeConvert::getBytes(std::int32_t value, bool asc) {
    return LittleEndianBytes(static_cast<std::uint32_t>(value), asc);
}

std::vector<std::uint8_t> TypeConvert::getBytes(std::int16_t value, bool asc) {
    return LittleEndianBytes(static_cast<std::uint16_t>(value), asc);
}

std::vector<std::uint8_t> TypeConvert::getBytes(std::int64_t value, bool asc) {
    return LittleEndianBytes(static_cast<std::uint64_t>(value), asc);
}

// 1.5 is stored as the integer 150 in four bytes, and getFloat divides by 100 to return 1.5.
std::vector<std::uint8_t> TypeConvert::getBytes(float value, bool asc) {
    const float scaled = value * 100.0f;
    return getBytes(float_truncation::ToInt32(scaled), asc);
}

std::int32_t TypeConvert::getInt(std::span<const std::uint8_t> bytes, bool asc) {
    return static_cast<std::int32_t>(Fold(bytes, asc));
}

// Keeps the low 16 bits and reads them as signed: the two bytes FF FF give -1 here but 65535 from
// getInt.
std::int16_t TypeConvert::getShort(std::span<const std::uint8_t> bytes, bool asc) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(Fold(bytes, asc) & 0xFFFFu));
}

float TypeConvert::getFloat(std::span<const std::uint8_t> bytes, bool asc) {
    return static_cast<float>(getInt(bytes, asc)) / 100.0f;
}
