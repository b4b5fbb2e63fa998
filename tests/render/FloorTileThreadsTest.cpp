// The floor-tile brick fitter and cell culling over 65,536 cells x 8 layers, inline and on 8
// workers (also run under ThreadSanitizer): the visible blocks equal the scalar reference's as
// multisets per layer, and the brick states equal it exactly.
#include <gtest/gtest.h>

#include <vector>

#include "platform/jobs/JobSystem.h"
#include "tests/render/FloorTileFixture.h"

namespace KVRS::Rendering {
namespace {

using engine::JobSystem;
using rendertest::FloorGrid;
using rendertest::FloorOutputs;

// Schedules the brick fitter and the cell culling as a dependent pair for four box frusta, then
// compares their brick states and per-layer blocks with a scalar pass over the same grid and
// planes. The test parameter picks inline or worker execution; the expected results are the same
// for both. Because the job mode is static state of JobSystem, the fixture sets it before a test
// and puts it back afterwards.
struct View {
    const char* name;
    float x0, x1, z0, z1;
};

class FloorTileThreads : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        JobSystem::SetInlineMode(GetParam());
        JobSystem::SetMaxWorkers(8);
    }
    void TearDown() override {
        JobSystem::SetMaxWorkers(0);
        JobSystem::SetInlineMode(false);
    }
};

TEST_P(FloorTileThreads, VisibleBlocksEqualTheScalarReferencePerLayer) {
    const FloorGrid grid;
    const View views[] = {
        {"a tenth of the rows", -11.0f, 2.8f, -100.0f, 200.0f},
        {"a corner across bricks", 20.3f, 61.7f, 33.1f, 90.2f},
        {"everything", -50.0f, 200.0f, -50.0f, 200.0f},
        {"nothing", 300.0f, 400.0f, 0.0f, 10.0f},
    };
    int32_t seen = 0;
    for (const View& view : views) {
        SCOPED_TRACE(view.name);
        engine::NativeArray<engine::Plane> planes =
            rendertest::BoxFrustum(view.x0, view.x1, view.z0, view.z1);
        FloorOutputs out;
        FloorOutputs reference;
        out.ClearCounts();
        reference.ClearCounts();
        // Culling takes this handle as its dependency, so the brick states are finished before a
        // cell is tested, and completing the culling handle waits for both jobs.
        engine::JobHandle fitter = JobSystem::ScheduleParallelFor(
            rendertest::FitterJob(grid, out, planes), FloorGrid::kBricks, 8);
        JobSystem::ScheduleParallelFor(rendertest::CullingJob(grid, out, planes),
                                       FloorGrid::kCells, 256, fitter)
            .Complete();
        rendertest::ReferencePass(grid, reference, planes);
        for (int32_t b = 0; b < FloorGrid::kBricks; ++b) {
            ASSERT_EQ(out.states[b], reference.states[b]) << "brick " << b;
        }
        for (int32_t l = 0; l < FloorGrid::kLayers; ++l) {
            ASSERT_EQ(out.counts[l], reference.counts[l]) << "layer " << l;
            ASSERT_EQ(out.Block(l), reference.Block(l)) << "layer " << l;
            seen += reference.counts[l];
        }
        planes.Dispose();
    }
    // Sums the reference counts over the views and layers: with 65,536 cells and 8 layers it must
    // pass 262,144. Otherwise two passes that both saw nothing would count as equal.
    EXPECT_GT(seen, FloorGrid::kCells * FloorGrid::kLayers / 2);  // the views do see cells
}

INSTANTIATE_TEST_SUITE_P(InlineAndOnWorkers, FloorTileThreads, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Inline" : "EightWorkers"; });

}  // namespace
}  // namespace KVRS::Rendering
