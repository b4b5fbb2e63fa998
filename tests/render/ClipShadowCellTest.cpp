// The streaming shadow map's constants, cell words and queue order, and the level job run
// inline: the distance and level rules, the quadtree numbering, which cells are queued, and the
// safe forms (bounded pushes on a stale counter, a camera at infinity, out-of-range shifts).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "host/render/clipshadow/ClipShadowLodUpdate.h"
#include "platform/jobs/JobSystem.h"
#include "tests/render/ClipShadowReference.h"

namespace KVRS::Rendering {
namespace {

using C = StreamingShadowMapConst;
namespace ref = rendertest::clipshadow;

// Checks how shadow cells are packed, sorted and given new levels as the camera moves. A cell word
// packs level, physicIndex, node index and state, and a cell holds one current and one wanted
// word. The level job writes the wanted level and node from the camera distance, then pushes
// loaded cells whose level changed onto a fixed-size stack. The fixture runs the job inline on a
// 16 by 16 grid. Cells and the stack counter persist between runs within a test, so a later run
// starts from what the earlier one left.
TEST(ClipShadowConst, ConstantsAndStates) {
    const int32_t values[] = {C::MAX_LOD_LEVEL,       C::TREE_CHILD_COUNT,   C::MAX_NODE_COUNT,
                              C::TEXTURE_CHUNK_COUNT, C::TEXTURE_CHUNK_SIZE, C::LOD_CELL_COUNT,
                              C::CHUNK_RESOLUTION,    C::CHUNK_BRICK_SIZE,   C::CHUNK_BRICK_COUNT,
                              C::BRICK_BLOCK_SIZE,    C::BRICK_BLOCK_COUNT,  C::BRICK_PIXEL_SIZE,
                              C::BLOCK_PIXEL_SIZE};
    // Several values depend on each other: 341 = 1 + 4 + 16 + 64 + 256 is the node count of a
    // five-level quadtree, 512 = 16 * 32, and 256 = 16 * 16.
    EXPECT_EQ(std::vector<int32_t>(std::begin(values), std::end(values)),
              (std::vector<int32_t>{4, 4, 341, 341, 16, 256, 512, 16, 256, 16, 256, 32, 2}));
    // The state is stored in two bits of the cell word, so these numbers are part of the packed
    // format and must stay within 0..3.
    EXPECT_EQ(static_cast<int32_t>(CellLoadState::Invalid), 0);
    EXPECT_EQ(static_cast<int32_t>(CellLoadState::UpSampling), 1);
    EXPECT_EQ(static_cast<int32_t>(CellLoadState::DownSampling), 2);
    EXPECT_EQ(static_cast<int32_t>(CellLoadState::Complete), 3);
}

TEST(ClipShadowCellWord, FieldsSitInTheirBitsAndSettersKeepTheRest) {
    // One row per field. Shift and width are written out here, not taken from the class, so a
    // moved field fails the test.
    struct Field {
        const char* name;
        uint32_t shift, width;
        void (*set)(ClipShadowCell&, uint32_t);
        uint32_t (*get)(const ClipShadowCell&);
    };
    const Field fields[] = {
        {"lod", 0, 3, [](ClipShadowCell& c, uint32_t v) { c.set_lod(v); },
         [](const ClipShadowCell& c) { return c.lod(); }},
        {"physicIndex", 3, 8, [](ClipShadowCell& c, uint32_t v) { c.set_physicIndex(v); },
         [](const ClipShadowCell& c) { return c.physicIndex(); }},
        {"rawIndex", 11, 9, [](ClipShadowCell& c, uint32_t v) { c.set_rawIndex(v); },
         [](const ClipShadowCell& c) { return c.rawIndex(); }},
        {"state", 20, 2,
         [](ClipShadowCell& c, uint32_t v) { c.set_state(static_cast<CellLoadState>(v & 3u)); },
         [](const ClipShadowCell& c) { return static_cast<uint32_t>(c.state()); }},
    };
    for (const Field& f : fields) {
        SCOPED_TRACE(f.name);
        // For physicIndex, width 8 at shift 3 gives 0xFF << 3 = 0x7F8.
        const uint32_t mask = ((1u << f.width) - 1u) << f.shift;
        // All other bits set, bits 22-31 included: the setter masks and keeps them.
        ClipShadowCell cell(~0u);
        f.set(cell, 0);
        EXPECT_EQ(static_cast<uint32_t>(cell), ~mask);
        // An oversized value must fill the field again without spilling into its neighbours.
        f.set(cell, 0xFFFFFFFFu);
        EXPECT_EQ(cell.info, ~0u);
        // Now the fields are zero and only the ten unused high bits are set, so stray writes show
        // up as extra ones.
        cell = ClipShadowCell(0xFFC00000u);
        // This pattern has its lowest bit clear and the rest set, for example 6 for lod and 254
        // for physicIndex, so a shift that is off by one is noticed.
        f.set(cell, (1u << f.width) - 2u);
        EXPECT_EQ(cell.info, 0xFFC00000u | ((((1u << f.width) - 2u) << f.shift) & mask));
        EXPECT_EQ(f.get(cell), (1u << f.width) - 2u);
        // A value wider than the field leaves only its low bits.
        cell = ClipShadowCell(0xFFC00000u);
        // For lod this is 9, binary 1001, which keeps only the low three bits and stores 1.
        f.set(cell, (1u << f.width) | 1u);
        EXPECT_EQ(cell.info, 0xFFC00000u | (1u << f.shift));
    }
    ClipShadowCell word;
    word.set_lod(4);
    word.set_physicIndex(255);
    word.set_rawIndex(340);
    word.set_state(CellLoadState::DownSampling);
    // The parts are 0x7FC, 0xAA000 and 0x200000; they share no bits, so OR simply joins them.
    EXPECT_EQ(word.info, 4u | 255u << 3 | 340u << 11 | 2u << 20);
    EXPECT_EQ(word.info, 0x002AA7FCu);  // the example of docs/render.md
}

TEST(ClipShadowCellInfo, PropertiesReadTheirWords) {
    ClipShadowCellInfo info;
    // The two words hold different values in their fields, so a property that reads the wrong word
    // is caught.
    info.currentInfo = ClipShadowCell(3u | 17u << 3 | 300u << 11 | 3u << 20);
    info.preLoadingInfo = ClipShadowCell(1u | 9u << 3 | 22u << 11 | 1u << 20);
    EXPECT_EQ(info.currentLod(), 3);
    EXPECT_EQ(info.currentPhysicIndex(), 17);
    EXPECT_EQ(info.currentRawIndex(), 300);
    EXPECT_EQ(info.currentState(), 3);
    EXPECT_EQ(info.preLoadingLod(), 1);
    EXPECT_EQ(info.preLoadingRawIndex(), 22);
    info.set_currentState(1);
    info.set_preLoadingRawIndex(340);
    EXPECT_EQ(info.currentInfo.state(), CellLoadState::UpSampling);
    // Only the node index changed; level 1, physicIndex 9 and state 1 are still in the word.
    EXPECT_EQ(info.preLoadingInfo.info, 1u | 9u << 3 | 340u << 11 | 1u << 20);
}

// The order depends on state and distance alone, so the other fields stay zero and index serves as
// a tag to recognise entries after sorting.
ClipShadowCellUpdateInfo Entry(CellLoadState state, float dis, int32_t index) {
    ClipShadowCell cell;
    cell.set_state(state);
    return {cell, dis, index};
}

TEST(ClipShadowCellUpdateInfo, QueueOrder) {
    const auto up = Entry(CellLoadState::UpSampling, 1.0f, 0);
    const auto down = Entry(CellLoadState::DownSampling, 9.0f, 1);
    // The state is compared before the distance: cells gaining detail come first, however far away
    // they are.
    EXPECT_LT(up.CompareTo(down), 0);
    EXPECT_GT(down.CompareTo(up), 0);
    const auto near = Entry(CellLoadState::UpSampling, 2.0f, 2);
    const auto far = Entry(CellLoadState::UpSampling, 7.5f, 3);
    // Within one state the farther cell comes first.
    EXPECT_LT(far.CompareTo(near), 0);
    EXPECT_GT(near.CompareTo(far), 0);
    EXPECT_EQ(near.CompareTo(Entry(CellLoadState::UpSampling, 2.0f, 99)), 0);

    std::vector<ClipShadowCellUpdateInfo> queue{near, down, far, up,
                                                Entry(CellLoadState::DownSampling, 3.0f, 4)};
    // std::sort may reorder equal entries, but no two here share both state and distance, so the
    // expected order is unique.
    std::sort(queue.begin(), queue.end(),
              [](const auto& a, const auto& b) { return a.CompareTo(b) < 0; });
    std::vector<int32_t> order;
    for (const auto& e : queue) {
        order.push_back(e.index);
    }
    EXPECT_EQ(order, (std::vector<int32_t>{3, 2, 0, 1, 4}));
}

// ---- the level job ----

class LevelJob : public ::testing::Test {
protected:
    void SetUp() override {
        // Inline mode runs the job on the calling thread. It is a global switch, so TearDown has
        // to turn it off again for later tests.
        engine::JobSystem::SetInlineMode(true);
        data = engine::NativeArray<ClipShadowCellInfo>(256, engine::Allocator::Persistent);
        // Tests that want no minimum level leave this array unset, so it has to start out as
        // zeros.
        minLods = engine::NativeArray<int32_t>(256, engine::Allocator::Persistent);
        stack = NativeStack<ClipShadowCellUpdateInfo>(256, engine::Allocator::Persistent,
                                                      engine::MemoryOptions::ClearMemory);
    }
    void TearDown() override {
        // Persistent memory is not released by itself; the buffers must be disposed by hand.
        data.Dispose();
        minLods.Dispose();
        stack.Dispose();
        engine::JobSystem::SetInlineMode(false);
    }

