// Byte conversions and the buffer scrambler.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "host/shell/utilities/ABEncoder.h"
#include "host/shell/utilities/TypeConvert.h"
#include "platform/core/Errors.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Checks how numbers become byte arrays and back, and how a buffer is scrambled in place and
// restored. The conversion tests take a flag for byte order, true meaning most significant byte
// first, and compare against literal bytes or feed one direction into the other. The scrambler
// tests share static settings that say where the count field sits and how far bytes rotate, so
// their fixture puts the defaults back after each test.
TEST(TypeConvertTest, IntegerBytesInBothOrders) {
    EXPECT_EQ(TypeConvert::getBytes(std::int32_t{1}, true), (Bytes{0, 0, 0, 1}));
    EXPECT_EQ(TypeConvert::getBytes(std::int32_t{1}, false), (Bytes{1, 0, 0, 0}));
    // Negative values come out in two's complement at the full width of the type: -2 is FF FF FF
    // FE as 32 bits and FE FF, low byte first, as 16.
    EXPECT_EQ(TypeConvert::getBytes(std::int32_t{-2}, true), (Bytes{0xFF, 0xFF, 0xFF, 0xFE}));
    EXPECT_EQ(TypeConvert::getBytes(std::int16_t{0x0102}, true), (Bytes{1, 2}));
    EXPECT_EQ(TypeConvert::getBytes(std::int16_t{-2}, false), (Bytes{0xFE, 0xFF}));
    EXPECT_EQ(TypeConvert::getBytes(std::int64_t{0x0102030405060708}, false),
              (Bytes{8, 7, 6, 5, 4, 3, 2, 1}));
    EXPECT_EQ(TypeConvert::getBytes(std::numeric_limits<std::int64_t>::min(), true),
              (Bytes{0x80, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(TypeConvertTest, FloatsAreFixedPointOfTwoPlaces) {
    const Bytes bytes = TypeConvert::getBytes(1.5f, true);
    EXPECT_EQ(bytes, TypeConvert::getBytes(std::int32_t{150}, true));
    EXPECT_EQ(TypeConvert::getFloat(bytes, true), 1.5f);
    EXPECT_EQ(TypeConvert::getBytes(0.019f, false), TypeConvert::getBytes(std::int32_t{1}, false));
    EXPECT_EQ(TypeConvert::getBytes(-0.019f, false),
              TypeConvert::getBytes(std::int32_t{-1}, false));
    const Bytes minimum = TypeConvert::getBytes(std::numeric_limits<std::int32_t>::min(), true);
    // Values that don't fit give the smallest int32. 3.0e7 is finite, but times 100 it is 3e9,
    // above the limit of 2147483647.
    for (float outside :
         {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
          std::nanf(""), 3.0e7f, -3.0e7f}) {
        EXPECT_EQ(TypeConvert::getBytes(outside, true), minimum) << outside;
    }
}

TEST(TypeConvertTest, FoldsAnyNumberOfBytes) {
    // Each byte shifts the earlier ones up by eight bits, so with five bytes the first falls out
    // of the 32 bits: 02 03 04 05 remains, which is 33752069.
    EXPECT_EQ(TypeConvert::getInt(Bytes{1, 2, 3, 4, 5}, true), 33752069);
    EXPECT_EQ(TypeConvert::getInt(Bytes{5, 4, 3, 2, 1}, false), 33752069);
    // Short input is not sign-extended: two FF bytes give 65535, and only a full four bytes can
    // turn negative.
    EXPECT_EQ(TypeConvert::getInt(Bytes{0xFF, 0xFF}, true), 65535);
    EXPECT_EQ(TypeConvert::getInt(Bytes{}, true), 0);
    EXPECT_EQ(TypeConvert::getInt(Bytes{0xFF, 0xFF, 0xFF, 0xFE}, true), -2);
    EXPECT_EQ(TypeConvert::getShort(Bytes{0xFF, 0xFE}, true), -2);
    EXPECT_EQ(TypeConvert::getShort(Bytes{0x12, 0x34, 0x56}, true), 0x3456);
    for (std::int32_t value : {0, 1, -1, 123456789, std::numeric_limits<std::int32_t>::min()}) {
        for (bool asc : {true, false}) {
            EXPECT_EQ(TypeConvert::getInt(TypeConvert::getBytes(value, asc), asc), value);
        }
    }
}

class ABEncoderTest : public ::testing::Test {
protected:
    void TearDown() override { ABEncoder::settings() = {}; }
};

// The last byte, 0x02, holds the count, so two bytes rotate and 0x10 stays. Rotating 0x81 left by
// 3 gives 0x0C. The last byte must stay unchanged, because Decode reads the count from it again.
TEST_F(ABEncoderTest, RotatesTheCountedLeadingBytesOnly) {
    // Default: count in the low nibble, rotation by 3.
    Bytes bytes{0x81, 0x01, 0x10, 0x02};
    Bytes& same = ABEncoder::Encode(bytes);
    EXPECT_EQ(&same, &bytes);
    EXPECT_EQ(bytes, (Bytes{0x0C, 0x08, 0x10, 0x02}));
    ABEncoder::Decode(bytes);
    EXPECT_EQ(bytes, (Bytes{0x81, 0x01, 0x10, 0x02}));
}

// The cap is the size minus one: a field of 15 gives 2 in a three-byte buffer and 0 in a single
// byte, which is then only the count.
TEST_F(ABEncoderTest, CountFieldZeroMeansOneAndIsCappedBelowTheLastByte) {
    EXPECT_EQ(ABEncoder::ScrambledCount(Bytes{7, 7, 0x00}), 1u);
    EXPECT_EQ(ABEncoder::ScrambledCount(Bytes{7, 7, 0x0F}), 2u);
    EXPECT_EQ(ABEncoder::ScrambledCount(Bytes{0x0F}), 0u);
    ABEncoder::settings().fieldShift = 4;
    // With the shift at 4 the high nibble of 0x2F counts, giving 2. The low nibble would have
    // given 15, capped to 3.
    EXPECT_EQ(ABEncoder::ScrambledCount(Bytes{7, 7, 7, 0x2F}), 2u);
    Bytes empty;
    EXPECT_THROW(ABEncoder::Encode(empty), engine::ArgumentError);
    EXPECT_THROW(ABEncoder::Decode(empty), engine::ArgumentError);
}

TEST_F(ABEncoderTest, RandomBuffersRoundTripUnderEverySetting) {
    // The fixed seed makes a failing buffer come back on the next run. Sizes run from 1 to 40, so
    // the single-byte case with nothing to rotate can occur too.
    std::mt19937 random(12);
    for (int shift = 0; shift <= 4; ++shift) {
        for (int rotation = 0; rotation <= 7; ++rotation) {
            ABEncoder::settings() = {shift, rotation};
            Bytes original(1 + random() % 40);
            for (auto& byte : original) {
                byte = static_cast<std::uint8_t>(random());
            }
            Bytes bytes = original;
            ABEncoder::Decode(ABEncoder::Encode(bytes));
            EXPECT_EQ(bytes, original);
            EXPECT_EQ(ABEncoder::MoveRight(ABEncoder::MoveLeft(0xA5)), 0xA5);
        }
    }
}

}  // namespace
