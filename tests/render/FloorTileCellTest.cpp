// The floor-tile cell word, its comparer and the Morton-ordered list, the cell and brick boxes
// against a brute-force transform of their corners, the brick fitter, and the cell culling
// pass's appends, with the scheduler's part played by the tests (zeroed counts, order).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <glm/common.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <limits>
#include <vector>

#include "host/render/MortonCodeUtils.h"
#include "host/render/floortile/FloorTileJobs.h"
#include "platform/core/Errors.h"
#include "platform/jobs/JobSystem.h"
#include "tests/jobs/LeakCheck.h"
#include "tests/render/FloorTileFixture.h"

namespace KVRS::Rendering {
namespace {

using engine::Allocator;
using engine::JobSystem;
using engine::NativeArray;

// ---- Cell word ---------------------------------------------------------------------------

struct CellField {
    // Goes into SCOPED_TRACE, so a failure in the shared loop tells which field it came from.
    const char* name;
    // Shift and width are in bits. The three rows below cover the word without gap or overlap:
    // bits 0 to 7, 8 to 15 and 16 to 31.
    uint32_t shift;
    uint32_t width;
    // Member pointers let one loop drive the three getter and setter pairs through the same
    // checks.
    uint32_t (FloorTileCell::*get)() const;
    void (FloorTileCell::*set)(uint32_t);
};

TEST(FloorTileCellWord, EachFieldReadsItsBitsAndItsSetterTruncatesAndKeepsTheRest) {
    const CellField fields[] = {
        {"layer", 0, 8, &FloorTileCell::layer, &FloorTileCell::set_layer},
        {"mask", 8, 8, &FloorTileCell::mask, &FloorTileCell::set_mask},
        {"index", 16, 16, &FloorTileCell::index, &FloorTileCell::set_index},
    };
    for (const CellField& f : fields) {
        SCOPED_TRACE(f.name);
        // For the mask row this is 0xFF shifted by 8, so 0xFF00. The test for 32 keeps a
        // full-width field from shifting by the whole word size, which is undefined in C++.
        const uint32_t fieldMask = (f.width == 32 ? ~0u : (1u << f.width) - 1u) << f.shift;
        // The pattern holds layer 0x81, mask 0xE7 and index 0xA5C3. All three differ, so a getter
        // that reads a neighbour's bits fails.
        FloorTileCell cell(0xA5C3E781u);
        EXPECT_EQ((cell.*f.get)(), (0xA5C3E781u & fieldMask) >> f.shift);
        (cell.*f.set)(0xFFFFFFFFu);  // truncated to the field's width
        // The field is all ones and the other bits are as before: for the mask row the word
        // becomes 0xA5C3FF81. A setter that did not truncate would spill ones into the bits above
        // the field.
        EXPECT_EQ(cell.info, 0xA5C3E781u | fieldMask);
        (cell.*f.set)(0x12345u << f.width);  // nothing left after truncation
        // The argument has only zeros in its low bits, for width 8 it is 0x01234500, so the field
        // is cleared and nothing else: the mask row ends at 0xA5C30081.
        EXPECT_EQ(cell.info, 0xA5C3E781u & ~fieldMask);
    }
    // A raw word converts to a cell and back without a named call. The other tests rely on this
    // when they compare cells with uint32_t values or collect them in vectors.
    const FloorTileCell converted = 0x00250180u;
    EXPECT_EQ(static_cast<uint32_t>(converted), 0x00250180u);
}

TEST(FloorTileCellWord, TheInitJobWritesFreshWordsEmptyLayerAndFullMask) {
    NativeArray<FloorTileCell> cells(4, Allocator::Persistent);
    FloorTileCellInitJob job{cells};
    // The job gets six indices for a list of four, so its own bounds check has to stop indices 4
    // and 5 from writing.
    JobSystem::Run(job, 6);  // indices past the list do nothing
    for (int32_t i = 0; i < 4; ++i) {
        // The index sits in the upper half, with mask and layer all ones below it: entry 3 is
        // 0x0003FFFF. Layer 255 is the value the culling pass takes as empty.
        EXPECT_EQ(cells[i].info, (static_cast<uint32_t>(i) << 16) | 0xFFFFu);
        EXPECT_EQ(cells[i].layer(), 255u);
        EXPECT_EQ(cells[i].mask(), 255u);
    }
    cells.Dispose();
}

TEST(FloorTileRecords, BrickIsFourBytesInFieldOrder) {
    FloorBrick brick{0x1234, true, kBrickInside};
    uint8_t bytes[4];
    std::memcpy(bytes, &brick, 4);
    // The id is read low byte first, 0x34 | 0x12 << 8, so the check holds for a little-endian
    // layout with the id at offset 0.
    EXPECT_EQ(bytes[0] | bytes[1] << 8, 0x1234);
    EXPECT_EQ(bytes[2], 1);
    EXPECT_EQ(bytes[3], 1);
    // Checked at compile time: a field added or resized ahead of cells breaks the build instead of
    // shifting the data silently.
    static_assert(offsetof(FloorChunk, cells) == 8);
}

// ---- Comparer and Morton order -------------------------------------------------------------

TEST(FloorTileCellOrder, TheComparerOrdersByUnsignedCodeAndReturnsASign) {
    // The argument is the number of cells per row. The comparer needs it to turn an id into row
    // and column before it interleaves their bits, the row taking the lowest one.
    const FloorTileCellComparer byFour{4};
    // Id 4 is (1, 0), code 1; id 1 is (0, 1), code 2.
    EXPECT_EQ(byFour.Compare(FloorTileCell::Fresh(4), FloorTileCell::Fresh(1)), -1);
    EXPECT_EQ(byFour.Compare(FloorTileCell::Fresh(1), FloorTileCell::Fresh(4)), 1);
    // The left word has layer and mask cleared and the right one has them full. The result 0 shows
    // that only the index takes part in the order.
    EXPECT_EQ(byFour.Compare(FloorTileCell::Fresh(5) & ~0xFFFFu, FloorTileCell::Fresh(5)), 0);
    // With 65535 cells per row id 65535 is (1, 0), code 1, and id 65534 is (0, 65534), code
    // 0xAAAAAAA8: a code at or above 2^31 sorts after the small one (a signed difference of the
    // codes would put it first).
    const FloorTileCellComparer wide{65535};
    EXPECT_EQ(wide.Compare(FloorTileCell::Fresh(65534), FloorTileCell::Fresh(65535)), 1);
    EXPECT_EQ(wide.Compare(FloorTileCell::Fresh(65535), FloorTileCell::Fresh(65534)), -1);
    // With no cells per row an id has no row or column, so the comparer has to raise even for two
    // equal words.
    EXPECT_THROW(FloorTileCellComparer{0}.Compare(0, 0), engine::ArgumentError);
}

TEST(FloorTileCellOrder, SortMorton2DFillsEveryBlockInMortonOrder) {
    constexpr int32_t kCells = 16;
    constexpr int32_t kLayers = 3;
    NativeArray<FloorTileCell> cells(kCells * kLayers, Allocator::Persistent);
    // The list is not filled beforehand: the call itself writes the fresh words and orders them,
    // block by block.
    MortonCodeUtils::SortMorton2D(cells, kCells, kLayers, FloorTileCellComparer{4});
    // Position is the Morton code, value is the id. Id 12 is row 3, column 0; the row bits 11 go
    // to bits 0 and 2, which gives code 5, so 12 stands at position 5.
    const uint32_t expected[kCells] = {0, 4, 1, 5, 8, 12, 9, 13, 2, 6, 3, 7, 10, 14, 11, 15};
    for (int32_t l = 0; l < kLayers; ++l) {
        for (int32_t i = 0; i < kCells; ++i) {
            // Each layer repeats the same ids from 0 to 15, so one position means the same cell in
            // every block. The culling pass depends on this when it steps from layer to layer.
            EXPECT_EQ(cells[l * kCells + i].info, FloorTileCell::Fresh(expected[i]))
                << "layer " << l << " position " << i;
        }
    }
    // The comparer's error must come out of the sort and not be swallowed there.
    EXPECT_THROW(MortonCodeUtils::SortMorton2D(cells, kCells, kLayers, FloorTileCellComparer{0}),
                 engine::ArgumentError);
    cells.Dispose();
}

// ---- Boxes ---------------------------------------------------------------------------------

// The box around the four corners of the flat rectangle under the full matrix, per axis.
FrustumBounds BruteForceBox(float x0, float x1, float z0, float z1, const glm::mat4& m) {
    // The bounds start reversed, so the first corner replaces both. The upper one starts at minus
    // max, because numeric_limits min() for float is the smallest positive normal value and would
    // be wrong for negative corners.
    glm::vec3 lo(std::numeric_limits<float>::max());
    glm::vec3 hi(-std::numeric_limits<float>::max());
    for (float x : {x0, x1}) {
        for (float z : {z0, z1}) {
            // The fourth component is 1, so the translation of the matrix applies to the corner.
            const glm::vec3 p = glm::vec3(m * glm::vec4(x, 0.0f, z, 1.0f));
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
    }
    // FrustumBounds takes the centre and half the size, not the two corners.
    return FrustumBounds((lo + hi) * 0.5f, (hi - lo) * 0.5f);
}

// A tolerance is used because the brute-force box sums its terms in another way than the kernel,
// so the last bits may differ.
void ExpectNear(const FrustumBounds& a, const FrustumBounds& b) {
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(a.center[k], b.center[k], 1e-4f) << "centre axis " << k;
        EXPECT_NEAR(a.extents[k], b.extents[k], 1e-4f) << "extents axis " << k;
    }
}

glm::mat4 RotatedScaled() {
    // The calls multiply from the right, so a point is scaled first, then rotated, then moved. The
    // tilted axis gives the flat rectangle a height in world y, and the unequal scales make
    // swapped axes show.
    glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(3.0f, -1.5f, 7.0f));
    m = glm::rotate(m, 0.7f, glm::normalize(glm::vec3(0.3f, 1.0f, -0.2f)));
    return glm::scale(m, glm::vec3(2.0f, 0.5f, 1.5f));
}

TEST(FloorTileBounds, CellBoxesAgreeWithTheirCornersUnderARotatedScaledMatrix) {
    const glm::mat4 m = RotatedScaled();
    // y is the cells per row, z the cell size along x and w the size along z. The two sizes differ
    // so that mixing them up moves the boxes.
    const glm::vec4 res(0.0f, 5.0f, 0.75f, 1.25f);  // 5 cells per row
    NativeArray<FloorTileCell> cells(25, Allocator::Persistent);
    NativeArray<FrustumBounds> bounds(25, Allocator::Persistent);
    MortonCodeUtils::SortMorton2D(cells, 25, 1, FloorTileCellComparer{5});
    // The last component of the band is 0, which leaves it switched off; the 9s would show up in
    // world y if it were applied anyway.
    FloorTileBuildCellBounds job{cells, m, glm::vec3(9.0f, 9.0f, 0.0f), res, bounds};
    JobSystem::Run(job, 25);
    for (int32_t i = 0; i < 25; ++i) {
        // Box i belongs to the cell at Morton position i, so the expected place comes from the id
        // in the word and not from i.
        const uint32_t id = cells[i].index();
        const float row = static_cast<float>(id / 5);
        const float column = static_cast<float>(id % 5);
        SCOPED_TRACE(id);
        // Rows run along x and columns along z. Id 7 is row 1, column 2, so its rectangle is x
        // 0.75 to 1.5 and z 2.5 to 3.75 before the matrix.
        ExpectNear(bounds[i], BruteForceBox(0.75f * row, 0.75f * row + 0.75f, 1.25f * column,
                                            1.25f * column + 1.25f, m));
    }
    cells.Dispose();
    bounds.Dispose();
}

TEST(FloorTileBounds, TheHeightBandReplacesTheWorldYOnlyWhenSwitchedOn) {
    const glm::mat4 m = RotatedScaled();
    const glm::vec4 res(0.0f, 4.0f, 1.0f, 1.0f);
    const FrustumBounds flat = BruteForceBox(2.0f, 3.0f, 1.0f, 2.0f, m);  // id 9: row 2, col 1
    // Only a value above zero switches the band on; zero itself counts as off.
    for (float z : {1.0f, 0.0f, -1.0f}) {
        SCOPED_TRACE(z);
        const FrustumBounds box =
            FloorTileBuildCellBounds::CreateBounds(9, res, glm::vec3(4.0f, 0.25f, z), m);
        FrustumBounds expected = flat;
        if (z > 0.0f) {
            // The band is given in world units and is not passed through the matrix. x and z keep
            // the values from the rotated corners.
            expected.center.y = 4.0f;
            expected.extents.y = 0.25f;
        }
        ExpectNear(box, expected);
    }
}

TEST(FloorTileBounds, BricksAreClippedToTheRectangleAndNaNLimitsLeaveTheirSide) {
    const glm::vec4 res(0.0f, 2.0f, 8.0f, 8.0f);  // 2 bricks per row of 8 x 8 units
    NativeArray<FrustumBounds> bounds(4, Allocator::Persistent);
    // A comparison with NaN is false, so a NaN limit tests whether the clip keeps the brick's own
    // side.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // minMaxPos holds min x, min z, max x, max z. Brick 2 is row 1, column 0, so x 8 to 16; the
    // limit 6 cuts only its max side, which gives centre 7 and extents -1. The negative size is
    // kept, not clamped to zero.
    struct Case {
        glm::vec4 minMaxPos;
        int32_t brick;
        glm::vec3 min;
        glm::vec3 max;
    } cases[] = {
        {{0, 0, 16, 16}, 3, {8, 0, 8}, {16, 0, 16}},      // inside: unclipped
        {{1, 2, 12, 20}, 0, {1, 0, 2}, {8, 0, 8}},        // min sides clipped
        {{1, 2, 12, 20}, 3, {8, 0, 8}, {12, 0, 16}},      // max x clipped
        {{0, 0, 6, 16}, 2, {8, 0, 0}, {6, 0, 8}},         // beyond max x: negative size
        {{nan, 3, nan, 5}, 1, {0, 0, 8}, {8, 0, 5}},      // NaN x limits leave x alone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.brick);
        // With an identity matrix and the height band off, the boxes stay in floor units and lie
        // at y 0.
        FloorTileBuildBrickBounds job{glm::mat4(1.0f), glm::vec3(0.0f), res, c.minMaxPos, bounds};
        JobSystem::Run(job, 4);
        const FrustumBounds& box = bounds[c.brick];
        // Exact comparison is possible here because these small whole numbers and their halves
        // have exact float values.
        EXPECT_EQ(box.center, (c.min + c.max) * 0.5f);
        EXPECT_EQ(box.extents, (c.max - c.min) * 0.5f);
    }
    bounds.Dispose();
}

TEST(FloorTileBounds, RowCountsBelowOneRaiseAndCompleteReRaises) {
    NativeArray<FloorTileCell> cells(4, Allocator::Persistent);
    NativeArray<FrustumBounds> bounds(4, Allocator::Persistent);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The row count arrives as a float and is later used as a divisor. Here 0.5 is above zero but
    // still below one row, and NaN must not slip through a comparison that is false for it.
    for (float y : {0.0f, 0.5f, -3.0f, nan}) {
        SCOPED_TRACE(y);
        FloorTileBuildCellBounds cellJob{cells, glm::mat4(1.0f), glm::vec3(0.0f),
                                         glm::vec4(0.0f, y, 1.0f, 1.0f), bounds};
        EXPECT_THROW(JobSystem::Run(cellJob, 4), engine::ArgumentError);
        FloorTileBuildBrickBounds brickJob{glm::mat4(1.0f), glm::vec3(0.0f),
                                           glm::vec4(0.0f, y, 1.0f, 1.0f), glm::vec4(0.0f), bounds};
        // This is the scheduled path: the error raised for a brick has to reach the caller by way
        // of Complete.
        EXPECT_THROW(JobSystem::ScheduleFor(brickJob, 4).Complete(), engine::ArgumentError);
    }
    cells.Dispose();
    bounds.Dispose();
}

// ---- Fitter and culling --------------------------------------------------------------------

TEST(FloorTileFitter, InvisibleBricksAreCulledUntestedTheRestByTheirPlanes) {
    NativeArray<engine::Plane> planes = rendertest::BoxFrustum(0.0f, 10.0f, 0.0f, 10.0f);
    NativeArray<FrustumBounds> boxes(4, Allocator::Persistent);
    NativeArray<bytebool> visible(4, Allocator::Persistent);
    NativeArray<uint8_t> states(4, Allocator::Persistent);
    boxes[0] = FrustumBounds({5, 0, 5}, {1, 1, 1});    // inside, but switched off
    boxes[1] = FrustumBounds({5, 0, 5}, {1, 1, 1});    // inside
    boxes[2] = FrustumBounds({50, 0, 5}, {1, 1, 1});   // outside
    boxes[3] = FrustumBounds({10, 0, 5}, {1, 1, 1});   // across x = 10
    // The loop starts at 1, so entry 0 keeps the zero of a new list and counts as switched off.
    for (int32_t i = 1; i < 4; ++i) {
        visible[i] = true;
    }
    FloorTileBrickFitterJob job{states, boxes, visible, planes};
    JobSystem::Run(job, 4);
    // Brick 0 has the same box as brick 1, so only the visible flag can make its state 2 instead
    // of 1.
    EXPECT_EQ(states[0], 2);
    EXPECT_EQ(states[1], 1);
    EXPECT_EQ(states[2], 2);
    // Against the plane at x = 10 the centre distance is 0 and the radius 1. 0 + 1 is not
    // negative, so it is not outside, and 0 - 1 is not positive, so it is not inside: state 0.
    EXPECT_EQ(states[3], 0);
    planes.Dispose();
    boxes.Dispose();
    visible.Dispose();
    states.Dispose();
}

// A 32 x 32-cell floor of two layers: 2 x 2 bricks, every box as the test places it.
class SmallFloor : public engine::testing::LeakCheckedTest {
protected:
    static constexpr int32_t kCells = 1024;
    static constexpr int32_t kLayers = 2;
    // Layers lie one after the other, so the cell at position p of layer l is cells[l * kCells +
    // p].
    NativeArray<FloorTileCell> cells{kCells * kLayers, Allocator::Persistent};
    // One box per cell, shared by its layers.
    NativeArray<FrustumBounds> cellBounds{kCells, Allocator::Persistent};
    NativeArray<uint8_t> states{4, Allocator::Persistent};
    NativeArray<engine::Plane> planes = rendertest::BoxFrustum(0.0f, 10.0f, 0.0f, 10.0f);
    // Each layer owns a block of kCells slots, enough for one pass even if every cell is appended.
    NativeArray<FloorTileCell> visible{kCells * kLayers, Allocator::Persistent};
    NativeArray<int32_t> counts{kLayers, Allocator::Persistent};

