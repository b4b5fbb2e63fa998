// The packet writer: the bytes of every writer, its range errors and texts, and the position,
// length and hand-out rules.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "host/net/PackStream.h"
#include "host/net/ProtocolTexts.h"
#include "platform/core/Errors.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Moves the bytes into a new shared vector per call, so no two streams in these tests write into
// the same array by accident, and a test that keeps the pointer can watch writes arrive in it.
std::shared_ptr<Bytes> Array(Bytes bytes) {
    return std::make_shared<Bytes>(std::move(bytes));
}

// One writer call, or a short run of them, and the exact bytes it must leave. The name becomes
// part of the test's name, so it has to be unique within the table and made of letters, digits or
// underscores.
struct WriteCase {
    std::string name;
    std::function<void(PackStream&)> write;
    Bytes expected;
};

// Turns the null that ToArray gives for a stream with nothing written into an empty vector, so
// callers can compare without a null check. ToArray also sets position and length back to 0, so
// check those two before calling this.
Bytes Written(PackStream& stream) {
    const auto bytes = stream.ToArray();
    return bytes ? *bytes : Bytes{};
}

class PackStreamBytes : public ::testing::TestWithParam<WriteCase> {};

TEST_P(PackStreamBytes, WritesTheExpectedBytes) {
    PackStream stream(64);
    GetParam().write(stream);
    EXPECT_EQ(stream.Length(), static_cast<int>(GetParam().expected.size()));
    // Position and length agree after plain sequential writes. This has to be read before Written,
    // which resets both to 0.
    EXPECT_EQ(stream.Seek(), stream.Length());
    EXPECT_EQ(Written(stream), GetParam().expected);
}