    // The job refers to the fixture's buffers, so its writes can be read back through data and
    // stack.
    ClipShadowLodUpdate Job(float camX, float camZ, int32_t startLevel = 0) const {
        return {data, stack.AsParallelWriter(), startLevel, {camX, camZ}, minLods};
    }
    void Run(const ClipShadowLodUpdate& job) {
        // 256 cells in batches of 32; results may be read only after Complete returns.
        engine::JobSystem::ScheduleParallelFor(job, 256, 32).Complete();
    }
    // Cell i in state `state` at level `lod`.
    void SetCell(int32_t i, CellLoadState state, uint32_t lod) {
        ClipShadowCellInfo cell;
        cell.currentInfo.set_state(state);
        cell.currentInfo.set_lod(lod);
        // The two different physicIndex values act as markers that show whether the job overwrote
        // bits it has to keep.
        cell.currentInfo.set_physicIndex(77);
        cell.preLoadingInfo.set_physicIndex(5);
        cell.preLoadingInfo.set_state(CellLoadState::UpSampling);
        data[i] = cell;
    }

    engine::NativeArray<ClipShadowCellInfo> data;
    engine::NativeArray<int32_t> minLods;
    NativeStack<ClipShadowCellUpdateInfo> stack;
};

TEST_F(LevelJob, CellAtTheCameraTakesLevelZeroAndItsLeafNode) {
    // Cell (3, 5) = 53; the camera at its centre: dis 0 is raised to 1.
    SetCell(53, CellLoadState::Invalid, 2);
    const ClipShadowLodUpdate job = Job(3.5f, 5.5f);
    // A floor of 1 keeps the logarithm of the distance from going below 0, which is level 0.
    EXPECT_EQ(job.CalculateDis(3, 5), 1.0f);
    Run(job);
    EXPECT_EQ(data[53].preLoadingLod(), 0);
    // 85 = 1 + 4 + 16 + 64 nodes of the coarser levels come first, then the leaf at 3 * 16 + 5,
    // giving 138.
    EXPECT_EQ(data[53].preLoadingRawIndex(), 85 + 3 * 16 + 5);
    // Wanted level and node only: the other bits of the wanted word stay.
    EXPECT_EQ(data[53].preLoadingInfo.physicIndex(), 5u);
    EXPECT_EQ(data[53].preLoadingInfo.state(), CellLoadState::UpSampling);
    // A cell 50 units away is at the coarsest level, the root.
    Run(Job(3.5f, 55.5f));
    EXPECT_EQ(data[53].preLoadingLod(), 4);
    EXPECT_EQ(data[53].preLoadingRawIndex(), 0);
    // Nothing is queued because the cell is Invalid, although its wanted level moved.
    EXPECT_EQ(stack.Length(), 0);
}

TEST_F(LevelJob, MinimumLevelsAndTheStartShift) {
    struct Case {
        float dis;  // distance of cell 0 from the camera along z
        int32_t minLod, startLevel, level;
    };
    // The results follow one rule: round log2 of the distance, raise it to minLod, shift left by
    // startLevel, cap at 4. Distance 3 gives 1.58, rounded to 2, and a shift of 1 makes it 4.
    // Level 0 stays 0 under a shift, a negative shift is ignored, and a shift of 40 still ends at
    // 4 for a nonzero level.
    const Case cases[] = {
        {0.0f, -3, 0, 0}, {0.0f, 2, 0, 2},  {30.0f, 2, 0, 4}, {2.0f, 2, 0, 2},  {3.0f, 0, 0, 2},
        {2.0f, 0, 1, 2},  {3.0f, 0, 1, 4},  {0.0f, 0, 1, 0},  {2.0f, 0, 2, 4},  {0.0f, 1, 3, 4},
        {2.0f, 0, -1, 1}, {2.0f, 0, 40, 4}, {0.0f, 0, 40, 0}, {0.0f, 99, 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dis " << c.dis << " minLod " << c.minLod
                                        << " startLevel " << c.startLevel);
        minLods[0] = c.minLod;
        // The centre of cell 0 is (0.5, 0.5), so moving the camera along z by c.dis gives exactly
        // that distance.
        Run(Job(0.5f, 0.5f + c.dis, c.startLevel));
        EXPECT_EQ(data[0].preLoadingLod(), c.level);
        EXPECT_EQ(data[0].preLoadingRawIndex(), ref::Nodes().node[c.level][0][0]);
    }
}

TEST_F(LevelJob, LevelThresholdsLieAtTwoToTheLevelMinusAHalf) {
    const ClipShadowLodUpdate job = Job(0.0f, 0.0f);
    for (int32_t level = 1; level <= 4; ++level) {
        // Rounding log2 to the nearest level flips halfway: at about 1.41, 2.83, 5.66 and 11.31
        // units. Testing 0.1 percent to either side avoids depending on how an exact tie rounds.
        const double threshold = std::pow(2.0, level - 0.5);
        EXPECT_EQ(job.CalculateLod(static_cast<float>(threshold * 0.999), 0), level - 1) << level;
        EXPECT_EQ(job.CalculateLod(static_cast<float>(threshold * 1.001), 0), level) << level;
    }
    EXPECT_EQ(job.CalculateLod(1.0f, 0), 0);
}

TEST_F(LevelJob, RawIndexIsTheBreadthFirstNumbering) {
    EXPECT_EQ(ClipShadowLodUpdate::GetOffset(0), 0);
    EXPECT_EQ(ClipShadowLodUpdate::GetOffset(-2), 0);
    // An offset counts the nodes of the coarser levels. GetOffset takes the depth from the root,
    // hence 4 - level: level 2 is depth 2, after 1 + 4 = 5 nodes.
    const int32_t offsets[] = {85, 21, 5, 1, 0};  // levels 0 .. 4
    for (int32_t level = 0; level <= 4; ++level) {
        EXPECT_EQ(ClipShadowLodUpdate::GetOffset(4 - level), offsets[level]);
        for (int32_t x = 0; x < 16; ++x) {
            for (int32_t z = 0; z < 16; ++z) {
                // The whole grid is checked against a separate reference table. At level 4 the 256
                // cells share the root, node 0.
                ASSERT_EQ(ClipShadowLodUpdate::GetRawIndex(level, x, z),
                          ref::Nodes().node[level][x][z])
                    << level << " " << x << " " << z;
            }
        }
    }
}

TEST_F(LevelJob, OnlyLoadedCellsWhoseLevelChangedAreQueued) {
    // Camera at cell (0, 0)'s centre. Cell 0 wants 0; cell 4 (x 0, z 4, dis 4) wants 2;
    // cell 15 (dis 15) wants 4.
    SetCell(0, CellLoadState::Complete, 0);   // same level: not queued
    SetCell(4, CellLoadState::Complete, 3);   // wants 2 < 3: UpSampling
    SetCell(15, CellLoadState::Complete, 3);  // wants 4 > 3: DownSampling
    SetCell(1, CellLoadState::Invalid, 2);    // not loaded: only the wanted level moves
    // Cells 2 and 3 already have a load under way, so a changed level must not queue them a second
    // time.
    SetCell(2, CellLoadState::UpSampling, 4);
    SetCell(3, CellLoadState::DownSampling, 0);
    // The job changes the cells in place, so the old words have to be copied before it runs.
    const ClipShadowCellInfo before[4] = {data[0], data[1], data[2], data[3]};
    Run(Job(0.5f, 0.5f));

    EXPECT_EQ(data[0].currentInfo.info, before[0].currentInfo.info);
    for (int32_t i = 1; i <= 3; ++i) {
        EXPECT_EQ(data[i].currentInfo.info, before[i].currentInfo.info) << i;
        EXPECT_EQ(data[i].preLoadingLod(), i - 1) << i;  // dis 1, 2, 3
    }
    // Queueing moves the state from Complete to the direction of the change, which also keeps the
    // cell from being queued again.
    EXPECT_EQ(data[4].currentInfo.state(), CellLoadState::UpSampling);
    EXPECT_EQ(data[15].currentInfo.state(), CellLoadState::DownSampling);
    EXPECT_EQ(data[4].currentLod(), 3);  // the current level stays until the load lands
    EXPECT_EQ(data[4].preLoadingLod(), 2);
    EXPECT_EQ(data[15].preLoadingLod(), 4);

    // Stopping here on a wrong count keeps the reads below within the entries that were written.
    ASSERT_EQ(stack.Length(), 2);
    std::vector<ClipShadowCellUpdateInfo> queued{stack.buffer[0], stack.buffer[1]};
    // A parallel writer promises no order, so the entries are sorted by index before checking.
    std::sort(queued.begin(), queued.end(),
              [](const auto& a, const auto& b) { return a.index < b.index; });
    EXPECT_EQ(queued[0].index, 4);
    // The queued copy is taken after the state change, so it matches the cell as it is now.
    EXPECT_EQ(queued[0].cell.info, data[4].currentInfo.info);
    EXPECT_FLOAT_EQ(queued[0].dis, 4.0f);
    EXPECT_EQ(queued[1].index, 15);
    EXPECT_EQ(queued[1].cell.state(), CellLoadState::DownSampling);
    EXPECT_FLOAT_EQ(queued[1].dis, 15.0f);
}

TEST_F(LevelJob, IndicesPastTheCellsDoNothing) {
    const ClipShadowLodUpdate job = Job(0.5f, 0.5f);
    // Indices 256 to 299 have no cell, and without the range check the job would access memory
    // past the arrays.
    engine::JobSystem::ScheduleParallelFor(job, 300, 32).Complete();
    job.Execute(-1);
    // Node 85 is the first leaf, which shows the valid indices were still processed.
    EXPECT_EQ(data[0].preLoadingRawIndex(), 85);
}

TEST_F(LevelJob, ASecondPassOnAStaleCounterWritesNothingPastTheStack) {
    for (int32_t i = 0; i < 256; ++i) {
        SetCell(i, CellLoadState::Complete, 4);
    }
    // The farthest centres, such as (0.5, 0.5), are about 10.6 units away, below the 11.31 where
    // level 4 begins, so level 3 is the coarsest wanted.
    Run(Job(8.0f, 8.0f));  // every cell lies within 11.3 units and wants a finer level
    const int32_t first = stack.Length();
    ASSERT_EQ(first, 256);
    // The consumer loads nothing and sets the cells back without clearing the counter.
    for (int32_t i = 0; i < 256; ++i) {
        // Back in Complete at level 4, the cells qualify for queueing again while the counter
        // still reads 256.
        SetCell(i, CellLoadState::Complete, 4);
    }
    std::vector<ClipShadowCellUpdateInfo> kept(stack.buffer.GetUnsafePtr(),
                                               stack.buffer.GetUnsafePtr() + 256);
    Run(Job(8.0f, 8.0f));
    // The counter reaches 512 although only 256 entries exist, so a reader must cap Length at the
    // capacity before using it as an index bound.
    EXPECT_EQ(stack.Length(), 2 * first);  // above 256: counted, not written
    EXPECT_GT(stack.Length(), 256);
    for (int32_t s = 0; s < 256; ++s) {
        ASSERT_EQ(std::memcmp(&stack.buffer[s], &kept[s], sizeof kept[s]), 0) << s;
    }
    // A queued cell is not pushed again while its state is not Complete.
    stack.Clear();
    // The second run left the cells in UpSampling even where the stack had no room, so this run
    // pushes none.
    Run(Job(8.0f, 8.0f));
    EXPECT_EQ(stack.Length(), 0);
}

TEST_F(LevelJob, ACameraAtInfinityGivesTheCoarsestLevel) {
    const float inf = std::numeric_limits<float>::infinity();
    SetCell(7, CellLoadState::Complete, 1);
    // Converting an infinite value to an integer is undefined in C++, so the level has to be
    // bounded before it becomes an int.
    Run(Job(inf, 3.0f));
    for (int32_t i = 0; i < 256; ++i) {
        ASSERT_EQ(data[i].preLoadingLod(), 4) << i;
        ASSERT_EQ(data[i].preLoadingRawIndex(), 0) << i;
    }
    // Only cell 7 was Complete; it goes from level 1 to 4 and is the single entry.
    EXPECT_EQ(stack.Length(), 1);
    EXPECT_EQ(data[7].currentInfo.state(), CellLoadState::DownSampling);
    // A NaN camera counts as next to every cell.
    Run(Job(std::nanf(""), 0.0f));
    EXPECT_EQ(data[200].preLoadingLod(), 0);
    // Its distance falls back to the floor of 1, so cell 200 takes level 0 and leaf 85 + 200 =
    // 285.
    EXPECT_EQ(data[200].preLoadingRawIndex(), 85 + 200);
}

TEST(NativeStackWriter, TryPushCountsButDoesNotWritePastTheBuffer) {
    NativeStack<int32_t> stack(2, engine::Allocator::Persistent,
                               engine::MemoryOptions::ClearMemory);
    auto writer = stack.AsParallelWriter();
    EXPECT_TRUE(writer.TryPush(10));
    EXPECT_TRUE(writer.TryPush(11));
    EXPECT_FALSE(writer.TryPush(12));
    // The failed push still advanced the counter: Length reports attempts, not stored items.
    EXPECT_EQ(stack.Length(), 3);
    EXPECT_EQ(stack.buffer[0], 10);
    EXPECT_EQ(stack.buffer[1], 11);
    stack.counter[0] = -5;  // a count driven below zero by pops
    // A negative slot is refused like one past the end, so nothing is written before the buffer.
    // The counter still moves up by one, from -5 to -4.
    EXPECT_FALSE(writer.TryPush(13));
    EXPECT_EQ(stack.Length(), -4);
    stack.Dispose();
}

}  // namespace
}  // namespace KVRS::Rendering