    void SetUp() override {
        FloorTileCellInitJob init{cells};
        // This numbers the words straight through, so layer 1 would get ids from 1024 on. The loop
        // below rewrites that block to repeat ids 0 to 1023.
        JobSystem::Run(init, kCells * kLayers);
        for (int32_t i = 0; i < kCells; ++i) {
            cellBounds[i] = FrustumBounds({50, 0, 50}, {0.5f, 0, 0.5f});  // off screen
            cells[kCells + i] = FloorTileCell::Fresh(static_cast<uint32_t>(i));
        }
    }
    void TearDown() override {
        // Everything is disposed before the base class's TearDown runs, so that call has to stay
        // last.
        cells.Dispose();
        cellBounds.Dispose();
        states.Dispose();
        planes.Dispose();
        visible.Dispose();
        counts.Dispose();
        LeakCheckedTest::TearDown();
    }
    // Each call returns a new job over the same arrays, so appends and counts add up across runs
    // within a test.
    FloorTileCellCullingJob Job(int32_t layerCount = kLayers) {
        return {cells, cellBounds, states, planes, glm::vec4(0, 32, 1, 1), glm::vec4(0, 2, 16, 16),
                layerCount, kCells, visible, counts};
    }
    void Fill(int32_t layer, int32_t position, uint32_t value) {
        FloorTileCell cell = cells[layer * kCells + position];
        // Only the layer bits change; index and mask stay. Any value but 255 makes the cell count
        // as filled.
        cell.set_layer(value);
        cells[layer * kCells + position] = cell;
    }
};

TEST_F(SmallFloor, CellsAreAppendedByBrickStateFilledLayersAndTheirOwnBox) {
    // Positions are ids here (row = id / 32): cells 0 and 5 lie in brick 0, 20 and 21 in brick 1,
    // 512 (row 16) in brick 2, 1023 in brick 3.
    states[0] = kBrickInside;
    states[1] = kBrickIntersects;
    states[2] = kBrickCulled;
    states[3] = kBrickInside;
    Fill(0, 0, 7);          // state 1: appended although its own box is off screen
    Fill(1, 0, 3);
    Fill(1, 5, 4);          // layer 1 only
    Fill(0, 16 * 32, 1);    // brick culled
    Fill(0, 20, 2);         // state 0, box off screen: not appended
    Fill(0, 21, 5);         // state 0, box on screen: appended
    // The box spans 4.5 to 5.5 in x and z, within the volume, so cell 21 passes its own test while
    // its neighbour 20 keeps the far box.
    cellBounds[21] = FrustumBounds({5, 0, 5}, {0.5f, 0, 0.5f});
    // Cell 1023 in brick 3 has both layers 255: never appended.
    FloorTileCellCullingJob job = Job();
    JobSystem::Run(job, kCells + 5);  // indices past maxCellCount do nothing
    // Layer 0 gets cells 0 and 21, layer 1 gets cells 0 and 5. Cell 512 is filled too but lies in
    // the culled brick.
    EXPECT_EQ(counts[0], 2);
    EXPECT_EQ(counts[1], 2);
    // The words are compared without sorting, so this relies on Run taking the indices in
    // ascending order.
    std::vector<uint32_t> layer0 = {visible[0], visible[1]};
    std::vector<uint32_t> layer1 = {visible[kCells], visible[kCells + 1]};
    EXPECT_EQ(layer0, (std::vector<uint32_t>{cells[0], cells[21]}));
    EXPECT_EQ(layer1, (std::vector<uint32_t>{cells[kCells], cells[kCells + 5]}));
}

TEST_F(SmallFloor, ASecondPassOnStaleCountsCountsPastTheBlockAndWritesNothingThere) {
    // With every brick inside no cell box is tested, so all 1024 cells are appended in both layers
    // and one pass fills each block exactly.
    for (int32_t s = 0; s < 4; ++s) {
        states[s] = kBrickInside;
    }
    for (int32_t i = 0; i < kCells; ++i) {
        Fill(0, i, 1);
        Fill(1, i, 2);
    }
    auto job = Job();
    // Batches of 64 may append at the same time, so the exact count also shows that no two of them
    // took the same slot number.
    JobSystem::ScheduleParallelFor(job, kCells, 64).Complete();
    EXPECT_EQ(counts[0], kCells);
    // Without zeroing: every append's slot lies past its block; under AddressSanitizer a write
    // past the list would fail here.
    const std::vector<FloorTileCell> before(visible.GetUnsafePtr(),
                                            visible.GetUnsafePtr() + kCells * kLayers);
    // Layer 0's slots now run from 1024 to 2047, which is layer 1's block. A missing bounds check
    // would overwrite words of layer value 2 with words of value 1, and the comparison below would
    // show it.
    JobSystem::ScheduleParallelFor(job, kCells, 64).Complete();
    EXPECT_EQ(counts[0], 2 * kCells);
    EXPECT_EQ(counts[1], 2 * kCells);
    EXPECT_GT(counts[0], kCells);  // the overflow shows as a count above maxCellCount
    EXPECT_TRUE(std::equal(before.begin(), before.end(), visible.GetUnsafePtr(),
                           [](FloorTileCell a, FloorTileCell b) { return a.info == b.info; }));
}

TEST_F(SmallFloor, BadRowCountsAndTooManyLayersRaise) {
    // Cell 0 is set up to be appended, so the zero count at the end shows that each raise came
    // before any append.
    states[0] = kBrickInside;
    Fill(0, 0, 1);
    EXPECT_THROW(JobSystem::ScheduleFor(Job(33), 1).Complete(), engine::ArgumentError);
    auto noCells = Job();
    // y is the cells per row. The brick values stay valid here, so the raise can only come from
    // the cell side.
    noCells.cellResolutionAndSize.y = std::numeric_limits<float>::quiet_NaN();
    EXPECT_THROW(JobSystem::Run(noCells, 1), engine::ArgumentError);
    auto noBricks = Job();
    noBricks.brickResolutionAndSize.y = -2.0f;
    EXPECT_THROW(JobSystem::Run(noBricks, 1), engine::ArgumentError);
    EXPECT_EQ(counts[0], 0);
}

}  // namespace
}  // namespace KVRS::Rendering