// Fixed-width numbers go out high byte first, varints low seven bits first: 300 is 0b10_0101100,
// so 0x2C with the continuation bit set gives 0xAC, then 0x02. A missing value and an empty one
// stay distinct through a marker byte, 0x00 against 0x01. The "2" and "4" forms put a length of
// zero ahead of that marker, two bytes wide for "2" and one for "4", so an empty String2 is 00 00
// 01.
const std::vector<WriteCase> kWrites = {
    {"FrameOfTheVersionRequest",
     [](PackStream& s) {
         // The length counts what follows it and not its own two bytes: five payload bytes plus 1
         // + 2 + 2 for the three fields in between. The value is 10 while the whole frame is 12
         // bytes.
         s.WriteUint16(5 + 5);
         s.WriteUint8(0);
         // 10800 is 0x2A30, so the bytes 2A 30 also show the order within a field.
         s.WriteUint16(10800);
         s.WriteUint16(0);
         // WriteBuffer adds no length of its own; the payload follows the header directly.
         s.WriteBuffer(Array({0x08, 0x3F, 0x12, 0x01, 0x30}));
     },
     {0x00, 0x0A, 0x00, 0x2A, 0x30, 0x00, 0x00, 0x08, 0x3F, 0x12, 0x01, 0x30}},
    {"Varint300", [](PackStream& s) { s.WriteUint32(300); }, {0xAC, 0x02}},
    {"Varint0", [](PackStream& s) { s.WriteUint32(0); }, {0x00}},
    {"Varint127", [](PackStream& s) { s.WriteUint32(127); }, {0x7F}},
    {"Varint128", [](PackStream& s) { s.WriteUint32(128); }, {0x80, 0x01}},
    {"Varint32Max",
     [](PackStream& s) { s.WriteUint32(0xFFFFFFFFu); },
     {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}},
    {"Varint64Max",
     [](PackStream& s) { s.WriteUint64(std::numeric_limits<std::uint64_t>::max()); },
     {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}},
    {"Int8Low", [](PackStream& s) { s.WriteInt8(-128); }, {0x80}},
    {"Int8MinusOne", [](PackStream& s) { s.WriteInt8(-1); }, {0xFF}},
    {"Uint8High", [](PackStream& s) { s.WriteUint8(255); }, {0xFF}},
    {"Int16Low", [](PackStream& s) { s.WriteInt16(-32768); }, {0x80, 0x00}},
    {"Int16MinusTwo", [](PackStream& s) { s.WriteInt16(-2); }, {0xFF, 0xFE}},
    {"Uint16High", [](PackStream& s) { s.WriteUint16(65535); }, {0xFF, 0xFF}},
    {"Int32", [](PackStream& s) { s.WriteInt32(-2); }, {0xFF, 0xFF, 0xFF, 0xFE}},
    {"Int32Order", [](PackStream& s) { s.WriteInt32(0x01020304); }, {0x01, 0x02, 0x03, 0x04}},
    {"Int64",
     [](PackStream& s) { s.WriteInt64(0x0102030405060708LL); },
     {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08}},
    {"Int64Low",
     [](PackStream& s) { s.WriteInt64(std::numeric_limits<std::int64_t>::min()); },
     {0x80, 0, 0, 0, 0, 0, 0, 0}},
    {"Bools", [](PackStream& s) { s.WriteBool(true), s.WriteBool(false); }, {0x01, 0x00}},
    {"FloatOne", [](PackStream& s) { s.WriteFloat(1.0f); }, {0x3F, 0x80, 0x00, 0x00}},
    {"DoubleOne", [](PackStream& s) { s.WriteDouble(1.0); }, {0x3F, 0xF0, 0, 0, 0, 0, 0, 0}},
    {"StringMissing", [](PackStream& s) { s.WriteString(std::nullopt); }, {0x00}},
    {"StringEmpty", [](PackStream& s) { s.WriteString(""); }, {0x01}},
    {"StringUtf8", [](PackStream& s) { s.WriteString("é0"); }, {0xC3, 0xA9, 0x30}},
    {"BufferMissing", [](PackStream& s) { s.WriteBuffer(nullptr); }, {0x00}},
    {"BufferEmpty", [](PackStream& s) { s.WriteBuffer(Array({})); }, {0x01}},
    {"String2Missing", [](PackStream& s) { s.WriteString2(std::nullopt); }, {0x00, 0x00, 0x00}},
    {"String2Empty", [](PackStream& s) { s.WriteString2(""); }, {0x00, 0x00, 0x01}},
    {"String2", [](PackStream& s) { s.WriteString2("ab"); }, {0x00, 0x02, 'a', 'b'}},
    {"Buffer2Missing", [](PackStream& s) { s.WriteBuffer2(nullptr); }, {0x00, 0x00, 0x00}},
    {"Buffer2Empty", [](PackStream& s) { s.WriteBuffer2(Array({})); }, {0x00, 0x00, 0x01}},
    {"String4Missing", [](PackStream& s) { s.WriteString4(std::nullopt); }, {0x00, 0x00}},
    {"String4Empty", [](PackStream& s) { s.WriteString4(""); }, {0x00, 0x01}},
    {"Buffer4Missing", [](PackStream& s) { s.WriteBuffer4(nullptr); }, {0x00, 0x00}},
    {"Buffer4Empty", [](PackStream& s) { s.WriteBuffer4(Array({})); }, {0x00, 0x01}},
    {"Buffer4",
     [](PackStream& s) {
         // The length takes a single byte here, 0x03, where WriteBuffer2 would spend two.
         s.WriteBuffer4(Array({7, 8, 9}));
     },
     {0x03, 7, 8, 9}},
    {"OverwriteKeepsLength",
     [](PackStream& s) {
         s.WriteInt32(0x01020304);
         // Going back and writing two bytes replaces 01 02 and leaves 03 04. Length stays at 4
         // because it marks the furthest byte written, not the current position.
         s.set_Seek(0);
         s.WriteInt16(0x0A0B);
         EXPECT_EQ(s.Seek(), 2);
         EXPECT_EQ(s.Length(), 4);
         // Returns to the end, since the shared test body expects position and length to be equal
         // once the case has run.
         s.set_Seek(4);
     },
     {0x0A, 0x0B, 0x03, 0x04}},
};

INSTANTIATE_TEST_SUITE_P(Writers, PackStreamBytes, ::testing::ValuesIn(kWrites),
                         [](const auto& info) { return info.param.name; });

// A write with a value or size just outside the allowed range, and the complete error text it must
// raise.
struct RangeCase {
    std::string name;
    std::function<void(PackStream&)> write;
    std::string message;
};

class PackStreamRanges : public ::testing::TestWithParam<RangeCase> {};

TEST_P(PackStreamRanges, RaisesTheRangeTextAndWritesNothing) {
    PackStream stream(16);
    // One byte goes in first so that the stream is not at zero: a failed write that advanced,
    // rewound or reset it would show in the position and length checks below.
    stream.WriteUint8(0xAB);
    try {
        GetParam().write(stream);
        // Reached only when the write raised nothing. An exception of another type is not caught
        // here and fails the test through the framework.
        FAIL() << "no error";
    } catch (const engine::ArgumentError& error) {
        EXPECT_EQ(std::string(error.what()), GetParam().message);
    }
    EXPECT_EQ(stream.Seek(), 1);
    EXPECT_EQ(stream.Length(), 1);
}

