// The frame cutter over receive splits: headers and payloads split across receives, several
// frames per receive, empty and compressed frames, and the protocol error of a short header.
#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "host/net/PacketBufferPool.h"
#include "host/net/ReceiveWindow.h"
#include "platform/core/Errors.h"
#include "tests/netproto/FrameBytes.h"

namespace {

using netproto_test::Bytes;
using netproto_test::Frame;
using netproto_test::Join;

// Values run from 1 to 255, wrap to 0 and repeat every 256 bytes, so a payload put together with a
// piece missing or shifted by less than that doesn't compare equal.
Bytes Counting(std::size_t size) {
    Bytes bytes(size);
    std::iota(bytes.begin(), bytes.end(), std::uint8_t{1});
    return bytes;
}

struct Expected {
    std::uint16_t cmd;
    std::uint16_t idx;
    bool compressed;
    Bytes payload;
};

// The receive sizes must add up to the stream's size, and framesPerReceive needs one entry per
// receive, since the test indexes it without a check. The name becomes part of the test's name, so
// it must be unique and made of letters, digits or underscores.
struct SplitCase {
    std::string name;
    Bytes stream;
    std::vector<std::size_t> receives;  // sizes of the successive receives
    std::vector<std::size_t> framesPerReceive;
    std::vector<Expected> frames;
    int carriedAtEnd;  // header bytes carried over after the last receive
};

// Feeds one receive the way the socket does: bytes land at the context's offset.
std::vector<std::shared_ptr<Packet>> Receive(ReceiveWindow& window, ReceiveContext& context,
                                             const std::uint8_t* bytes, std::size_t count) {
    // Nothing checks the count here, so it must fit the window: the buffer holds the window's size
    // plus 7 bytes, and the offset is 7 between receives.
    std::memcpy(context.buffer->data() + context.offset, bytes, count);
    context.bytesTransferred = count;
    return window.ParsePackets(context);
}

const Bytes kPayload{0x08, 0x3F, 0x12, 0x01, 0x30};

// Receive sizes are worked out from a 7-byte header plus the payload. In
// TwoFramesAndThreeHeaderBytes the frames take 8, 9 and 8 bytes: the first receive of 20 ends 3
// bytes into the last header, and the second brings the other 4 and the single payload byte. In
// FragmentsAddUpAcrossSeveralReceives the fourth receive of 2 bytes both ends the header and
// starts the payload, and the fifth completes the 12-byte frame.
std::vector<SplitCase> Cases() {
    // This frame is 12 bytes long, 7 of header and 5 of payload; changing kPayload's size means
    // changing the receive sizes below.
    const Bytes one = Frame(10800, 0, 0, kPayload);
    // Larger than the 1024-byte window, so the payload can't arrive in one receive: the 2507-byte
    // frame comes as 1000, 1000 and 507.
    const Bytes big = Counting(2500);
    return {
        {"WholeFrameOneByteAtATime",
         one,
         std::vector<std::size_t>(one.size(), 1),
         [&] {
             std::vector<std::size_t> counts(one.size(), 0);
             // Only the receive of the twelfth byte delivers the frame; the eleven before it
             // deliver nothing.
             counts.back() = 1;
             return counts;
         }(),
         {{10800, 0, false, kPayload}},
         0},
        {"HeaderSplitThreeAndFour", one, {3, 4, 5}, {0, 0, 1}, {{10800, 0, false, kPayload}}, 0},
        {"TwoFramesAndThreeHeaderBytes",
         Join({Frame(1, 2, 0, {0xAA}), Frame(3, 4, 0, {0xBB, 0xCC}), Frame(5, 6, 0, {0xDD})}),
         {8 + 9 + 3, 4 + 1},
         {2, 1},
         {{1, 2, false, {0xAA}}, {3, 4, false, {0xBB, 0xCC}}, {5, 6, false, {0xDD}}},
         0},
        {"PayloadSpansThreeReceives",
         Frame(7, 65535, 0, big),
         {1000, 1000, 507},
         {0, 0, 1},
         {{7, 65535, false, big}},
         0},
        {"EmptyFrameIsDeliveredAtOnce",
         Join({Frame(9, 1, 0, {}), Frame(9, 2, 0, {})}),
         {7, 7},
         {1, 1},
         {{9, 1, false, {}}, {9, 2, false, {}}},
         0},
        {"FlagTwoCountsAsCompressed",
         Frame(11, 0, 2, {0x78, 0x9C}),
         {9},
         {1},
         {{11, 0, true, {0x78, 0x9C}}},
         0},
        {"FrameThenHeaderFragmentStaysCarried",
         Join({one, Bytes{0x00, 0x0A, 0x00, 0x2A}}),
         {16},
         {1},
         {{10800, 0, false, kPayload}},
         4},
        {"FragmentsAddUpAcrossSeveralReceives",
         Join({one, one}),
         {2, 2, 2, 2, 4, 12},
         {0, 0, 0, 0, 1, 1},
         {{10800, 0, false, kPayload}, {10800, 0, false, kPayload}},
         0},
    };
}

// The fixture holds no state. Window and context are built inside the test, so no carried bytes
// pass from one case to the next.
class FrameCutterSplits : public ::testing::TestWithParam<SplitCase> {};

TEST_P(FrameCutterSplits, DeliversEachFrameOnceWhenItsLastByteArrives) {
    const SplitCase& test = GetParam();
    // Sizes adding up to more than the stream would make the loop below read past its end, and a
    // smaller sum would leave bytes unsent.
    ASSERT_EQ(std::accumulate(test.receives.begin(), test.receives.end(), std::size_t{0}),
              test.stream.size());
    ReceiveWindow window(1024);
    ReceiveContext context;
    window.initBuffer(context);
    std::vector<std::shared_ptr<Packet>> all;
    std::size_t at = 0;
    for (std::size_t i = 0; i < test.receives.size(); ++i) {
        auto packets = Receive(window, context, test.stream.data() + at, test.receives[i]);
        at += test.receives[i];
        EXPECT_EQ(packets.size(), test.framesPerReceive[i]) << "receive " << i;
        all.insert(all.end(), packets.begin(), packets.end());
        // The next receive goes to the same place again.
        EXPECT_EQ(context.offset, 7u);
        // Carried header bytes don't reduce the room for the next receive: after the 3-byte
        // receive of HeaderSplitThreeAndFour the count is still the full window.
        EXPECT_EQ(context.count, 1024u);
    }
    // This must stop the test on a mismatch, because the loop indexes the expected frames by the
    // number of packets received.
    ASSERT_EQ(all.size(), test.frames.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i]->cmd(), test.frames[i].cmd) << "frame " << i;
        EXPECT_EQ(all[i]->idx(), test.frames[i].idx) << "frame " << i;
        EXPECT_EQ(all[i]->isCompressed(), test.frames[i].compressed) << "frame " << i;
        EXPECT_TRUE(all[i]->isVaild());
        EXPECT_EQ(*all[i]->data(), test.frames[i].payload) << "frame " << i;
    }
    // The token holds an int when no payload is being filled: the number of header bytes carried,
    // 0 after a complete frame and 4 in FrameThenHeaderFragmentStaysCarried. The type is asserted
    // first because std::get throws on another alternative.
    ASSERT_TRUE(std::holds_alternative<int>(context.userToken));
    EXPECT_EQ(std::get<int>(context.userToken), test.carriedAtEnd);
}

