// The terrain kernels over 8 workers (also run under ThreadSanitizer): the flat level pass
// against its scalar reference and against the quadtree walk over 1,000 cameras, and the detail
// expansion and culling against their scalar references.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "platform/jobs/JobSystem.h"
#include "tests/render/TerrainFixture.h"

namespace KVRS::Rendering {
namespace {

using engine::Allocator;
using engine::JobSystem;
using engine::NativeArray;
using engine::NativeList;

// The worker limit is static state of JobSystem and outlives a single test, so it is set to eight
// before each test and put back to 0 afterwards. TearDown also runs when an ASSERT has ended the
// test early, so later tests in the same process do not inherit the eight workers.
class TerrainThreads : public ::testing::Test {
protected:
    void SetUp() override { JobSystem::SetMaxWorkers(8); }
    void TearDown() override { JobSystem::SetMaxWorkers(0); }
};

TEST_F(TerrainThreads, FlatPassMatchesItsReferenceAndTheQuadtreeOverAThousandCameras) {
    rendertest::TerrainGrid grid;
    rendertest::LevelOutputs flat;
    rendertest::LevelOutputs tree;
    rendertest::LevelOutputs reference;
    // The seed is fixed so that the camera number printed by a failed check leads back to the same
    // camera on the next run.
    std::mt19937 rng(77);
    const rendertest::CameraPlace places[3] = {rendertest::CameraPlace::Inside,
                                               rendertest::CameraPlace::Above,
                                               rendertest::CameraPlace::Outside};
    int32_t seen = 0;
    for (int32_t i = 0; i < 1000; ++i) {
        const rendertest::TerrainCamera camera = rendertest::RandomCamera(rng, places[i % 3]);
        NativeArray<engine::Plane> planes = rendertest::FrustumPlanes(camera.worldToClip);
        rendertest::LevelSettings settings;
        // The start level is 1 for every seventh camera. As 7 and 3 share no factor, these cameras
        // fall on all three places: 0 is Inside, 7 is Above, 14 is Outside.
        settings.startLevel = i % 7 == 0 ? 1 : 0;
        // The three output sets are reused for every camera, so they are emptied while no job is
        // writing to them.
        flat.Clear();
        tree.Clear();
        reference.Clear();
        // The two jobs and the reference share the grid and the planes but write to separate
        // outputs, so neither job has to wait for the other. The reference runs on the calling
        // thread, possibly while both are still in flight.
        engine::JobHandle flatPass = JobSystem::ScheduleParallelFor(
            rendertest::FlatJob(grid, flat, planes, camera.position, settings), grid.kCells, 64);
        engine::JobHandle treePass =
            JobSystem::Schedule(rendertest::TreeJob(grid, tree, planes, camera.position, settings));
        rendertest::ReferenceFlatPass(grid, reference, planes, camera.position, settings);
        // Both handles are completed before the outputs are read and before the planes, which the
        // jobs use, are disposed.
        flatPass.Complete();
        treePass.Complete();
        for (int32_t level = 0; level < 5; ++level) {
            // Each pass is compared with the reference and not with the other pass, so a failure
            // shows which of the two went astray.
            ASSERT_EQ(flat.Block(level), reference.Block(level)) << "camera " << i;
            ASSERT_EQ(tree.Block(level), reference.Block(level)) << "camera " << i;
            seen += reference.instanceCounts[level];
        }
        ASSERT_EQ(flat.Lods(), reference.Lods()) << "camera " << i;
        ASSERT_EQ(tree.Lods(), reference.Lods()) << "camera " << i;
        planes.Dispose();
    }
    // The sum must average more than 100 instances per camera; without this floor the comparisons
    // above could all succeed on empty blocks.
    EXPECT_GT(seen, 1000 * 100);  // the cameras do see the terrain
}

// One frame as the scheduler chains it: cleared counts, the level pass, then the gathering and
// the neighbour filter, each on the handle of the one before.
TEST_F(TerrainThreads, AFrameChainGathersLevelOrderedCellsWithTheirNeighbourLevels) {
    rendertest::TerrainGrid grid;
    rendertest::LevelOutputs out;
    std::mt19937 rng(3);
    const rendertest::TerrainCamera camera =
        rendertest::RandomCamera(rng, rendertest::CameraPlace::Inside);
    NativeArray<engine::Plane> planes = rendertest::FrustumPlanes(camera.worldToClip);
    engine::JobHandle levels = JobSystem::ScheduleParallelFor(
        rendertest::FlatJob(grid, out, planes, camera.position), grid.kCells, 64);
    // Taking the level pass's handle as a dependency keeps the gathering from reading cells and
    // counts that workers are still writing.
    engine::JobHandle combine =
        JobSystem::Schedule(TerrainLayerCombine{out.visibleCells, out.instanceCounts}, levels);
    JobSystem::Schedule(TerrainLayerFilter{out.visibleCells, out.cellLods, out.instanceCounts, 64},
                        combine)
        .Complete();
    // The counts of the five levels add up to the length of the gathered run, which starts at
    // element 0 of visibleCells.
    int32_t total = 0;
    for (int32_t level = 0; level < 5; ++level) {
        total += out.instanceCounts[level];
    }
    ASSERT_GT(total, 0);
    // Clamping makes a cell at the border its own neighbour: at row 0, column 63, the lookup for
    // column 64 comes back to column 63.
    const auto lodAt = [&](int32_t row, int32_t column) {
        return static_cast<uint32_t>(
            out.cellLods[std::clamp(row, 0, 63) * 64 + std::clamp(column, 0, 63)]);
    };
    for (int32_t i = 0; i < total; ++i) {
        const TerrainLayerCell cell = out.visibleCells[i];
        if (i > 0) {
            // Levels may repeat but must not fall from one cell to the next, which is what level
            // order means here.
            ASSERT_LE(out.visibleCells[i - 1].lod(), cell.lod()) << i;
        }
        // The index is row-major with 64 cells per row, so index 130 is row 2, column 2.
        const auto c = static_cast<int32_t>(cell.index());
        const int32_t row = c / 64;
        const int32_t column = c % 64;
        ASSERT_EQ(cell.visible(), 1u);
        ASSERT_EQ(cell.lod(), lodAt(row, column));
        // Up and down step along the column, left and right along the row: for cell 130 they are
        // cells 131, 129, 66 and 194. Only the low three bits of a neighbour's level are compared,
        // while the cell's own level is compared whole.
        ASSERT_EQ(cell.neighborUpLod(), lodAt(row, column + 1) & 7u) << c;
        ASSERT_EQ(cell.neighborDownLod(), lodAt(row, column - 1) & 7u) << c;
        ASSERT_EQ(cell.neighborLeftLod(), lodAt(row - 1, column) & 7u) << c;
        ASSERT_EQ(cell.neighborRightLod(), lodAt(row + 1, column) & 7u) << c;
    }
    planes.Dispose();
}

TEST_F(TerrainThreads, DetailExpansionAndCullingMatchTheirReferences) {
    rendertest::DetailScene scene(8, 16, 6, 12);
    NativeList<TerrainDetailMatrix> first(scene.instances, Allocator::Persistent);
    NativeList<TerrainDetailMatrix> second(scene.instances, Allocator::Persistent);
    NativeList<TerrainDetailMatrix> reference(scene.instances, Allocator::Persistent);
    // The same expansion runs twice into separate lists, giving two chances for the workers to
    // interleave differently; each result must match by itself.
    JobSystem::ScheduleParallelFor(scene.Job(first), scene.Points(), 32).Complete();
    JobSystem::ScheduleParallelFor(scene.Job(second), scene.Points(), 32).Complete();
    rendertest::RunIndices(scene.Job(reference), scene.Points());
    ASSERT_EQ(reference.Length(), scene.instances);
    // Parallel appends land in whatever order the workers reach them, so both sides are sorted and
    // compared by content alone. A missing or doubled matrix still shows.
    const auto want = rendertest::SortedWords(reference.GetUnsafePtr(), reference.Length());
    EXPECT_EQ(rendertest::SortedWords(first.GetUnsafePtr(), first.Length()), want);
    EXPECT_EQ(rendertest::SortedWords(second.GetUnsafePtr(), second.Length()), want);

    // A single element holds the number of survivors, and the output has room for the case where
    // no instance is culled.
    NativeArray<int32_t> kept(1, Allocator::Persistent);
    NativeArray<TerrainDetailMatrix> out(scene.instances, Allocator::Persistent);
    std::vector<TerrainDetailMatrix> expected(static_cast<size_t>(scene.instances));
    std::mt19937 rng(5);
    int64_t survivors = 0;
    for (int32_t i = 0; i < 20; ++i) {
        const rendertest::TerrainCamera camera =
            rendertest::RandomCamera(rng, static_cast<rendertest::CameraPlace>(i % 3));
        NativeArray<engine::Plane> planes = rendertest::FrustumPlanes(camera.worldToClip);
        // The counter is shared by all rounds, so each camera has to start it from zero.
        kept[0] = 0;
        // The fields are filled by position, so their order must follow the struct. The job and
        // its reference both take this one object and therefore see identical input.
        const TerrainDetailCullingJob job{kept,
                                          out,
                                          first,
                                          first.Length(),
                                          {0.5f, 1.0f, 0.5f, 1.0f},
                                          {1.0f / 2500.0f, 1.0f / 10000.0f, 1.0f / 40000.0f, 0.0f},
                                          camera.position,
                                          planes};
        JobSystem::ScheduleParallelFor(job, first.Length(), 64).Complete();
        const int32_t count = rendertest::ReferenceCulling(job, expected.data());
        // The count is checked first and ends the test on a mismatch, because the comparison below
        // uses it as the length of both ranges.
        ASSERT_EQ(kept[0], count) << i;
        survivors += count;
        EXPECT_EQ(rendertest::SortedWords(out.GetUnsafePtr(), kept[0]),
                  rendertest::SortedWords(expected.data(), count))
            << i;
        planes.Dispose();
    }
    // Over the 20 cameras some instances must be kept and some dropped, so the match is not
    // reached by keeping everything or nothing.
    EXPECT_GT(survivors, 0);
    EXPECT_LT(survivors, int64_t{20} * scene.instances);
    first.Dispose();
    second.Dispose();
    reference.Dispose();
    kept.Dispose();
    out.Dispose();
}

}  // namespace
}  // namespace KVRS::Rendering
