// The shadow chunk's block types and the unpacking of chunk images, inline: hand-written images
// for each kind of reference, round trips through the test's encoder, and damaged images, whose
// broken bricks keep their texels and are named in one error each while the rest decode.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "host/render/clipshadow/Block2X2.h"
#include "host/render/clipshadow/ClipShadowTexts.h"
#include "host/render/clipshadow/UnpackPixelFromChunkJob.h"
#include "platform/core/Errors.h"
#include "platform/jobs/ContainerSafety.h"
#include "platform/jobs/JobSystem.h"
#include "platform/jobs/TextFormat.h"
#include "tests/render/ClipShadowChunkFixture.h"

namespace KVRS::Rendering {
namespace {

namespace ref = rendertest::clipshadow;
using ref::Block;
using ref::BrickParts;
using ref::ErrorCapture;

// Checks a four-field texel block and a decoder that turns a byte image of 256 bricks into 512 x
// 512 texels. Most decoding tests assemble an image from node bytes and blocks, pass it through
// ChunkDecode::Decode and compare the result with texels worked out separately, either by hand or
// by ReferenceDecode. Decode starts from a sentinel fill, so a brick that was skipped can be told
// from one that was written. Tests that look at logged errors create their ErrorCapture before
// decoding, since it holds only lines logged while it lives.
TEST(Block2X2, FieldsIndexerAndComparisons) {
    Block2X2 block{1, 2, 3, 4};
    uint16_t bytes[4];
    // The raw copy pins the memory layout: four 16-bit fields in declaration order, with no
    // padding. The block must stay 8 bytes, because a larger one would overrun the local array
    // here and would no longer match the 8-byte blocks of an image.
    std::memcpy(bytes, &block, sizeof block);
    EXPECT_EQ(std::vector<uint16_t>(bytes, bytes + 4), (std::vector<uint16_t>{1, 2, 3, 4}));
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(block[i], i + 1);
    }
    block[2] = 30;
    EXPECT_EQ(block.rightDown, 30);
    EXPECT_EQ(Block2X2::zero(), (Block2X2{0, 0, 0, 0}));
    EXPECT_EQ(block, (Block2X2{1, 2, 30, 4}));
    EXPECT_NE(block, (Block2X2{1, 2, 30, 5}));

    // The pairs cover greater, less, equal and less again. The equal third field (7 and 7) must be
    // false in both comparisons, and Min and Max choose field by field, so their results mix
    // values from a and b.
    const Block2X2 a{5, 1, 7, 7};
    const Block2X2 b{4, 2, 7, 9};
    EXPECT_EQ(a > b, glm::bvec4(true, false, false, false));
    EXPECT_EQ(a < b, glm::bvec4(false, true, false, true));
    EXPECT_EQ(Block2X2::Min(a, b), (Block2X2{4, 1, 7, 7}));
    EXPECT_EQ(Block2X2::Max(a, b), (Block2X2{5, 2, 7, 9}));
    // The index check exists only in builds with container safety. Without it these two reads are
    // not attempted.
    if constexpr (engine::kContainerSafety) {
        EXPECT_THROW((void)block[4], engine::IndexOutOfRangeError);
        EXPECT_THROW((void)block[-1], engine::IndexOutOfRangeError);
    }
}

// The expected numbers pin the exact hash, so a change to its arithmetic shows up here. The
// all-65535 block makes the sums large, and the negative hash of the pair shows that the result is
// a signed 32-bit value.
TEST(Block2X2, HashesWrapInThirtyTwoBits) {
    const Block2X2 small{1, 2, 3, 4};
    const Block2X2 full{65535, 65535, 65535, 65535};
    EXPECT_EQ(small.GetHashCode(), 62884804);
    EXPECT_EQ(full.GetHashCode(), 1567906552);
    // The constructor takes the maximum first and the minimum second. Both arguments have the same
    // type, so a swap would compile; the field checks and the inequality with the swapped pair
    // catch it.
    const Block2X2MinMax pair(full, small);
    EXPECT_EQ(pair.blockMax, full);
    EXPECT_EQ(pair.blockMin, small);
    EXPECT_EQ(pair.GetHashCode(), -288450212);
    EXPECT_EQ(pair, Block2X2MinMax(full, small));
    EXPECT_FALSE(pair == Block2X2MinMax(small, full));
}

class ChunkDecode : public ::testing::Test {
protected:
    // The mode is set through a static call and so outlives the test; TearDown switches it back
    // for the tests that follow. The damage tests also rely on inline running to get their error
    // lines in brick order.
    void SetUp() override { engine::JobSystem::SetInlineMode(true); }
    void TearDown() override { engine::JobSystem::SetInlineMode(false); }