INSTANTIATE_TEST_SUITE_P(Splits, FrameCutterSplits, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

TEST(FrameCutter, KeepsThePacketBeingFilledAsParserState) {
    ReceiveWindow window(1024);
    ReceiveContext context;
    window.initBuffer(context);
    const Bytes frame = Frame(5, 5, 0, Counting(40));
    // Of the 47-byte frame, these 20 bytes hold the header and 13 payload bytes, so a packet
    // exists but isn't complete.
    EXPECT_TRUE(Receive(window, context, frame.data(), 20).empty());
    const auto* filling = std::get_if<std::shared_ptr<Packet>>(&context.userToken);
    ASSERT_NE(filling, nullptr);
    EXPECT_FALSE((*filling)->isVaild());
    // The payload array has its final size from the start, so its size says nothing about how much
    // has arrived; isVaild() does.
    EXPECT_EQ((*filling)->data()->size(), 40u);
    // The pointer into the token isn't used after this call, which may replace what the token
    // holds.
    auto done = Receive(window, context, frame.data() + 20, frame.size() - 20);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(*done[0]->data(), Counting(40));
}

// The length counts flag, command and index, so 5, an empty frame, is the smallest valid value and
// 4 is one too small.
TEST(FrameCutter, ShortLengthIsAProtocolErrorAfterTheFramesBeforeIt) {
    ReceiveWindow window(1024);
    ReceiveContext context;
    window.initBuffer(context);
    // A good frame, then a header claiming length 4 with a payload-sized tail behind it.
    const Bytes stream =
        Join({Frame(1, 1, 0, {0x01}), Bytes{0x00, 0x04, 0, 0, 2, 0, 3}, Bytes(100, 0xEE)});
    auto packets = Receive(window, context, stream.data(), stream.size());
    // The good frame comes back from the same call that finds the error, so a caller has to handle
    // the returned packets as well as look at the token.
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0]->cmd(), 1);
    const auto* error = std::get_if<FrameLengthError>(&context.userToken);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->length, 4);
    // Once out of step, nothing more is cut, even a well-formed frame.
    const Bytes next = Frame(2, 2, 0, {0x02});
    EXPECT_TRUE(Receive(window, context, next.data(), next.size()).empty());
    EXPECT_TRUE(std::holds_alternative<FrameLengthError>(context.userToken));
}

