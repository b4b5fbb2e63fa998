// The byte-buffer scrambler: rotates the bits of a count of leading bytes, the count taken from
// a 4-bit field of the buffer's last byte (which itself is never rotated, so decoding reads the
// same count). Its constants are settings; their defaults are documented in docs/utilities.md.
#pragma once

#include <cstdint>
#include <vector>

class ABEncoder {
public:
    struct Settings {
        int fieldShift = 0;  // bit position of the 4-bit count field in the last byte (0 to 4)
        int rotation = 3;    // bit positions each scrambled byte is rotated by (0 to 7)
    };
    static Settings& settings();

    // Scramble / unscramble in place and return the same buffer. Throw engine::ArgumentError
    // for an empty buffer.
    static std::vector<std::uint8_t>& Encode(std::vector<std::uint8_t>& bytes);
    static std::vector<std::uint8_t>& Decode(std::vector<std::uint8_t>& bytes);

    static std::uint8_t MoveLeft(std::uint8_t value);
    static std::uint8_t MoveRight(std::uint8_t value);

    // How many leading bytes are rotated: the field's value, 0 meaning one, at most size - 1.
    static std::size_t ScrambledCount(const std::vector<std::uint8_t>& bytes);
};
