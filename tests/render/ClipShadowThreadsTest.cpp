// The streaming shadow kernels on eight workers (also run under ThreadSanitizer): the level job
// against the scalar pass (cells bit for bit, queued entries as a multiset), and chunk images
// decoded against the encoder's texels, damaged bricks included.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <tuple>
#include <vector>

#include "host/render/clipshadow/ClipShadowLodUpdate.h"
#include "host/render/clipshadow/UnpackPixelFromChunkJob.h"
#include "platform/jobs/JobSystem.h"
#include "tests/render/ClipShadowChunkFixture.h"

namespace KVRS::Rendering {
namespace {

namespace ref = rendertest::clipshadow;

// Runs the level job and the chunk decode with inline mode off and the worker cap at eight, and
// compares their output with references built in the test. The level test gives the job and the
// scalar pass the same random cells; the chunk tests go from texels to an encoded image and back.
// Workers write straight into native containers, so a test reads them only after Complete() has
// returned. SetUp must run before anything is scheduled, because both job-system settings are
// static; TearDown resets the worker cap alone.
class ClipShadowThreads : public ::testing::Test {
protected:
    void SetUp() override {
        engine::JobSystem::SetInlineMode(false);
        engine::JobSystem::SetMaxWorkers(8);
    }
    void TearDown() override { engine::JobSystem::SetMaxWorkers(0); }
};

// Turns a queued entry into a tuple, which compares field by field: cell word first, then dis,
// then index. That gives the sort below a total order and lets one comparison cover the three
// fields.
std::tuple<uint32_t, float, int32_t> Key(const ClipShadowCellUpdateInfo& e) {
    return {e.cell.info, e.dis, e.index};
}

TEST_F(ClipShadowThreads, LevelPassMatchesTheScalarPass) {
    // The fixed seed makes each run draw the same twenty sets of cells, so a failing pass number
    // can be reproduced.
    std::mt19937 random(8);
    std::uniform_real_distribution<float> position(-4.0f, 20.0f);
    std::uniform_int_distribution<int32_t> state(0, 3);
    std::uniform_int_distribution<int32_t> level(0, 4);
    std::uniform_int_distribution<int32_t> minLod(-2, 3);
    engine::NativeArray<ClipShadowCellInfo> data(256, engine::Allocator::Persistent);
    engine::NativeArray<int32_t> minLods(256, engine::Allocator::Persistent);
    NativeStack<ClipShadowCellUpdateInfo> stack(256, engine::Allocator::Persistent,
                                                engine::MemoryOptions::ClearMemory);
    for (int32_t pass = 0; pass < 20; ++pass) {
        std::vector<ClipShadowCellInfo> cells(256);
        std::vector<int32_t> mins(256);
        for (int32_t i = 0; i < 256; ++i) {
            // The whole word is random first, then state and level are overwritten with draws from
            // 0 to 3 and 0 to 4. The order matters: assigning the raw word last would wipe out
            // both fields.
            cells[i].currentInfo = ClipShadowCell(static_cast<uint32_t>(random()));
            cells[i].currentInfo.set_state(static_cast<CellLoadState>(state(random)));
            cells[i].currentInfo.set_lod(static_cast<uint32_t>(level(random)));
            cells[i].preLoadingInfo = ClipShadowCell(static_cast<uint32_t>(random()));
            mins[i] = minLod(random);
            // The job works on data and the reference on cells, so both need the same starting
            // values for the comparison to mean anything.
            data[i] = cells[i];
            minLods[i] = mins[i];
        }
        // Cycles through start levels 0, 1 and 2; pass 4, for example, uses level 1.
        const int32_t startLevel = pass % 3;
        const float camX = position(random);
        const float camZ = position(random);
        // The stack is reused between passes. Without the clear, Length() would still count the
        // entries of earlier passes and the size check would fail.
        stack.Clear();
        const ClipShadowLodUpdate job{
            data, stack.AsParallelWriter(), startLevel, {camX, camZ}, minLods};
        // 256 cells in batches of 8 make 32 batches, enough for eight workers to append to the
        // stack at the same time.
        engine::JobSystem::ScheduleParallelFor(job, 256, 8).Complete();

        std::vector<ClipShadowCellUpdateInfo> expected =
            ref::ReferenceLevelPass(cells.data(), {startLevel, camX, camZ, mins.data()});
        for (int32_t i = 0; i < 256; ++i) {
            ASSERT_EQ(data[i].currentInfo.info, cells[i].currentInfo.info) << pass << " " << i;
            ASSERT_EQ(data[i].preLoadingInfo.info, cells[i].preLoadingInfo.info)
                << pass << " " << i;
        }
        std::vector<ClipShadowCellUpdateInfo> queued(stack.buffer.GetUnsafePtr(),
                                                     stack.buffer.GetUnsafePtr() + stack.Length());
        // The order of the queued entries depends on which worker appends first, so both lists are
        // sorted by key before they are compared one by one.
        const auto byKey = [](const auto& a, const auto& b) { return Key(a) < Key(b); };
        std::sort(queued.begin(), queued.end(), byKey);
        std::sort(expected.begin(), expected.end(), byKey);
        // Must be a fatal check: the loop below indexes expected with positions taken from queued.
        ASSERT_EQ(queued.size(), expected.size()) << pass;
        for (size_t e = 0; e < queued.size(); ++e) {
            ASSERT_EQ(Key(queued[e]), Key(expected[e])) << pass;
        }
    }
    data.Dispose();
    minLods.Dispose();
    stack.Dispose();
}

TEST_F(ClipShadowThreads, ChunksDecodeOnEightWorkers) {
    const std::vector<uint16_t> arrays[] = {ref::RandomTexels(31), ref::PiecewiseFlatTexels(32),
                                            ref::UniformTexels()};
    for (const std::vector<uint16_t>& texels : arrays) {
        const std::vector<uint8_t> image = ref::EncodeChunk(texels);
        ref::NativeChunk chunk(image);
        UnpackPixelFromChunkJob::LoadChunkJob(chunk.image, chunk.texels).Complete();
        // The comparison covers the whole texel vector, so the round trip has to be lossless for
        // each of the three inputs.
        ASSERT_EQ(chunk.Texels(), texels);
    }
}

TEST_F(ClipShadowThreads, DamagedBricksAreLoggedFromWorkers) {
    std::vector<ref::BrickParts> bricks = ref::EncodeBricks(ref::RandomTexels(33));
    // Same seed as the encoded bricks, so this is what the image would decode to without the
    // damage.
    const std::vector<uint16_t> good = ref::RandomTexels(33);
    // Also used below as the expected result of UntouchedBricks, compared as an ordered vector, so
    // the order of this list matters.
    const int32_t damaged[] = {0, 31, 32, 100, 200, 255};
    for (int32_t b : damaged) {
        // The root names interior node 84, whose child bytes lie past the 300 node bytes left.
        bricks[b].nodes[0] = 84;
        bricks[b].nodes.resize(300);
    }
    ref::ErrorCapture errors;
    ref::NativeChunk chunk(ref::AssembleImage(bricks));
    UnpackPixelFromChunkJob::LoadChunkJob(chunk.image, chunk.texels).Complete();
    const std::vector<uint16_t> texels = chunk.Texels();
    EXPECT_EQ(ref::UntouchedBricks(texels),
              std::vector<int32_t>(std::begin(damaged), std::end(damaged)));
    std::vector<uint16_t> expected = good;
    // A damaged brick must keep the sentinel in full, while the other bricks still decode to the
    // good texels. One bad brick may not spoil its neighbours.
    for (int32_t b : damaged) {
        ref::FillBrick(expected, b,
                       {{ref::kSentinel, ref::kSentinel, ref::kSentinel, ref::kSentinel}});
    }
    EXPECT_EQ(texels, expected);
    // Six damaged bricks must give six lines in total, even though the errors are raised on
    // different workers.
    EXPECT_EQ(errors.lines().size(), std::size(damaged));
}

}  // namespace
}  // namespace KVRS::Rendering