TEST(FrameCutter, ShortLengthInACarriedHeaderIsAlsoCaught) {
    ReceiveWindow window(1024);
    ReceiveContext context;
    window.initBuffer(context);
    const Bytes header{0x00, 0x00, 0, 0, 1, 0, 1};
    EXPECT_TRUE(Receive(window, context, header.data(), 3).empty());
    // Both length bytes were already in the first receive, yet the error is looked for only once
    // the seven header bytes are complete.
    EXPECT_TRUE(Receive(window, context, header.data() + 3, 4).empty());
    ASSERT_TRUE(std::holds_alternative<FrameLengthError>(context.userToken));
    EXPECT_EQ(std::get<FrameLengthError>(context.userToken).length, 0);
}

TEST(FrameCutter, RefusesMoreBytesThanTheWindowAndSizesBelowOne) {
    ReceiveWindow window(16);
    ReceiveContext context;
    window.initBuffer(context);
    EXPECT_EQ(window.buffer().size(), 16u + 7u);
    // One byte over the window. No bytes are copied in, as the call is expected to throw on the
    // count alone.
    context.bytesTransferred = 17;
    EXPECT_THROW(window.ParsePackets(context), engine::ArgumentError);
    EXPECT_THROW(ReceiveWindow(0), engine::ArgumentError);
    EXPECT_THROW(ReceiveWindow(-1), engine::ArgumentError);
}

// Payloads of 0 to 3 bytes make frames of 7 to 10 bytes, 34 for each group of four and 5950 in
// total. That takes five full receives and one of 830. As 1024 leaves 4 when divided by 34, the
// five boundaries fall at different places, each inside a header.
TEST(FrameCutter, FullWindowsOfSmallFramesKeepTheirOrder) {
    ReceiveWindow window(1024);
    ReceiveContext context;
    window.initBuffer(context);
    Bytes stream;
    const int count = 700;
    for (int i = 0; i < count; ++i) {
        // The loop number serves as command and index, so a lost, repeated or swapped frame shows
        // up as a wrong command.
        const Bytes frame = Frame(static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(i), 0,
                                  Bytes(static_cast<std::size_t>(i % 4), 0x5A));
        stream.insert(stream.end(), frame.begin(), frame.end());
    }
    std::vector<std::shared_ptr<Packet>> all;
    for (std::size_t at = 0; at < stream.size(); at += 1024) {
        const std::size_t n = std::min<std::size_t>(1024, stream.size() - at);
        auto packets = Receive(window, context, stream.data() + at, n);
        all.insert(all.end(), packets.begin(), packets.end());
    }
    ASSERT_EQ(all.size(), static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(all[i]->cmd(), i);
        EXPECT_EQ(all[i]->data()->size(), static_cast<std::size_t>(i % 4));
    }
}

// Payload arrays come back to the cutter when their packets die as their only owners, and a
// reused array carries only its new frame's bytes; an array someone else still holds, or a large
// one, is not taken back.
TEST(FrameCutter, PayloadArraysOfDeadPacketsAreReusedAndHeldOnesAreNot) {
    ReceiveWindow window(1024);
    ReceiveContext context;
    window.initBuffer(context);
    const Bytes first = Join({Frame(1, 1, 0, Bytes(40, 0x11)), Frame(2, 2, 0, Bytes(3, 0x22))});
    auto packets = Receive(window, context, first.data(), first.size());
    ASSERT_EQ(packets.size(), 2u);
    // This copy of the pointer is a second owner, so the array must survive its packet and stay
    // unchanged.
    const std::shared_ptr<Packet::Bytes> held = packets[1]->data();
    // A raw pointer adds no owner. It is kept to compare addresses and isn't read through after
    // the packets are gone.
    const Packet::Bytes* reusable = packets[0]->data().get();
    // The packets must die before the next receive, or the 40-byte array would still be owned and
    // couldn't be reused.
    packets.clear();

    const Bytes second = Frame(3, 3, 0, {0x33, 0x34});
    packets = Receive(window, context, second.data(), second.size());
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0]->data().get(), reusable);
    // The array shrinks from 40 bytes to 2, so neither its old size nor its old 0x11 bytes show.
    EXPECT_EQ(*packets[0]->data(), (Bytes{0x33, 0x34}));
    EXPECT_EQ(*held, Bytes(3, 0x22));

    PacketBufferPool pool;
    auto large = pool.TakeZeroed(PacketBufferPool::kMaxCapacity + 1);
    pool.Give(large);
    EXPECT_EQ(pool.kept(), 0u);
    auto shared = pool.TakeCopy(second.data(), 4);
    auto other = shared;
    pool.Give(shared);
    // Refused while the second pointer exists; after its reset below, the same array is accepted.
    EXPECT_EQ(pool.kept(), 0u);
    other.reset();
    pool.Give(shared);
    EXPECT_EQ(pool.kept(), 1u);
}

}  // namespace