// The numeric cases lie one step past a limit. The two 65536-byte cases would not fit the 16-byte
// stream either, yet must raise ArgumentError, so the range check has to come before the room
// check. String2 reports the Buffer2 text.
INSTANTIATE_TEST_SUITE_P(
    Ranges, PackStreamRanges,
    ::testing::Values(
        RangeCase{"Int8High", [](PackStream& s) { s.WriteInt8(128); },
                  "Int8的有限范围为[-128,127]。"},
        RangeCase{"Int8Low", [](PackStream& s) { s.WriteInt8(-129); },
                  "Int8的有限范围为[-128,127]。"},
        RangeCase{"Uint8High", [](PackStream& s) { s.WriteUint8(256); },
                  "Uint8的有限范围为[0,255]。"},
        RangeCase{"Int16High", [](PackStream& s) { s.WriteInt16(32768); },
                  "int16的有限范围为[-32768,32767]。"},
        RangeCase{"Uint16High", [](PackStream& s) { s.WriteUint16(65536); },
                  "Uint16的有限范围为[0,65535]。"},
        RangeCase{"Buffer2TooLong",
                  [](PackStream& s) { s.WriteBuffer2(std::make_shared<Bytes>(65536)); },
                  "Buffer2的有限长度为[0,65535]。"},
        RangeCase{"String2TooLong", [](PackStream& s) { s.WriteString2(std::string(65536, 'x')); },
                  "Buffer2的有限长度为[0,65535]。"}),
    [](const auto& info) { return info.param.name; });

TEST(PackStream, WritesThatDoNotFitRaiseBeforeWriting) {
    // Each write needs at least four bytes while three are free. With its prefix counted, String2
    // "ab" takes 2 + 2 and Buffer4 of three bytes takes 1 + 3.
    const std::vector<std::function<void(PackStream&)>> writes = {
        [](PackStream& s) { s.WriteInt32(1); },
        [](PackStream& s) { s.WriteInt64(1); },
        [](PackStream& s) { s.WriteDouble(1); },
        [](PackStream& s) { s.WriteUint64(std::numeric_limits<std::uint64_t>::max()); },
        [](PackStream& s) { s.WriteString("four"); },
        [](PackStream& s) { s.WriteString2("ab"); },
        [](PackStream& s) {
            s.WriteBuffer4(Array({1, 2, 3}));
        },
    };
    for (std::size_t i = 0; i < writes.size(); ++i) {
        // The 0xEE filler makes a partial write visible. A String2 that stored its two-byte prefix
        // before noticing that the text has no room would leave 00 02 behind the first byte.
        PackStream stream(Array({0xEE, 0xEE, 0xEE, 0xEE}));
        stream.WriteUint8(1);
        EXPECT_THROW(writes[i](stream), engine::IndexOutOfRangeError) << "write " << i;
        EXPECT_EQ(stream.Seek(), 1) << "write " << i;
        EXPECT_EQ(*stream.pktBuffer(), (Bytes{0x01, 0xEE, 0xEE, 0xEE})) << "write " << i;
    }
    PackStream stream(4);
    // set_Seek accepts positions outside the buffer, and the error comes with the next write. The
    // smallest int is included because subtracting it from the capacity would overflow an int.
    for (int seek : {-1, 5, std::numeric_limits<int>::min()}) {
        stream.set_Seek(seek);
        EXPECT_THROW(stream.WriteUint8(1), engine::IndexOutOfRangeError) << seek;
    }
    // Position 4 equals the capacity, so not even one byte fits; position 3 is the last usable
    // one.
    stream.set_Seek(4);
    EXPECT_THROW(stream.WriteBool(true), engine::IndexOutOfRangeError);
    stream.set_Seek(3);
    stream.WriteBool(true);
    // No other write succeeded on this stream, so the 4 comes from the end position, 3 + 1, and
    // not from a count of bytes written.
    EXPECT_EQ(stream.Length(), 4);
}

TEST(PackStream, ConstructorsAndTheirErrors) {
    PackStream byDefault;
    EXPECT_EQ(byDefault.pktBuffer()->size(), 8192u);
    EXPECT_EQ(PackStream(3).pktBuffer()->size(), 3u);
    const auto given = Array({0, 0});
    PackStream over(given);
    over.WriteInt16(0x0102);
    EXPECT_EQ(*given, (Bytes{1, 2}));  // the given array itself
    // A null pointer and an empty array are refused with the same text, although it speaks only of
    // null.
    for (const auto& bad : {std::shared_ptr<Bytes>(), Array({})}) {
        try {
            PackStream stream(bad);
            FAIL() << "a missing or empty buffer was taken";
        } catch (const engine::ArgumentError& error) {
            EXPECT_EQ(std::string(error.what()), "buf 不能为 null。");
        }
    }
    EXPECT_THROW(PackStream(-1), engine::ArgumentError);
    // A size of 0 is accepted, unlike an empty array; the stream just has no room, so the error
    // waits for the first write.
    PackStream empty(0);
    EXPECT_THROW(empty.WriteUint8(0), engine::IndexOutOfRangeError);
}

