// Received packets: filling from the receive buffer with its bounds, and payloads read back
// through zlib, whose damaged streams raise.
#include <gtest/gtest.h>
#include <zlib.h>

#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/net/Packet.h"
#include "host/net/ProtocolTexts.h"
#include "platform/core/Errors.h"
#include "platform/core/Log.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Compress(const Bytes& plain, int level) {
    // compressBound gives the worst-case size. compress2 reads size as the room available and
    // overwrites it with the bytes used, which the resize below trims to. Empty input still yields
    // a stream with header and checksum.
    uLongf size = compressBound(static_cast<uLong>(plain.size()));
    Bytes packed(size);
    EXPECT_EQ(
        compress2(packed.data(), &size, plain.data(), static_cast<uLong>(plain.size()), level),
        Z_OK);
    packed.resize(size);
    return packed;
}

// Text with repeats and a non-repeating tail, so every level has something to find.
Bytes Sample(std::size_t size) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        // Every seventh byte is i * 31 cut to eight bits, the others cycle through thirteen
        // letters: i = 7 gives 217, i = 8 gives 'i', i = 14 gives 434 - 256 = 178.
        bytes[i] = static_cast<std::uint8_t>(i % 7 == 0 ? i * 31 : 'a' + i % 13);
    }
    return bytes;
}

// Wraps a copy of the bytes in a packet whose last argument marks the payload as compressed, so
// one packed vector can serve several packets.
std::shared_ptr<Packet> Compressed(const Bytes& packed) {
    return std::make_shared<Packet>(1, 2, std::make_shared<Bytes>(packed), true);
}

// Captures the engine log's lines while alive.
struct LogCapture {
    std::mutex mutex;
    std::vector<std::string> lines;
    // The level has to let Info lines through, and it is not put back afterwards. The writer holds
    // this object's address, so the destructor must remove it. As that clears the writer whoever
    // set it, captures should follow one another and not overlap.
    LogCapture() {
        engine::Log::SetLevel(engine::LogLevel::Info);
        engine::Log::SetWriter([this](engine::LogType, std::string_view line) {
            std::lock_guard lock(mutex);
            // Stores a string of its own, because the view need not stay valid once the writer
            // returns.
            lines.emplace_back(line);
        });
    }
    ~LogCapture() { engine::Log::SetWriter({}); }
    bool Has(const std::string& text) {
        std::lock_guard lock(mutex);
        for (const auto& line : lines) {
            if (line.find(text) != std::string::npos)
                return true;
        }
        return false;
    }
};

class PacketInflate : public ::testing::TestWithParam<std::tuple<int, std::size_t>> {};

TEST_P(PacketInflate, CompressedPayloadReadsBackEqual) {
    const auto [level, size] = GetParam();
    const Bytes plain = Sample(size);
    const auto packet = Compressed(Compress(plain, level));
    LogCapture log;
    // The three reads work on the same packet, so inflating must leave the stored payload as it
    // was.
    EXPECT_EQ(packet->getLuaByteBuffer().bytes, plain);
    EXPECT_EQ(packet->getLuaStringBuffer().bytes, plain);
    EXPECT_EQ(Packet::deCompressBytes(*packet->data()), plain);
}

// Combine pairs each level with each size, 15 cases in all. Size 0 matters because its compressed
// form is not empty.
INSTANTIATE_TEST_SUITE_P(LevelsAndSizes, PacketInflate,
                         ::testing::Combine(::testing::Values(1, 6, 9),
                                            ::testing::Values(std::size_t{0}, std::size_t{1},
                                                              std::size_t{1999}, std::size_t{2000},
                                                              std::size_t{65530})));

TEST(Packet, ByteBufferLogsBothSizesAndStringBufferLogsNothing) {
    const Bytes plain = Sample(5000);
    const Bytes packed = Compress(plain, 6);
    const auto packet = Compressed(packed);
    {
        // The inner scope ends this capture before the next begins, so the empty check below sees
        // only what getLuaStringBuffer logged.
        LogCapture log;
        packet->getLuaByteBuffer();
        EXPECT_TRUE(log.Has("Need DeCompress,Size:" + std::to_string(packed.size())));
        EXPECT_TRUE(log.Has("After DeCompress,Size:5000"));
    }
    {
        LogCapture log;
        packet->getLuaStringBuffer();
        EXPECT_TRUE(log.lines.empty());
    }
    // With the flag off, the payload must come back byte for byte without passing through zlib.
    const Packet plainPacket(1, 2, std::make_shared<Bytes>(plain), false);
    LogCapture log;
    EXPECT_EQ(plainPacket.getLuaByteBuffer().bytes, plain);
    EXPECT_TRUE(log.Has("No Need Decompress"));
    EXPECT_EQ(plainPacket.getLuaStringBuffer().bytes, plain);
}

