// The floor-tile kernels, in one run:
//  - one culling pass (cleared counts, the brick fitter, then the cell culling) over 65,536 cells
//    x 8 layers with 10, 50 and 100 percent of the bricks in view, in seconds per cell
//    ("s_per_cell", printed with its SI prefix), against the scalar reference of the pass, on 1,
//    2, 4 and 8 workers;
//  - MortonCodeUtils::SortMorton2D of the 65,536-cell list (one layer, codes computed in every
//    compare) against std::sort of (code, id) pairs whose codes were computed beforehand.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "platform/jobs/JobSystem.h"
#include "tests/render/FloorTileFixture.h"

namespace {

using namespace KVRS::Rendering;
using engine::JobSystem;
using rendertest::FloorGrid;
using rendertest::FloorOutputs;

// Times the floor-tile culling pass and the Morton sort. SceneOf builds one scene per percentage
// on first use and keeps it, so the reference and the job version run on the same grid, planes and
// output buffers. Each pass has to clear the counts before it starts; the job version then chains
// the culling to the fitter through the fitter's handle. The two sort benchmarks work on local
// data and share no scene.
struct CullScene {
    FloorGrid grid;
    FloorOutputs out;
    engine::NativeArray<engine::Plane> planes;

    explicit CullScene(int32_t percent) : planes(rendertest::FloorView(percent)) {}
    ~CullScene() { planes.Dispose(); }
};

CullScene& SceneOf(int64_t percent) {
    static std::array<std::unique_ptr<CullScene>, 3> scenes;
    // Slot 2 takes any value other than 10 and 50, so a further percentage needs a slot of its own
    // or it would share the scene built for 100.
    const size_t slot = percent == 10 ? 0 : (percent == 50 ? 1 : 2);
    if (!scenes[slot]) {
        scenes[slot] = std::make_unique<CullScene>(static_cast<int32_t>(percent));
    }
    return *scenes[slot];
}

void PerCell(benchmark::State& state) {
    // kIsRate divides the cell count by the elapsed time and kInvert flips the result into seconds
    // per cell. For example, 100 iterations over 65,536 cells in 0.065536 s give 100,000,000 cells
    // per second, which prints as 10 ns.
    state.counters["s_per_cell"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * FloorGrid::kCells,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_FloorTileCullingScalarReference(benchmark::State& state) {
    CullScene& scene = SceneOf(state.range(0));
    for (auto _ : state) {
        scene.out.ClearCounts();
        rendertest::ReferencePass(scene.grid, scene.out, scene.planes);
        benchmark::DoNotOptimize(scene.out.counts[0]);
    }
    PerCell(state);
}
BENCHMARK(BM_FloorTileCullingScalarReference)
    ->Arg(10)
    ->Arg(50)
    ->Arg(100)
    ->ArgName("percent")
    ->Unit(benchmark::kMicrosecond);

void BM_FloorTileCullingJobs(benchmark::State& state) {
    CullScene& scene = SceneOf(state.range(0));
    JobSystem::SetMaxWorkers(static_cast<int32_t>(state.range(1)));
    for (auto _ : state) {
        scene.out.ClearCounts();
        engine::JobHandle fitter = JobSystem::ScheduleParallelFor(
            rendertest::FitterJob(scene.grid, scene.out, scene.planes), FloorGrid::kBricks, 16);
        // Waiting on the culling handle is enough, because culling cannot start before the fitter
        // it depends on has finished.
        JobSystem::ScheduleParallelFor(rendertest::CullingJob(scene.grid, scene.out, scene.planes),
                                       FloorGrid::kCells, 256, fitter)
            .Complete();
        benchmark::DoNotOptimize(scene.out.counts[0]);
    }
    JobSystem::SetMaxWorkers(0);
    PerCell(state);
}
BENCHMARK(BM_FloorTileCullingJobs)
    ->ArgsProduct({{10, 50, 100}, {1, 2, 4, 8}})
    ->ArgNames({"percent", "workers"})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

void BM_SortMorton2D(benchmark::State& state) {
    engine::NativeArray<FloorTileCell> cells(FloorGrid::kCells, engine::Allocator::Persistent);
    for (auto _ : state) {
        MortonCodeUtils::SortMorton2D(cells, FloorGrid::kCells, 1,
                                      FloorTileCellComparer{FloorGrid::kCellsPerRow});
        benchmark::DoNotOptimize(cells.GetUnsafePtr());
    }
    cells.Dispose();
    state.SetItemsProcessed(state.iterations() * FloorGrid::kCells);
}
BENCHMARK(BM_SortMorton2D)->Unit(benchmark::kMicrosecond);

void BM_StdSortOfPrecomputedCodes(benchmark::State& state) {
    std::vector<std::pair<uint32_t, uint32_t>> codes(FloorGrid::kCells);
    for (uint32_t id = 0; id < static_cast<uint32_t>(FloorGrid::kCells); ++id) {
        // The quotient is the first coordinate and the remainder the second: id kCellsPerRow + 3
        // becomes (1, 3).
        codes[id] = {MortonCodeUtils::morton2D(id / FloorGrid::kCellsPerRow,
                                               id % FloorGrid::kCellsPerRow),
                     id};
    }
    std::vector<std::pair<uint32_t, uint32_t>> work(codes.size());
    for (auto _ : state) {
        // Restores id order, since the previous iteration left work sorted. The copy is therefore
        // part of the measured time.
        std::copy(codes.begin(), codes.end(), work.begin());
        std::sort(work.begin(), work.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        benchmark::DoNotOptimize(work.data());
    }
    state.SetItemsProcessed(state.iterations() * FloorGrid::kCells);
}
BENCHMARK(BM_StdSortOfPrecomputedCodes)->Unit(benchmark::kMicrosecond);

}  // namespace