TEST(PackStream, HandsOutAndResets) {
    PackStream stream(8);
    EXPECT_EQ(stream.ToArray(), nullptr);  // nothing, not an empty array
    stream.WriteInt16(7);
    // Reset drops the two bytes written, after which the stream counts as empty and hands out null
    // again.
    stream.Reset();
    EXPECT_EQ(stream.ToArray(), nullptr);

    stream.WriteInt16(0x0102);
    const auto copy = stream.ToArray();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(*copy, (Bytes{1, 2}));
    // ToArray gives a separate copy, which later writes to the stream cannot change.
    EXPECT_NE(copy.get(), stream.pktBuffer().get());
    EXPECT_EQ(stream.Seek(), 0);
    EXPECT_EQ(stream.Length(), 0);

    stream.WriteInt32(5);
    std::shared_ptr<Bytes> buffer;
    // Both start at -1 so that the 0 and 4 checked below can only come from the call.
    int offset = -1, count = -1;
    // Hands out the stream's own buffer and rewinds. The next write starts at offset 0 again and
    // overwrites the bytes the receiver sees, so they must be used before that.
    stream.ToArrayRef(buffer, offset, count);
    EXPECT_EQ(buffer.get(), stream.pktBuffer().get());
    EXPECT_EQ(offset, 0);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(stream.Seek(), 0);
    EXPECT_EQ(stream.Length(), 0);
}

TEST(PackStream, ToStringReadsUtf16LittleEndian) {
    PackStream stream(16);
    // "A", "é", U+1F600 as a surrogate pair.
    for (std::uint8_t b : {0x41, 0x00, 0xE9, 0x00, 0x3D, 0xD8, 0x00, 0xDE}) {
        stream.WriteUint8(b);
    }
    EXPECT_EQ(stream.ToString(), "A\xC3\xA9\xF0\x9F\x98\x80");
    stream.Reset();
    // A lone high surrogate and an odd trailing byte read as replacement characters.
    for (std::uint8_t b : {0x3D, 0xD8, 0x42, 0x00, 0x43}) {
        stream.WriteUint8(b);
    }
    // The literal is split because a hex escape takes in as many hex digits as follow: "\xBDB"
    // would be read as one escape, not as BD and the letter B.
    EXPECT_EQ(stream.ToString(),
              "\xEF\xBF\xBD"
              "B"
              "\xEF\xBF\xBD");
}

TEST(PackStream, VarintSizes) {
    // A size32 of 0 marks a value that does not fit 32 bits, for which only the 64-bit size is
    // checked.
    struct Size {
        std::uint64_t value;
        int size32;
        int size64;
    };
    // The values sit around the steps where another byte is needed. A byte carries seven bits, so
    // 2^14 - 1 fits two bytes and 2^14 takes three; 64 bits need ten.
    const std::vector<Size> sizes = {
        {0, 1, 1},
        {127, 1, 1},
        {128, 2, 2},
        {(1u << 14) - 1, 2, 2},
        {1u << 14, 3, 3},
        {1u << 21, 4, 4},
        {(1u << 28) - 1, 4, 4},
        {1u << 28, 5, 5},
        {0xFFFFFFFFu, 5, 5},
        {std::uint64_t{1} << 35, 0, 6},
        {(std::uint64_t{1} << 63) - 1, 0, 9},
        {std::uint64_t{1} << 63, 0, 10},
        {std::numeric_limits<std::uint64_t>::max(), 0, 10},
    };
    for (const Size& s : sizes) {
        // Without this the cast would cut 2^35 down to 0 and compare the size of the wrong number.
        if (s.size32 != 0) {
            EXPECT_EQ(PackStream::ComputeUint32Size(static_cast<std::uint32_t>(s.value)), s.size32)
                << s.value;
        }
        EXPECT_EQ(PackStream::computeUint64Size(s.value), s.size64) << s.value;
        PackStream stream(16);
        // Ties the computed size to the bytes really written, as the two must agree for lengths
        // worked out in advance.
        stream.WriteUint64(s.value);
        EXPECT_EQ(stream.Length(), s.size64) << s.value;
    }
}

TEST(PackStream, RawWriteChecksItsSource) {
    PackStream stream(8);
    const Bytes source{1, 2, 3, 4};
    stream.Write(source, 1, 2);
    EXPECT_EQ(Written(stream), (Bytes{2, 3}));
    // Offset 3 plus count 2 passes the end of the four-byte source. The stream has room for both
    // bytes, so the error is about the argument and not about the position.
    EXPECT_THROW(stream.Write(source, 3, 2), engine::ArgumentError);
    EXPECT_THROW(stream.Write(source, -1, 1), engine::ArgumentError);
    EXPECT_THROW(stream.Write(source, 0, -1), engine::ArgumentError);
    // Written above already set the length back to 0, so any byte stored by the three refused
    // calls would show here.
    EXPECT_EQ(stream.Length(), 0);
}

}  // namespace
