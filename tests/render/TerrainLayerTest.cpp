// The terrain patch grid's cell word, Morton order, boxes, level steps and list jobs, with the
// scheduler's part played by the tests (order, zeroed counts, dependencies, capacities).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>
#include <random>
#include <vector>

#include "host/render/BoundsExtensions.h"
#include "host/render/terrain/TerrainLayerJobs.h"
#include "platform/core/Errors.h"
#include "platform/jobs/JobSystem.h"
#include "tests/render/TerrainFixture.h"

namespace KVRS::Rendering {
namespace {

using engine::Allocator;
using engine::JobSystem;
using engine::NativeArray;
using rendertest::kBlock;
using rendertest::kListLength;

// ---- Cell word ---------------------------------------------------------------------------

struct CellField {
    // Only printed when a check fails.
    const char* name;
    // The field's lowest bit within info. Together with the width it gives the mask: shift 9 and
    // width 3 cover 0xE00.
    uint32_t shift;
    uint32_t width;
    // Returns the value moved down to bit 0, as the setter below also takes it.
    uint32_t (TerrainLayerCell::*get)() const;
    // Must cut the value to the field's width itself; the test passes values that are too wide on
    // purpose.
    void (TerrainLayerCell::*set)(uint32_t);
};

TEST(TerrainLayerCellWord, EachFieldRoundTripsAndMasksToItsWidth) {
    const CellField fields[] = {
        {"lod", 0, 3, &TerrainLayerCell::lod, &TerrainLayerCell::set_lod},
        {"up", 3, 3, &TerrainLayerCell::neighborUpLod, &TerrainLayerCell::set_neighborUpLod},
        {"down", 6, 3, &TerrainLayerCell::neighborDownLod, &TerrainLayerCell::set_neighborDownLod},
        {"left", 9, 3, &TerrainLayerCell::neighborLeftLod, &TerrainLayerCell::set_neighborLeftLod},
        {"right", 12, 3, &TerrainLayerCell::neighborRightLod,
         &TerrainLayerCell::set_neighborRightLod},
        {"visible", 15, 1, &TerrainLayerCell::visible, &TerrainLayerCell::set_visible},
        {"index", 16, 16, &TerrainLayerCell::index, &TerrainLayerCell::set_index},
    };
    for (const CellField& f : fields) {
        // Shifting a 32-bit value by 32 is undefined in C++, so a full-width field needs its own
        // branch.
        const uint32_t mask = (f.width == 32 ? ~0u : (1u << f.width) - 1u) << f.shift;
        // Clear, set and mixed backgrounds show both a setter that fails to clear old bits and one
        // that disturbs its neighbours.
        for (uint32_t background : {0u, 0xFFFFFFFFu, 0xA5A5A5A5u}) {
            TerrainLayerCell cell(background);
            // All bits but the lowest are set, so a three-bit field must read 6, the visible bit 0
            // and the index 0xFFFE.
            const uint32_t value = 0xFFFFFFFEu;  // wider than every field
            (cell.*f.set)(value);
            EXPECT_EQ((cell.*f.get)(), value & (mask >> f.shift)) << f.name;
            EXPECT_EQ(cell.info & ~mask, background & ~mask) << f.name << " touched other bits";
            (cell.*f.set)(1);
            // Going from 6 to 1 proves that the old bits are cleared first; merely or-ing the
            // value in would give 7.
            EXPECT_EQ((cell.*f.get)(), 1u) << f.name;
            EXPECT_EQ(static_cast<uint32_t>(cell), cell.info);
        }
    }
}

// The example of docs/render.md.
TEST(TerrainLayerCellWord, TheDocumentedExample) {
    TerrainLayerCell cell((37u << 16) | 0x8000u | 2u);
    EXPECT_EQ(cell.info, 0x00258002u);
    // The four levels add 1 << 3 = 0x8, 2 << 6 = 0x80, 2 << 9 = 0x400 and 3 << 12 = 0x3000,
    // together 0x3488, on top of the lower half 0x8002.
    cell.set_neighborUpLod(1);
    cell.set_neighborDownLod(2);
    cell.set_neighborLeftLod(2);
    cell.set_neighborRightLod(3);
    EXPECT_EQ(cell.info, 0x0025B48Au);
}

// As a whole word low is greater than high, so a comparison of info instead of the level would
// give the opposite signs.
TEST(TerrainLayerCellWord, CompareToLooksAtTheLevelAlone) {
    const TerrainLayerCell low(0xFFFF8001u);   // level 1, every other bit set
    const TerrainLayerCell high(0x00000003u);  // level 3, nothing else
    const TerrainLayerCell sameAsLow(0x12340001u);
    EXPECT_EQ(low.CompareTo(high), -1);
    EXPECT_EQ(high.CompareTo(low), 1);
    EXPECT_EQ(low.CompareTo(sameAsLow), 0);
}

// ---- Morton order and boxes ---------------------------------------------------------------

TEST(TerrainLayerMorton, MappingIsAPermutationWithItsInverseInCodeOrder) {
    rendertest::TerrainGrid grid;
    std::vector<bool> seen(rendertest::TerrainGrid::kCells, false);
    for (int32_t m = 0; m < rendertest::TerrainGrid::kCells; ++m) {
        const uint16_t c = grid.mortonId2CellId[m];
        // No cell may occur twice. With 4096 positions and 4096 cells this also means that none is
        // left out.
        ASSERT_FALSE(seen[c]) << c;
        seen[c] = true;
        EXPECT_EQ(grid.cellId2MortonId[c], m);
        // The codes are indexed by cell id, not by Morton position, with the row as the first
        // coordinate and the column as the second.
        EXPECT_EQ(grid.mortonCodes[c], MortonCodeUtils::morton2D(c / 64u, c % 64u));
        if (m > 0) {
            // Strictly rising codes leave no ties, so the sorted order is the only one possible.
            EXPECT_LT(grid.mortonCodes[grid.mortonId2CellId[m - 1]], grid.mortonCodes[c]);
        }
    }
}

// Cells are P = 2.5 texels apart, so 64 of them need 160 texels. The height provides these but the
// width has only 150: row 59 starts at texel 147 and still fits, while row 60 starts at 150 and
// finds nothing.
struct BoundsCase {
    int32_t R = 64;
    float P = 2.5f;
    int32_t width = 150;
    int32_t height = 160;
};

// Cells of rows whose texels start at or past the width have no texel inside.
TEST(TerrainLayerBounds, ObjectBoxesMatchABruteForceScanOfTheTexels) {
    const BoundsCase b;
    const std::vector<engine::Color32> texels = rendertest::HillTexels(b.width, b.height, 3);
    NativeTexture texture = rendertest::MakeTexture(b.width, b.height, texels);
    const int32_t cells = b.R * b.R;
    NativeArray<uint16_t> order(cells, Allocator::Persistent);
    std::vector<int32_t> ids(static_cast<size_t>(cells));
    std::iota(ids.begin(), ids.end(), 0);
    // A shuffled order in place of the Morton order shows that box m belongs to cell order[m],
    // whatever the permutation is.
    std::shuffle(ids.begin(), ids.end(), std::mt19937(5));
    for (int32_t m = 0; m < cells; ++m) {
        order[m] = static_cast<uint16_t>(ids[static_cast<size_t>(m)]);
    }
    // Brute force: every texel raises the range of every cell whose 3 x 3 window holds it.
    std::vector<float> lo(static_cast<size_t>(cells), 3.4028235e38f);
    // A cell that no texel reaches keeps its low end at the largest float and its high end at the
    // smallest, which gives the inverted boxes checked below.
    std::vector<float> hi(static_cast<size_t>(cells), -3.4028235e38f);
    for (int32_t y = 0; y < b.height; ++y) {
        for (int32_t x = 0; x < b.width; ++x) {
            const engine::Color32 t = texels[static_cast<size_t>(y * b.width + x)];
            // r is the coarse part of the height and g adds at most about 1/255 to it. The boxes
            // are compared for equality later, so the order of operations and the literal matter
            // here.
            const float h =
                static_cast<float>(t.r) / 255.0f + static_cast<float>(t.g) / 255.0f * 0.003921569f;
            for (int32_t row = 0; row < b.R; ++row) {
                // Rows run along the texture's x. Row 2 covers texels 5 .. 7 and row 3 covers 7 ..
                // 9, so neighbouring windows can share a texel.
                const int32_t x0 = static_cast<int32_t>(std::floor(b.P * static_cast<float>(row)));
                if (x < x0 || x >= x0 + 3) {
                    continue;
                }
                for (int32_t column = 0; column < b.R; ++column) {
                    const int32_t y0 =
                        static_cast<int32_t>(std::floor(b.P * static_cast<float>(column)));
                    // Columns run along the texture's y. The last one starts at floor(157.5) = 157
                    // and ends at 159, still inside the height of 160.
                    if (y >= y0 && y < y0 + 3) {
                        const size_t c = static_cast<size_t>(row * b.R + column);
                        lo[c] = std::min(lo[c], h);
                        hi[c] = std::max(hi[c], h);
                    }
                }
            }
        }
    }

    NativeArray<FrustumBounds> os(cells, Allocator::Persistent);
    NativeArray<FrustumBounds> ws(cells, Allocator::Persistent);
    const glm::vec3 scale(1.5f, 1.0f, 2.0f);
    // The two heights separate the two ways in which an empty cell's range behaves: at 0.5 the
    // difference of its ends still fits in a float, at 1.0 it overflows.
    for (const float H : {0.5f, 1.0f}) {
        TerrainLayerBuildBoundsOS job{
            os, b.R, b.P, {300.0f, H, 400.0f}, scale, texture, texture.texelSize, order};
        // The five extra indices have no cell and must not write anything.
        JobSystem::ScheduleParallelFor(job, cells + 5, 64).Complete();
        int32_t inverted = 0;
        for (int32_t m = 0; m < cells; ++m) {
            const int32_t c = order[m];
            const int32_t row = c / b.R;
            const int32_t column = c % b.R;
            const float low = lo[static_cast<size_t>(c)] * H;
            // Subtracted first and halved afterwards, because halving the ends first would avoid
            // the overflow that the empty cells are expected to show.
            const float half = (hi[static_cast<size_t>(c)] * H - low) / 2.0f;
            const FrustumBounds expected(
                {scale.x * static_cast<float>(row) + scale.x / 2.0f, low + half,
                 scale.z * static_cast<float>(column) + scale.z / 2.0f},
                {scale.x / 2.0f, half, scale.z / 2.0f});
            ASSERT_TRUE(os[m] == expected) << "cell " << c << " H " << H;
            if (row >= 60) {
                ++inverted;
                // The scaled ends are 1.7014117e38 and its negative. Their difference is minus the
                // largest float, half of that is -1.7014117e38, and adding it to the low end gives
                // a centre of exactly 0.
                if (H == 0.5f) {
                    EXPECT_EQ(os[m].center.y, 0.0f);
                    EXPECT_EQ(os[m].extents.y, -1.7014117e38f);
                } else {
                    // Minus the largest float less the largest float overflows to minus infinity,
                    // and halving does not change that.
                    EXPECT_EQ(os[m].extents.y, -std::numeric_limits<float>::infinity());
                }
            } else {
                EXPECT_GE(os[m].extents.y, 0.0f);
            }
        }
        // Rows 60 .. 63 with 64 columns each make 256 empty cells.
        EXPECT_EQ(inverted, 4 * b.R);
    }

    // A turn about a tilted axis mixes all three extents into each world extent, which an
    // axis-aligned matrix would not exercise.
    glm::mat4 toWorld = glm::rotate(glm::mat4(1.0f), 0.7f, glm::vec3(0.3f, 1.0f, -0.2f));
    toWorld[3] = glm::vec4(10.0f, -3.0f, 7.5f, 1.0f);
    // Reads the object boxes left by the last pass of the loop, those for H = 1.
    JobSystem::ScheduleParallelFor(TerrainLayerBuildBoundsWS{os, ws, toWorld}, cells, 64)
        .Complete();
    for (int32_t m = 0; m < cells; ++m) {
        ASSERT_TRUE(ws[m] == BoundsExtensions::CalculateWorldBound(os[m], toWorld)) << m;
    }
    texture.Dispose();
    order.Dispose();
    os.Dispose();
    ws.Dispose();
}

// ---- Level steps ---------------------------------------------------------------------------

// Six far planes: every box is inside.
NativeArray<engine::Plane> OpenFrustum() {
    NativeArray<engine::Plane> planes(6, Allocator::Persistent);
    for (int32_t i = 0; i < 6; ++i) {
        planes[i].normal = {0.0f, 1.0f, 0.0f};
        // The signed distance y + 1e30 stays positive for boxes anywhere near the terrain.
        planes[i].distance = 1e30f;
    }
    return planes;
}

// The planes of the box lo .. hi, normals inward.
NativeArray<engine::Plane> BoxFrustum(const glm::vec3& lo, const glm::vec3& hi) {
    NativeArray<engine::Plane> planes(6, Allocator::Persistent);
    for (int axis = 0; axis < 3; ++axis) {
        engine::Vector3 n{0.0f, 0.0f, 0.0f};
        (axis == 0 ? n.x : axis == 1 ? n.y : n.z) = 1.0f;
        planes[2 * axis].normal = n;
        // A point is inside while p[axis] - lo[axis] is not negative. The opposite plane below
        // uses hi[axis] - p[axis]: with hi.z = 450, a point at z = 500 gets -50 and lies outside.
        planes[2 * axis].distance = -lo[axis];
        planes[2 * axis + 1].normal = {-n.x, -n.y, -n.z};
        planes[2 * axis + 1].distance = hi[axis];
    }
    return planes;
}

struct LevelCase {
    // Added to the number of thresholds passed. It may be negative, as only the sum is clamped to
    // 0 .. 4.
    int32_t startLevel;
    float distance;  // from the camera to the cell's centre along x
    int32_t level;
};

TEST(TerrainLayerLevels, LevelStepsFollowTheThresholds) {
    // Thresholds 10^2, 20^2, 30^2, 40^2.
    const glm::vec4 thresholds(100.0f, 400.0f, 900.0f, 1600.0f);
    // The level is the start level plus the number of thresholds below the squared distance. From
    // 1 at distance 45 that is 1 + 4 = 5, clamped to 4; from -1 at 25 it is -1 + 2 = 1; from -9 at
    // 45 it is -5, clamped to 0.
    const LevelCase cases[] = {
        {0, 5.0f, 0},   {0, 15.0f, 1},  {0, 25.0f, 2},  {0, 35.0f, 3}, {0, 45.0f, 4},
        {1, 5.0f, 1},   {1, 35.0f, 4},  {1, 45.0f, 4},  {3, 25.0f, 4}, {-1, 5.0f, 0},
        {-1, 15.0f, 0}, {-1, 25.0f, 1}, {-9, 45.0f, 0},
    };
    NativeArray<engine::Plane> planes = OpenFrustum();
    NativeArray<FrustumBounds> boxes(1, Allocator::Persistent);
    NativeArray<uint16_t> order(1, Allocator::Persistent);
    NativeArray<uint8_t> lods(8, Allocator::Persistent);
    NativeArray<TerrainLayerCell> list(kListLength, Allocator::Persistent);
    NativeArray<int32_t> counts(5, Allocator::Persistent);
    // Position 0 stands for cell 6, so a level stored by position instead of by cell id would end
    // up in the wrong entry.
    order[0] = 6;
    for (const LevelCase& t : cases) {
        // The whole list is cleared for each case, because the scan below takes any other nonzero
        // word for a stray write.
        std::fill(list.GetUnsafePtr(), list.GetUnsafePtr() + kListLength, TerrainLayerCell());
        // The job increments the counts and uses them as append positions, so they have to start
        // at zero.
        std::memset(counts.GetUnsafePtr(), 0, sizeof(int32_t) * 5);
        boxes[0] = FrustumBounds({t.distance, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
        TerrainLayerLodUpdate job{
            boxes, planes, order, lods, list, counts, t.startLevel, thresholds, {0.0f, 0.0f, 0.0f}};
        // Runs three indices over a single box; 1 and 2 must leave no trace.
        JobSystem::ScheduleParallelFor(job, 3, 1).Complete();
        EXPECT_EQ(lods[6], t.level) << t.startLevel << " at " << t.distance;
        for (int32_t level = 0; level < 5; ++level) {
            EXPECT_EQ(counts[level], level == t.level ? 1 : 0);
        }
        // Level L appends to block L + 1. Block 0 stays free for the combined list.
        EXPECT_EQ(list[(t.level + 1) * kBlock].info, (6u << 16) | 0x8000u | t.level);
        for (int32_t i = 0; i < kListLength; ++i) {
            if (i != (t.level + 1) * kBlock) {
                ASSERT_EQ(list[i].info, 0u) << i;
            }
        }
    }
    boxes.Dispose();
    planes.Dispose();
    order.Dispose();
    lods.Dispose();
    list.Dispose();
    counts.Dispose();
}

// ---- The quadtree walk ---------------------------------------------------------------------

TEST(TerrainLayerQuadtree, AnInvisibleNodeSkipsItsRunAlthoughItsCellsAreInView) {
    rendertest::TerrainGrid grid;
    // The frustum cuts the terrain (world z 0 .. 512) at z = 450, so the root is neither inside
    // nor outside, while node 2 (Morton positions 1024 .. 2047: rows 32 .. 63, columns 0 .. 31,
    // world z 0 .. 256) lies wholly in view.
    NativeArray<engine::Plane> planes =
        BoxFrustum({-100.0f, -100.0f, -100.0f}, {1200.0f, 500.0f, 450.0f});
    rendertest::LevelOutputs flat;
    // The flat pass looks at the cell boxes alone, so it gives the plain visibility that the tree
    // is compared with.
    rendertest::RunIndices(FlatJob(grid, flat, planes, {256.0f, 50.0f, 256.0f}), grid.kCells);
    // The root is node 0 and its four children are nodes 1 .. 4 with 1024 cells each, so node 2 is
    // the second quarter.
    grid.parentWS[2].visible = false;
    rendertest::LevelOutputs tree;
    JobSystem::Schedule(TreeJob(grid, tree, planes, {256.0f, 50.0f, 256.0f})).Complete();
    for (int32_t m = 0; m < grid.kCells; ++m) {
        const uint16_t c = grid.mortonId2CellId[m];
        if (m >= 1024 && m < 2048) {
            // Shows that these cells would be visible on their own; the 0xFF left by the tree pass
            // is thus due to the node's flag.
            EXPECT_NE(flat.cellLods[c], 0xFF) << m;
            EXPECT_EQ(tree.cellLods[c], 0xFF) << m;
        } else {
            // Outside the skipped run both passes must agree, including the cells near the plane
            // at z = 450.
            EXPECT_EQ(tree.cellLods[c], flat.cellLods[c]) << m;
        }
    }
    planes.Dispose();
}

TEST(TerrainLayerQuadtree, ANodeWhollyInsideTakesItsRunUntested) {
    rendertest::TerrainGrid grid;
    rendertest::LevelOutputs out;
    // The frustum holds the whole terrain; the cells of the first leaf get boxes off screen.
    NativeArray<engine::Plane> planes =
        BoxFrustum({-100.0f, -100.0f, -100.0f}, {1200.0f, 500.0f, 1200.0f});
    for (int32_t m = 0; m < 16; ++m) {
        // Moves the cell boxes only. The boxes of the nodes above were built earlier and still lie
        // inside the frustum.
        grid.boundsWS[m].center = {5000.0f, 0.0f, 5000.0f};
    }
    JobSystem::Schedule(TreeJob(grid, out, planes, {256.0f, 50.0f, 256.0f})).Complete();
    for (int32_t m = 0; m < 16; ++m) {
        // A written level proves that the walk took the cells on their node's word, since their
        // own boxes would have failed.
        EXPECT_NE(out.cellLods[grid.mortonId2CellId[m]], 0xFF) << m;
    }
    int32_t total = 0;
    for (int32_t level = 0; level < 5; ++level) {
        total += out.instanceCounts[level];
    }
    // Each of the 4096 cells has to be counted once, so no run is appended twice on the way down.
    EXPECT_EQ(total, grid.kCells);

    // The flat pass tests every cell and drops them.
    rendertest::LevelOutputs flat;
    rendertest::RunIndices(FlatJob(grid, flat, planes, {256.0f, 50.0f, 256.0f}), grid.kCells);
    for (int32_t m = 0; m < 16; ++m) {
        EXPECT_EQ(flat.cellLods[grid.mortonId2CellId[m]], 0xFF) << m;
    }
    planes.Dispose();
}

TEST(TerrainLayerQuadtree, ANodeOutsideStops) {
    rendertest::TerrainGrid grid;
    // The frustum cuts the terrain (world x 0 .. 512) at x = 400, so the root is neither inside
    // nor outside; node 1's box (Morton positions 0 .. 1023) is moved off screen while its
    // cells stay in view.
    NativeArray<engine::Plane> box =
        BoxFrustum({-100.0f, -100.0f, -100.0f}, {400.0f, 500.0f, 1200.0f});
    rendertest::LevelOutputs flat;
    rendertest::RunIndices(FlatJob(grid, flat, box, {256.0f, 50.0f, 256.0f}), grid.kCells);
    // Changed after the flat pass. The centre at x = -5000 lies far behind the plane at -100, even
    // with the node's half width of about 128.
    grid.parentWS[1].boundingBox.center = {-5000.0f, 0.0f, 0.0f};
    rendertest::LevelOutputs tree;
    JobSystem::Schedule(TreeJob(grid, tree, box, {256.0f, 50.0f, 256.0f})).Complete();
    int32_t dropped = 0;
    for (int32_t m = 0; m < grid.kCells; ++m) {
        const uint16_t c = grid.mortonId2CellId[m];
        if (m < 1024) {
            EXPECT_EQ(tree.cellLods[c], 0xFF) << m;
            // Counts the cells that the flat pass had kept, to show that the tree dropped cells
            // that were really in view.
            dropped += flat.cellLods[c] != 0xFF ? 1 : 0;
        } else {
            EXPECT_EQ(tree.cellLods[c], flat.cellLods[c]) << m;
        }
    }
    // Node 1 spans world x 0 .. 256, wholly before the cut at 400, so all of its cells were
    // visible to the flat pass.
    EXPECT_EQ(dropped, 1024);
    box.Dispose();
}

// ---- Gathering, sorting, filtering, the per-patch buffer -----------------------------------

TEST(TerrainLayerList, CombineCopiesTheBlocksLevelByLevel) {
    NativeArray<TerrainLayerCell> list(kListLength, Allocator::Persistent);
    NativeArray<int32_t> counts(5, Allocator::Persistent);
    // The empty levels 1 and 3 check that the copy closes the gaps between the blocks.
    const int32_t perLevel[5] = {2, 0, 3, 0, 1};
    for (int32_t level = 0; level < 5; ++level) {
        counts[level] = perLevel[level];
        for (int32_t k = 0; k < perLevel[level]; ++k) {
            // The id tells where a word came from: 21 is entry 1 of level 2.
            list[(level + 1) * kBlock + k] =
                (static_cast<uint32_t>(10 * level + k) << 16) | 0x8000u | level;
        }
    }
    JobSystem::Schedule(TerrainLayerCombine{list, counts}).Complete();
    // The six words must land at the front of the list in level order, keeping their order within
    // a level.
    const int32_t levels[6] = {0, 0, 2, 2, 2, 4};
    const uint32_t ids[6] = {0, 1, 20, 21, 22, 40};
    for (int32_t i = 0; i < 6; ++i) {
        EXPECT_EQ(list[i].lod(), static_cast<uint32_t>(levels[i])) << i;
        EXPECT_EQ(list[i].index(), ids[i]) << i;
    }
    list.Dispose();
    counts.Dispose();
}

TEST(TerrainLayerList, SortOrdersBlockZeroByLevel) {
    NativeArray<TerrainLayerCell> list(kListLength, Allocator::Persistent);
    NativeArray<int32_t> counts(5, Allocator::Persistent);
    NativeArray<int32_t> visible(1, Allocator::Persistent);
    std::mt19937 rng(8);
    std::vector<uint32_t> words;
    for (int32_t i = 0; i < 300; ++i) {
        words.push_back((rng() & 0xFFFF0000u) | 0x8000u | (rng() % 5));
        list[i] = words.back();
    }
    list[300] = 0xDEAD0000u;  // behind the count: not sorted
    visible[0] = 300;
    JobSystem::Schedule(TerrainLayerSort{list, counts, visible}).Complete();
    std::vector<uint32_t> after;
    for (int32_t i = 0; i < 300; ++i) {
        if (i > 0) {
            // Only the level is ordered. Words of equal level may come in any order, so the
            // contents are compared as sorted sets afterwards.
            ASSERT_LE(list[i - 1].lod(), list[i].lod()) << i;
        }
        after.push_back(list[i].info);
    }
    std::sort(words.begin(), words.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, words);
    EXPECT_EQ(list[300].info, 0xDEAD0000u);

    // A stale count sorts block 0 only.
    for (int32_t i = kBlock; i < kBlock + 8; ++i) {
        // These words at the start of block 1 are not in rising order, so a sort that ran past
        // block 0 would move them.
        list[i] = static_cast<uint32_t>(4 - (i % 5));
    }
    visible[0] = 10000;
    JobSystem::Schedule(TerrainLayerSort{list, counts, visible}).Complete();
    for (int32_t i = kBlock; i < kBlock + 8; ++i) {
        EXPECT_EQ(list[i].info, static_cast<uint32_t>(4 - (i % 5)));
    }
    list.Dispose();
    counts.Dispose();
    visible.Dispose();
}

TEST(TerrainLayerList, FilterTakesTheNeighbourLevelsAndFallsBackToTheCellAtTheBorder) {
    // A 4 x 4 grid; cell id = row x 4 + column.
    NativeArray<TerrainLayerCell> list(kListLength, Allocator::Persistent);
    NativeArray<uint8_t> lods(16, Allocator::Persistent);
    NativeArray<int32_t> counts(5, Allocator::Persistent);
    for (int32_t c = 0; c < 16; ++c) {
        // The level is in the low three bits. Cell 6 holds 0xF9, and without a mask its high bits
        // would spill into the fields above the one being set.
        lods[c] = static_cast<uint8_t>(c % 5) | 0xF8;  // high bits must not leak in
    }
    // Corner 0 (row 0, column 0), corner 15 (row 3, column 3) and inner cell 6 (row 1, col 2),
    // with their neighbour fields full of stale bits.
    const uint32_t cells[3] = {0, 15, 6};
    for (int32_t i = 0; i < 3; ++i) {
        // 0x7FF8 fills bits 3 .. 14, which are all four neighbour fields, so the filter has to
        // replace them and not just add bits.
        list[i] = (cells[i] << 16) | 0x8000u | 0x7FF8u | (lods[cells[i]] & 7u);
    }
    // The three words lie in block 0, as after combining. Their number is the sum over the levels,
    // 2 + 1, spread over two counts so that reading a single one would not do.
    counts[1] = 2;
    counts[3] = 1;
    JobSystem::Schedule(TerrainLayerFilter{list, lods, counts, 4}).Complete();
    struct Expected {
        uint32_t up, down, left, right;
    };
    // up: column + 1, down: column - 1, left: row - 1, right: row + 1 (clamped to the grid).
    const Expected expected[3] = {
        {1 % 5, 0 % 5, 0 % 5, 4 % 5},
        {15 % 5, 14 % 5, 11 % 5, 15 % 5},
        {7 % 5, 5 % 5, 2 % 5, 10 % 5},
    };
    // Cell 6 has the neighbours 7, 5, 2 and 10, so the levels are 2, 0, 2 and 0. Corner 15 has no
    // column or row after it and takes its own level, 15 % 5 = 0, for up and right.
    for (int32_t i = 0; i < 3; ++i) {
        const TerrainLayerCell cell = list[i];
        EXPECT_EQ(cell.neighborUpLod(), expected[i].up) << i;
        EXPECT_EQ(cell.neighborDownLod(), expected[i].down) << i;
        EXPECT_EQ(cell.neighborLeftLod(), expected[i].left) << i;
        EXPECT_EQ(cell.neighborRightLod(), expected[i].right) << i;
        // Outside the neighbour fields the index, the visible bit and the cell's own level must
        // come through unchanged.
        EXPECT_EQ(cell.info & ~0x7FF8u, (cells[i] << 16) | 0x8000u | (lods[cells[i]] & 7u)) << i;
    }
    list.Dispose();
    lods.Dispose();
    counts.Dispose();
}

TEST(TerrainLayerList, BufferUpdateStoresTheTurnedLevelAndEmptiesTheQueue) {
    engine::NativeList<TerrainLayerCell> queue(4, Allocator::Persistent);
    NativeArray<uint32_t> perPatch(16, Allocator::Persistent);
    queue.Add(TerrainLayerCell((5u << 16) | 0x8000u | (2u << 3) | 1u));
    queue.Add(TerrainLayerCell((9u << 16) | 4u));
    JobSystem::Schedule(TerrainLayerBufferUpdateV2{queue, perPatch, 4}).Complete();
    // The level is stored as the maximum less the level, here 4 - 1 = 3, while the neighbour field
    // above it is kept as it was.
    EXPECT_EQ(perPatch[5], (5u << 16) | 0x8000u | (2u << 3) | 3u);
    // The word without the visible bit is stored as well, with its level 4 turned into 0.
    EXPECT_EQ(perPatch[9], (9u << 16) | 0u);
    EXPECT_EQ(perPatch[0], 0u);
    // The job works on the caller's queue and not on a copy of its contents, so a second run would
    // find nothing left to apply.
    EXPECT_EQ(queue.Length(), 0);
    queue.Dispose();
    perPatch.Dispose();
}

TEST(TerrainLayerList, BuildParentBoundsOSChangesNoByte) {
    rendertest::TerrainGrid grid;
    NativeArray<glm::ivec2> offsets(3, Allocator::Persistent);
    offsets[0] = {0, 1};
    offsets[1] = {1, 2};
    offsets[2] = {5, 4};
    // Copies the raw bytes of the arrays handed to the job, so even a change that keeps the values
    // equal, such as the sign of a zero, would show.
    const auto snapshot = [&] {
        std::vector<uint8_t> bytes;
        const auto add = [&](const void* p, size_t n) {
            const auto* b = static_cast<const uint8_t*>(p);
            bytes.insert(bytes.end(), b, b + n);
        };
        add(grid.boundsOS.GetUnsafePtr(), sizeof(FrustumBounds) * grid.kCells);
        add(grid.parentOS.GetUnsafePtr(), sizeof(TerrainLayerCellBounds) * grid.kNodes);
        add(grid.mortonId2CellId.GetUnsafePtr(), sizeof(uint16_t) * grid.kCells);
        add(offsets.GetUnsafePtr(), sizeof(glm::ivec2) * 3);
        return bytes;
    };
    const std::vector<uint8_t> before = snapshot();
    // Levels 3, 4 and -5 have no entry in the three offsets and must be harmless too.
    for (int32_t level : {0, 1, 2, 3, 4, -5}) {
        TerrainLayerBuildParentBoundsOS job{grid.boundsOS, grid.parentOS, grid.mortonId2CellId,
                                            offsets, level};
        JobSystem::Schedule(job).Complete();
    }
    EXPECT_EQ(snapshot(), before);
    offsets.Dispose();
}

// A second level pass without zeroed counts: the appends past each block are counted but not
// written, and the list jobs after it stay inside the list.
TEST(TerrainLayerList, StaleCountsStayInsideTheList) {
    rendertest::TerrainGrid grid;
    rendertest::LevelOutputs out;
    NativeArray<engine::Plane> planes = OpenFrustum();
    rendertest::LevelSettings everyCellLevel0;
    // No squared distance in this grid reaches 1e30, so all cells get level 0 and go to the same
    // block.
    everyCellLevel0.relativeDistance2 = glm::vec4(1e30f);
    const auto flat = rendertest::FlatJob(grid, out, planes, {0.0f, 0.0f, 0.0f}, everyCellLevel0);
    JobSystem::ScheduleParallelFor(flat, grid.kCells, 64).Complete();
    ASSERT_EQ(out.instanceCounts[0], grid.kCells);
    // Kept as a copy, because the later passes and list jobs work on the same storage.
    const std::vector<TerrainLayerCell> first(out.visibleCells.GetUnsafePtr(),
                                              out.visibleCells.GetUnsafePtr() + kListLength);
    // The counts still hold 4096 from the first pass, so each new append draws a slot behind the
    // entries already written.
    JobSystem::ScheduleParallelFor(flat, grid.kCells, 64).Complete();
    EXPECT_EQ(out.instanceCounts[0], 2 * grid.kCells);
    for (int32_t i = 0; i < kListLength; ++i) {
        ASSERT_EQ(out.visibleCells[i].info, first[static_cast<size_t>(i)].info) << i;
    }
    // One count beyond a block and one below zero: the list jobs have to bound both before using
    // them as lengths.
    out.instanceCounts[2] = 7000;
    out.instanceCounts[4] = -3;
    engine::JobHandle combine =
        JobSystem::Schedule(TerrainLayerCombine{out.visibleCells, out.instanceCounts});
    // Filtering reads the front block that combining writes, so it must wait for that job.
    JobSystem::Schedule(TerrainLayerFilter{out.visibleCells, out.cellLods, out.instanceCounts, 64},
                        combine)
        .Complete();
    for (int32_t i = 0; i < kBlock; ++i) {
        // Level 0 alone fills the front block, in the order of its own block, and leaves no room
        // for the words claimed by level 2.
        ASSERT_EQ(out.visibleCells[i].index(), first[static_cast<size_t>(kBlock + i)].index()) << i;
        ASSERT_EQ(out.visibleCells[i].lod(), 0u);
    }
    planes.Dispose();
}

TEST(TerrainLayerErrors, AZeroGridSizeRaisesArgumentError) {
    NativeArray<uint16_t> ids(4, Allocator::Persistent);
    NativeArray<uint32_t> codes(4, Allocator::Persistent);
    EXPECT_THROW(
        JobSystem::ScheduleFor(TerrainLayerRegisterMortonCode{ids, codes, 0}, 4).Complete(),
        engine::ArgumentError);
    NativeArray<FrustumBounds> boxes(4, Allocator::Persistent);
    // Left without texels, as the zero grid size is expected to raise the error.
    NativeTexture texture;
    EXPECT_THROW(JobSystem::ScheduleFor(
                     TerrainLayerBuildBoundsOS{boxes, 0, 1.0f, {}, {}, texture, {}, ids}, 4)
                     .Complete(),
                 engine::ArgumentError);
    NativeArray<TerrainLayerCell> list(kListLength, Allocator::Persistent);
    NativeArray<uint8_t> lods(4, Allocator::Persistent);
    NativeArray<int32_t> counts(5, Allocator::Persistent);
    // One listed cell gives the filter an id to split into row and column by the grid size.
    counts[0] = 1;
    EXPECT_THROW(JobSystem::Schedule(TerrainLayerFilter{list, lods, counts, 0}).Complete(),
                 engine::ArgumentError);
    ids.Dispose();
    codes.Dispose();
    boxes.Dispose();
    list.Dispose();
    lods.Dispose();
    counts.Dispose();
}

}  // namespace
}  // namespace KVRS::Rendering
