// The byte-buffer scrambler.
#include "host/shell/utilities/ABEncoder.h"

#include <algorithm>

#include "host/shell/utilities/UtilityTexts.h"
#include "platform/core/Errors.h"

namespace {

// Settings outside their range are clamped so a bad value cannot shift by the type's width.
int Distance() {
    return std::clamp(ABEncoder::settings().rotation, 0, 7);
}
// At most 4, so that the four bits of the field lie inside the byte.
int FieldShift() {
    return std::clamp(ABEncoder::settings().fieldShift, 0, 4);
}

std::uint8_t Rotate(std::uint8_t value, int left) {
    const unsigned v = value;
    // Turns 8, which MoveRight passes for a distance of 0, into 0.
    left &= 7;
    if (left == 0) {
        return value;
    }
    // Bits pushed out at the top come back at the bottom: 0x81 rotated by 3 gives 0x408 | 0x04,
    // masked to 0x0C.
    return static_cast<std::uint8_t>(((v << left) | (v >> (8 - left))) & 0xFFu);
}

void CheckNotEmpty(const std::vector<std::uint8_t>& bytes) {
    if (bytes.empty()) {
        throw engine::ArgumentError(utility_texts::kEmptyBuffer);
    }
}

}  // namespace

ABEncoder::Settings& ABEncoder::settings() {
    // One mutable instance for the whole program; a buffer decodes correctly only under the
    // settings it was encoded with.
    static Settings instance;
    return instance;
}

std::uint8_t ABEncoder::MoveLeft(std::uint8_t value) {
    return Rotate(value, Distance());
}

std::uint8_t ABEncoder::MoveRight(std::uint8_t value) {
    // Turning left by 8 - n equals turning right by n: with 3, 0x0C turns left by 5 and is 0x81
    // again.
    return Rotate(value, 8 - Distance());
}

std::size_t ABEncoder::ScrambledCount(const std::vector<std::uint8_t>& bytes) {
    CheckNotEmpty(bytes);
    const std::size_t field = (bytes.back() >> FieldShift()) & 0x0Fu;
    // With a shift of 0, a last byte of 0x25 gives 5, which a 4-byte buffer limits to 3. A
    // one-byte buffer gives 0 and stays unchanged.
    return std::min<std::size_t>(field == 0 ? 1 : field, bytes.size() - 1);
}

std::vector<std::uint8_t>& ABEncoder::Encode(std::vector<std::uint8_t>& bytes) {
    const std::size_t count = ScrambledCount(bytes);
    std::transform(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(count), bytes.begin(),
                   MoveLeft);
    return bytes;
}

std::vector<std::uint8_t>& ABEncoder::Decode(std::vector<std::uint8_t>& bytes) {
    const std::size_t count = ScrambledCount(bytes);
    std::transform(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(count), bytes.begin(),
                   MoveRight);
    return bytes;
}