    // Runs the whole path for one image: a native copy, a sentinel-filled texel array, the
    // scheduled job and the wait for it. The texels are copied into a vector before the chunk goes
    // out of scope, because its destructor disposes the native memory.
    static std::vector<uint16_t> Decode(const std::vector<uint8_t>& image) {
        ref::NativeChunk chunk(image);
        UnpackPixelFromChunkJob::LoadChunkJob(chunk.image, chunk.texels).Complete();
        return chunk.Texels();
    }
};

TEST_F(ChunkDecode, AllUniformChunkFillsEveryBrickWithItsBlock) {
    const std::vector<uint8_t> image = ref::AssembleImage(ref::UniformBricks());
    ASSERT_EQ(image.size(), 4352u);
    // The worked example of docs/render.md: the table's first two entries and brick 1's bytes.
    const std::vector<uint8_t> head(image.begin(), image.begin() + 16);
    // Each table entry is two little-endian 32-bit offsets, node bytes first and blocks second.
    // Brick 0 has 0x0800 = 2048 and 0x0801 = 2049; its single 8-byte block ends at 2057 = 0x0809,
    // where brick 1's node byte begins.
    EXPECT_EQ(head, (std::vector<uint8_t>{0x00, 0x08, 0, 0, 0x01, 0x08, 0, 0, 0x09, 0x08, 0, 0,
                                          0x0A, 0x08, 0, 0}));
    const std::vector<uint8_t> brick1(image.begin() + 2057, image.begin() + 2066);
    // 0x55 is 85, the root reference to block 0. The block follows as 1, 257, 513 and 769, low
    // byte first.
    EXPECT_EQ(brick1, (std::vector<uint8_t>{0x55, 0x01, 0x00, 0x01, 0x01, 0x01, 0x02, 0x01, 0x03}));
    const std::vector<uint16_t> texels = Decode(image);
    EXPECT_EQ(texels, ref::UniformTexels());
    // Texel (33, 34) is rightDown of brick 17's block; (0, 33) leftUp of brick 1's.
    EXPECT_EQ(texels[33 * 512 + 34], 512 + 17);
    EXPECT_EQ(texels[0 * 512 + 33], 257);

    // The error line of docs/render.md: brick 30's root names node 0 with one node byte.
    std::vector<uint8_t> damaged = image;
    // The root byte of brick 30 sits at 2048 + 9 x 30 = 2318. A value below 85 names an interior
    // node, and the children of node r occupy node bytes 4r + 1 to 4r + 4, so node 0 needs five
    // bytes where the brick has one.
    damaged[static_cast<size_t>(ref::ReadInt32(image, 8 * 30))] = 0;
    ErrorCapture errors;
    Decode(damaged);
    ASSERT_EQ(errors.lines().size(), 1u);
    EXPECT_EQ(errors.lines()[0],
              "[error] Shadow chunk brick 30 left undecoded: interior node 0 "
              "needs its child bytes up to byte 5, past its 1 node bytes");
}

TEST_F(ChunkDecode, ReferencesOfEveryKind) {
    struct Case {
        const char* name;
        BrickParts brick;  // brick 0; the other bricks stay uniform
        std::function<Block(int32_t i, int32_t j)> expected;
    };
    // These blocks start at field value 300, while the first fields of the uniform bricks end at
    // 255. A block taken from the wrong brick therefore cannot pass for the right one.
    std::vector<Block> many;
    for (int32_t n = 0; n < 256; ++n) {
        many.push_back(ref::UniformBlock(n + 300));
    }
    const auto blockOf = [&](int32_t n) { return many[n]; };
    // Root interior node 0; its first child is node 1 (s 8), whose first child is node 2 (s 4),
    // whose first child is node 3 (s 2): plain indices 85, 86, 200, 0 at (0,0), (0,1), (1,0),
    // (1,1). Every other region is uniform block 5 (reference 90).
    const std::vector<uint8_t> deep{0, 1, 90, 90, 90, 2, 90, 90, 90, 3, 90, 90, 90, 85, 86, 200, 0};
    // The cases cover the three meanings of a byte. 255 = 85 + 170 is the largest uniform
    // reference a byte can hold. In the second case root byte 0 opens node 0, whose children 85 to
    // 88 give blocks 0 to 3 to the four 8 x 8 quarters.
    const Case cases[] = {
        {"root 85 + r fills the brick with block r",
         {{85 + 170}, many},
         [&](int32_t, int32_t) { return blockOf(170); }},
        {"child c covers (c >> 1, c & 1): child 1 is low i, high j",
         {{0, 85, 86, 87, 88}, many},
         [&](int32_t i, int32_t j) { return blockOf((i >= 8 ? 2 : 0) + (j >= 8 ? 1 : 0)); }},
        {"bytes under a node of size 2 are plain block indices",
         {deep, many},
         [&](int32_t i, int32_t j) {
             // At this depth a region is one block, so the byte is the block number itself: 85
             // means block 85, not uniform block 0, and 0 means block 0, not interior node 0.
             if (i < 2 && j < 2) {
                 const int32_t leaf[2][2] = {{85, 86}, {200, 0}};
                 return blockOf(leaf[i][j]);
             }
             return blockOf(5);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<BrickParts> bricks = ref::UniformBricks();
        bricks[0] = c.brick;
        // The other 255 bricks stay in the comparison, so a write that strays outside brick 0
        // fails the case too.
        std::vector<uint16_t> expected = ref::UniformTexels();
        for (int32_t i = 0; i < 16; ++i) {
            for (int32_t j = 0; j < 16; ++j) {
                const Block block = c.expected(i, j);
                for (int32_t t = 0; t < 4; ++t) {
                    // Bit 1 of t steps in X and bit 0 in Y. For i = 1, j = 0, t = 2 this is texel
                    // (3, 0), the rightDown field.
                    expected[(2 * i + (t >> 1)) * 512 + 2 * j + (t & 1)] = block.t[t];
                }
            }
        }
        const std::vector<uint8_t> image = ref::AssembleImage(bricks);
        EXPECT_EQ(Decode(image), expected);
        // The test's own decoder is held to the same hand-made texels, since other tests use it as
        // their source of expected values.
        std::vector<uint16_t> reference(ref::kTexels, ref::kSentinel);
        ref::ReferenceDecode(image, reference);
        EXPECT_EQ(reference, expected);
    }
}

TEST_F(ChunkDecode, EmptyBricksKeepTheirTexelsAndBrick255ReadsToTheEnd) {
    std::vector<BrickParts> bricks = ref::UniformBricks();
    bricks[7] = {};                                              // n = k: not written
    bricks[255] = ref::EncodeBricks(ref::RandomTexels(3))[255];  // full depth, 256 blocks
    ASSERT_EQ(bricks[255].blocks.size(), 256u);
    std::vector<uint8_t> image = ref::AssembleImage(bricks);
    // n beyond k: not written either.
    ref::PutInt32(image, 8 * 9, ref::ReadInt32(image, 8 * 9 + 4) + 1);
    // The last brick has no following table entry to bound its blocks, so they must run exactly to
    // the end of the image: 256 blocks of 8 bytes.
    ASSERT_EQ(static_cast<size_t>(ref::ReadInt32(image, 8 * 255 + 4)) + 256 * 8, image.size());

    ErrorCapture errors;
    const std::vector<uint16_t> texels = Decode(image);
    // An empty brick is a valid state, not damage, so it leaves the sentinel in place without
    // logging anything.
    EXPECT_TRUE(errors.lines().empty());
    EXPECT_EQ(ref::UntouchedBricks(texels), (std::vector<int32_t>{7, 9}));
    std::vector<uint16_t> expected(ref::kTexels, ref::kSentinel);
    ref::ReferenceDecode(image, expected);
    EXPECT_EQ(texels, expected);
    const std::vector<uint16_t> random = ref::RandomTexels(3);
    // The last texel of the chunk is the rightUp field of the last block in brick 255. It is
    // compared with the source texels, so the check does not depend on the reference decoder.
    EXPECT_EQ(texels[511 * 512 + 511], random[511 * 512 + 511]);
}

TEST_F(ChunkDecode, EncodedImagesRoundTrip) {
    struct Case {
        const char* name;
        std::vector<uint16_t> texels;
    };
    const Case cases[] = {
        {"random", ref::RandomTexels(11)},
        {"piecewise flat", ref::PiecewiseFlatTexels(12)},
        {"flat", ref::FlatTexels(0x1234)},
        {"uniform per brick", ref::UniformTexels()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> image = ref::EncodeChunk(c.texels);
        EXPECT_EQ(Decode(image), c.texels);
        std::vector<uint16_t> reference(ref::kTexels, ref::kSentinel);
        ref::ReferenceDecode(image, reference);
        EXPECT_EQ(reference, c.texels);
    }
    // Flat areas collapse to one node byte and one block per brick.
    for (const BrickParts& brick : ref::EncodeBricks(ref::FlatTexels(7))) {
        EXPECT_EQ(brick.nodes, std::vector<uint8_t>{85});
        ASSERT_EQ(brick.blocks.size(), 1u);
    }
    EXPECT_EQ(ref::EncodeChunk(ref::FlatTexels(7)).size(), 4352u);
    // A random brick needs the full tree: 85 interior nodes, 256 blocks.
    const BrickParts random = ref::EncodeBricks(ref::RandomTexels(5))[0];
    // A full tree has 1 + 4 + 16 + 64 = 85 interior nodes for region sizes 16, 8, 4 and 2. They
    // take numbers 0 to 84, which is why uniform references can start at 85. With the root byte
    // that makes 341 node bytes.
    EXPECT_EQ(random.nodes.size(), 1u + 4u * 85u);
    EXPECT_EQ(random.blocks.size(), 256u);
}

// Fills in the brick number and leaves the condition empty, so the result can be searched for in a
// line whatever its condition says.
std::string BrokenPrefix(int32_t b) {
    return engine::FillPlaceholders(clipshadow_texts::kBrickNotDecoded, {std::to_string(b), ""});
}

TEST_F(ChunkDecode, DamagedBricksAreNamedAndTheRestDecode) {
    namespace t = clipshadow_texts;
    const std::vector<uint8_t> good = ref::AssembleImage(ref::UniformBricks());
    const auto length = static_cast<int32_t>(good.size());
    // Both readers take their offsets from the undamaged image, so a damage function can still
    // find a brick's bytes after it has changed the table.
    const auto n = [&](int32_t b) { return ref::ReadInt32(good, 8 * b); };
    const auto k = [&](int32_t b) { return ref::ReadInt32(good, 8 * b + 4); };
    std::vector<int32_t> all(256);
    for (int32_t b = 0; b < 256; ++b) {
        all[b] = b;
    }
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> damage;
        std::vector<int32_t> broken;
        const char* condition;  // the text of the first broken brick's condition
    };
    // Each case lists exactly the bricks that may fail. With a node offset of -4 in brick 10,
    // brick 9 must still decode, and moving the block offset of brick 20 past that of brick 21
    // must break brick 20 alone.
    const Case cases[] = {
        {"image shorter than the brick table", [](auto& img) { img.resize(1000); }, all,
         t::kBlocksPastImage},
        {"image of 4 bytes", [](auto& img) { img.resize(4); }, all, t::kEntryOutside},
        {"empty image", [](auto& img) { img.clear(); }, all, t::kEntryOutside},
        {"negative node offset",
         [](auto& img) { ref::PutInt32(img, 8 * 10, -4); },
         {10},
         t::kNodeOffsetNegative},
        {"offsets past the end",
         [&](auto& img) {
             // With a length of 4352 the offsets become 4353 and 4354. The node offset stays below
             // the block offset, otherwise brick 255 would count as empty and be skipped without
             // an error. Brick 254 fails as well, although its own entry is intact, because the
             // end of its blocks comes from entry 255.
             ref::PutInt32(img, 8 * 255, length + 1);
             ref::PutInt32(img, 8 * 255 + 4, length + 2);
         },
         {254, 255},
         t::kBlocksPastImage},
        {"block offsets out of order",
         [&](auto& img) { ref::PutInt32(img, 8 * 20 + 4, k(21) + 8); },
         {20},
         t::kBlockOffsetPastEnd},
        {"root child bytes past the node bytes",
         [&](auto& img) { img[n(30)] = 0; },
         {30},
         t::kNodePastNodeBytes},
        {"uniform block past the block array",
         [&](auto& img) { img[n(40)] = 86; },
         {40},
         t::kBlockPastArray},
        {"block in a trailing partial block",
         [&](auto& img) {
             // Brick 255 gains four bytes: half a block, which does not count.
             img.insert(img.end(), {1, 2, 3, 4});
             // Reference 86 asks for block 1. Brick 255 now has 12 bytes of blocks, which is one
             // whole block and a half, so only block 0 exists.
             img[n(255)] = 86;
         },
         {255},
         t::kBlockPastArray},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> image = good;
        c.damage(image);
        ErrorCapture errors;
        const std::vector<uint16_t> texels = Decode(image);
        EXPECT_EQ(ref::UntouchedBricks(texels), c.broken);
        std::vector<uint16_t> expected = ref::UniformTexels();
        for (int32_t b : c.broken) {
            // Filling the broken bricks with the sentinel lets one comparison prove both halves:
            // broken bricks are untouched and every other brick is decoded in full.
            ref::FillBrick(expected, b,
                           {{ref::kSentinel, ref::kSentinel, ref::kSentinel, ref::kSentinel}});
        }
        EXPECT_EQ(texels, expected);
        const std::vector<std::string> lines = errors.lines();
        // One line per broken brick, in ascending brick order, is what lets the loop pair line e
        // with entry e of the list.
        ASSERT_EQ(lines.size(), c.broken.size());
        for (size_t e = 0; e < lines.size(); ++e) {
            EXPECT_NE(lines[e].find(BrokenPrefix(c.broken[e])), std::string::npos) << lines[e];
        }
        // Only the fixed words before the first placeholder are compared, as the numbers differ by
        // case. A condition text that began with a placeholder would leave an empty string here,
        // which matches any line. Only the first line is checked because later bricks can fail
        // differently: in the 1000-byte image, entry 125 already starts at the end.
        const std::string condition = c.condition;
        EXPECT_NE(lines[0].find(condition.substr(0, condition.find('{'))), std::string::npos)
            << lines[0];
    }
}

TEST_F(ChunkDecode, DeepNodePastTheNodeBytesIsCaughtBeforeAnyWrite) {
    // Root node 0 -> child 3 is node 20, whose child bytes would sit at 81 .. 84; the brick has
    // only 81 node bytes. Children 0 .. 2 are valid uniform regions that would decode first.
    std::vector<BrickParts> bricks = ref::UniformBricks();
    std::vector<uint8_t> nodes(81, 85);
    nodes[0] = 0;
    nodes[4] = 20;
    bricks[3] = {nodes, {ref::UniformBlock(3)}};
    // Brick 4 reaches block 200 under a node of size 2 (the last branch of its tree) and has
    // 100 blocks.
    bricks[4] = {{0, 85, 85, 85, 1, 85, 85, 85, 2, 85, 85, 85, 3, 0, 1, 2, 200},
                 std::vector<Block>(100, ref::UniformBlock(4))};
    ErrorCapture errors;
    const std::vector<uint16_t> texels = Decode(ref::AssembleImage(bricks));
    // Both bricks hold valid regions ahead of the bad reference, so finding them fully untouched
    // shows that the whole tree is checked before the first texel is written.
    EXPECT_EQ(ref::UntouchedBricks(texels), (std::vector<int32_t>{3, 4}));
    ASSERT_EQ(errors.lines().size(), 2u);
    EXPECT_NE(errors.lines()[0].find("interior node 20 needs its child bytes up to byte 85, past "
                                     "its 81 node bytes"),
              std::string::npos)
        << errors.lines()[0];
    // The last four node bytes, 0, 1, 2 and 200, are plain block numbers under a node of size 2.
    // The first three exist among the 100 blocks; 200 does not.
    EXPECT_NE(errors.lines()[1].find("brick 4 left undecoded: block 200 lies past its block array "
                                     "of 100 blocks"),
              std::string::npos)
        << errors.lines()[1];
}

TEST_F(ChunkDecode, AWrongTexelArrayIsRefusedBeforeScheduling) {
    const std::vector<uint8_t> image = ref::AssembleImage(ref::UniformBricks());
    ref::NativeChunk chunk(image, 1000);
    ErrorCapture errors;
    // The exception is caught by hand because its message is checked too, and FAIL covers the path
    // where nothing is thrown.
    try {
        (void)UnpackPixelFromChunkJob::LoadChunkJob(chunk.image, chunk.texels);
        FAIL() << "no error";
    } catch (const engine::ArgumentError& error) {
        EXPECT_STREQ(error.what(), "textureData must hold 262144 texels (512 x 512), not 1000");
    }
    // Inline mode would have run the job at once: nothing ran, nothing was written.
    EXPECT_TRUE(errors.lines().empty());
    EXPECT_EQ(chunk.Texels(), std::vector<uint16_t>(1000, ref::kSentinel));
    // Run directly, the job writes nothing either and says why, brick by brick.
    UnpackPixelFromChunkJob job{chunk.image, chunk.texels};
    // Bricks are numbered 0 to 255, so index 256 lies just past the last one. The single line
    // expected below belongs to brick 0; the second call must neither write nor log.
    job.Execute(0);
    job.Execute(256);
    EXPECT_EQ(chunk.Texels(), std::vector<uint16_t>(1000, ref::kSentinel));
    ASSERT_EQ(errors.lines().size(), 1u);
    EXPECT_NE(errors.lines()[0].find("brick 0 left undecoded: the texel array holds 1000"),
              std::string::npos);
}

}  // namespace
}  // namespace KVRS::Rendering