TEST(Packet, DamagedStreamsRaise) {
    const Bytes packed = Compress(Sample(3000), 6);
    Bytes badChecksum = packed;
    // A zlib stream ends in a checksum of the plain data. Flipping one bit there lets the data
    // inflate in full and fail only at the last step, so output must not be returned before the
    // stream's end is verified.
    badChecksum.back() ^= 0x01;
    Bytes badHeader = packed;
    // The low four bits of the first byte name the compression method, and deflate is 8, so 0x00
    // fails at once.
    badHeader[0] = 0x00;
    // Each entry stops inflating at a different stage. The empty one is an existing array of zero
    // bytes, which raises; a null payload reads as empty instead, as MissingPayloadCountsAsEmpty
    // shows.
    const std::vector<std::pair<std::string, Bytes>> damaged = {
        {"truncated", Bytes(packed.begin(), packed.end() - 10)},
        {"checksum", badChecksum},
        {"header", badHeader},
        {"empty", {}},
        {"only the header", Bytes(packed.begin(), packed.begin() + 2)},
    };
    LogCapture log;
    for (const auto& [name, bytes] : damaged) {
        const auto packet = Compressed(bytes);
        EXPECT_THROW(packet->getLuaByteBuffer(), engine::IoError) << name;
        EXPECT_THROW(packet->getLuaStringBuffer(), engine::IoError) << name;
    }
    try {
        Packet::deCompressBytes(badChecksum);
        FAIL() << "a bad checksum inflated";
    } catch (const engine::IoError& error) {
        // This is zlib's own wording, so the error has to carry the library's message along.
        EXPECT_NE(std::string(error.what()).find("incorrect data check"), std::string::npos);
    }
}

TEST(Packet, StreamFormsInflateAndCopyInBlocks) {
    const Bytes plain = Sample(4100);
    const Bytes packed = Compress(plain, 9);
    std::istringstream source(std::string(packed.begin(), packed.end()));
    auto inflated = Packet::deCompressStream(source);
    std::ostringstream copy;
    Packet::CopyStream(*inflated, copy);
    const std::string text = copy.str();
    EXPECT_EQ(Bytes(text.begin(), text.end()), plain);
}

TEST(Packet, FillCycleCopiesWhatFitsAndChecksItsRange) {
    Packet packet(3, 4, std::make_shared<Bytes>(5), false);
    const Bytes buffer{9, 8, 7, 6, 5, 4, 3, 2};
    // The range is half-open: 1 to 4 takes the three bytes 8, 7, 6. The result is the number of
    // bytes taken, by which a caller can advance its start.
    EXPECT_EQ(packet.fillCycle(buffer, 1, 4), 3);
    // The packet is complete only when all five payload bytes have arrived; three are in so far.
    EXPECT_FALSE(packet.isVaild());
    // Only the two bytes still missing are taken.
    EXPECT_EQ(packet.fillCycle(buffer, 4, 8), 2);
    EXPECT_TRUE(packet.isVaild());
    EXPECT_EQ(*packet.data(), (Bytes{8, 7, 6, 5, 4}));
    // A full packet takes nothing more and reports 0, leaving the bytes to whatever follows in the
    // buffer.
    EXPECT_EQ(packet.fillCycle(buffer, 0, 8), 0);

    Packet other(0, 0, std::make_shared<Bytes>(4), false);
    try {
        // A reversed range raises the standard overflow error, while a range outside the buffer
        // raises ArgumentError, so callers have to tell two types apart.
        other.fillCycle(buffer, 5, 4);
        FAIL() << "end before start was taken";
    } catch (const std::overflow_error& error) {
        EXPECT_EQ(std::string(error.what()), protocol_texts::kFillOverflow);
    }
    EXPECT_THROW(other.fillCycle(buffer, -1, 2), engine::ArgumentError);
    EXPECT_THROW(other.fillCycle(buffer, 0, 9), engine::ArgumentError);
    // Start and end may both equal the buffer's size; that is an empty range, not an error.
    EXPECT_EQ(other.fillCycle(buffer, 8, 8), 0);
}

TEST(Packet, MissingPayloadCountsAsEmpty) {
    // The compressed flag is set, yet a null payload is complete from the start, takes no bytes
    // and is not handed to zlib as a damaged stream.
    Packet packet(1, 1, nullptr, true);
    EXPECT_TRUE(packet.isVaild());
    EXPECT_EQ(packet.fillCycle(Bytes{1, 2}, 0, 2), 0);
    EXPECT_TRUE(packet.getLuaStringBuffer().bytes.empty());
}

}  // namespace
