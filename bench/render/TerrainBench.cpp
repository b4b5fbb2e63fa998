// The terrain kernels, in one run:
//  - the level pass of the 64 x 64 patch grid per frame, with the camera inside, above and
//    outside the terrain: the flat job on 1, 2, 4 and 8 workers (and its own loop on the
//    calling thread) and the quadtree single job, each against the scalar reference of the flat
//    pass (the time includes clearing the counts);
//  - InitializeTerrainDetail over 128 x 128 detail points (about 4 instances each) in instances
//    per second, against its scalar reference (the job's own loop on the calling thread), on 1,
//    2, 4 and 8 workers;
//  - TerrainDetailCullingJob over 262,144 instances at 10, 50 and 90 percent survival, against
//    its scalar reference, on 1, 2, 4 and 8 workers.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <random>
#include <vector>

#include "platform/jobs/JobSystem.h"
#include "tests/render/TerrainFixture.h"

namespace {

using namespace KVRS::Rendering;
using engine::Allocator;
using engine::JobSystem;
using engine::NativeArray;
using engine::NativeList;

// ---- Level pass ------------------------------------------------------------------------------

// Sixteen cameras of one place, each with its frustum.
struct LevelScene {
    rendertest::TerrainGrid grid;
    // Shared by the four level benchmarks of one place. Counts left by one pass are still here
    // when the next begins, so each iteration zeroes them first.
    rendertest::LevelOutputs out;
    std::vector<rendertest::TerrainCamera> cameras;
    // frustums[c] belongs to cameras[c]: the constructor fills both vectors in step and the
    // benchmarks index them with the same c.
    std::vector<NativeArray<engine::Plane>> frustums;

    // The seed depends on the place alone (31, 32 or 33 for places 0 to 2), so the camera set does
    // not vary with the kernel that happens to build the scene first.
    explicit LevelScene(rendertest::CameraPlace place) {
        std::mt19937 rng(31 + static_cast<uint32_t>(place));
        for (int i = 0; i < 16; ++i) {
            cameras.push_back(rendertest::RandomCamera(rng, place));
            frustums.push_back(rendertest::FrustumPlanes(cameras.back().worldToClip));
        }
    }
    ~LevelScene() {
        for (auto& f : frustums) {
            f.Dispose();
        }
    }
};

// Builds the scene of a place on first use and keeps it until the process ends. The benchmarks
// call this before their loop, which keeps construction out of the measured time. The place
// indexes the array unchecked and must be 0, 1 or 2.
LevelScene& SceneOf(int64_t place) {
    static std::array<std::unique_ptr<LevelScene>, 3> scenes;
    auto& scene = scenes[static_cast<size_t>(place)];
    if (!scene) {
        scene = std::make_unique<LevelScene>(static_cast<rendertest::CameraPlace>(place));
    }
    return *scene;
}

// Takes the same numbers that SceneOf casts to CameraPlace, so the two must stay in step. Any
// value other than 0 and 1 is labelled "outside".
const char* PlaceName(int64_t place) {
    return place == 0 ? "inside" : place == 1 ? "above" : "outside";
}

// Runs inside the timed loop of each level benchmark, so the kernels all carry the same extra cost
// and stay comparable.
void ClearCounts(rendertest::LevelOutputs& out) {
    for (int32_t i = 0; i < 5; ++i) {
        out.instanceCounts[i] = 0;
    }
}

void BM_TerrainLevelScalarReference(benchmark::State& state) {
    LevelScene& s = SceneOf(state.range(0));
    size_t frame = 0;
    for (auto _ : state) {
        // Steps through the cameras in a ring: frames 0 to 15 use cameras 0 to 15, and frame 16 is
        // back at camera 0. The reported time is therefore a mean over the views, not the cost of
        // a single one.
        const size_t c = frame++ % s.cameras.size();
        ClearCounts(s.out);
        rendertest::ReferenceFlatPass(s.grid, s.out, s.frustums[c], s.cameras[c].position);
        // Makes the compiler treat the outputs as read, so it cannot drop stores that the next
        // iteration overwrites.
        benchmark::ClobberMemory();
    }
    state.SetLabel(PlaceName(state.range(0)));
}
// DenseRange includes both ends, giving places 0, 1 and 2, one for each slot in SceneOf.
BENCHMARK(BM_TerrainLevelScalarReference)
    ->DenseRange(0, 2)
    ->ArgName("place")
    ->Unit(benchmark::kMicrosecond);

// The flat job's own loop on the calling thread: the kernel without the scheduler.
void BM_TerrainLevelFlatJobInline(benchmark::State& state) {
    LevelScene& s = SceneOf(state.range(0));
    size_t frame = 0;
    for (auto _ : state) {
        const size_t c = frame++ % s.cameras.size();
        ClearCounts(s.out);
        // The job is built anew in each iteration because it carries the frustum and position of
        // the current camera.
        rendertest::RunIndices(
            rendertest::FlatJob(s.grid, s.out, s.frustums[c], s.cameras[c].position),
            rendertest::TerrainGrid::kCells);
        benchmark::ClobberMemory();
    }
    state.SetLabel(PlaceName(state.range(0)));
}
BENCHMARK(BM_TerrainLevelFlatJobInline)
    ->DenseRange(0, 2)
    ->ArgName("place")
    ->Unit(benchmark::kMicrosecond);

void BM_TerrainLevelFlatJob(benchmark::State& state) {
    LevelScene& s = SceneOf(state.range(0));
    // The limit is a static setting that outlives this function. The call with 0 after the loop
    // replaces it, so this worker count does not carry over into the benchmarks that run later.
    JobSystem::SetMaxWorkers(static_cast<int32_t>(state.range(1)));
    size_t frame = 0;
    for (auto _ : state) {
        const size_t c = frame++ % s.cameras.size();
        ClearCounts(s.out);
        // Complete has to come before the iteration ends: the next one clears the counts that the
        // job writes.
        JobSystem::ScheduleParallelFor(
            rendertest::FlatJob(s.grid, s.out, s.frustums[c], s.cameras[c].position),
            rendertest::TerrainGrid::kCells, 256)
            .Complete();
    }
    JobSystem::SetMaxWorkers(0);
    state.SetLabel(PlaceName(state.range(0)));
}
// Three places times four worker counts make 12 runs. Real time is needed because the default CPU
// time covers the calling thread and would miss work done on the workers.
BENCHMARK(BM_TerrainLevelFlatJob)
    ->ArgsProduct({{0, 1, 2}, {1, 2, 4, 8}})
    ->ArgNames({"place", "workers"})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

void BM_TerrainLevelQuadtreeJob(benchmark::State& state) {
    LevelScene& s = SceneOf(state.range(0));
    size_t frame = 0;
    for (auto _ : state) {
        const size_t c = frame++ % s.cameras.size();
        ClearCounts(s.out);
        // A single job rather than a parallel loop, so there is no worker count to vary here.
        JobSystem::Schedule(
            rendertest::TreeJob(s.grid, s.out, s.frustums[c], s.cameras[c].position))
            .Complete();
    }
    state.SetLabel(PlaceName(state.range(0)));
}
// Wall time again, since the calling thread may just be waiting while the job runs elsewhere.
BENCHMARK(BM_TerrainLevelQuadtreeJob)
    ->DenseRange(0, 2)
    ->ArgName("place")
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// ---- Detail expansion ------------------------------------------------------------------------

rendertest::DetailScene& DetailSceneOnce() {
    // Built on the first call and shared by both expansion benchmarks, so they expand the same
    // points.
    static rendertest::DetailScene scene(8, 16, 8, 41);
    return scene;
}

void BM_TerrainDetailInitializeScalarReference(benchmark::State& state) {
    rendertest::DetailScene& scene = DetailSceneOnce();
    // Allocated once with room for the whole result and reused, which keeps this allocation out of
    // the timed loop.
    NativeList<TerrainDetailMatrix> list(scene.instances, Allocator::Persistent);
    for (auto _ : state) {
        // Each pass has to start from an empty list, or its output would come on top of the
        // previous one.
        list.Clear();
        rendertest::RunIndices(scene.Job(list), scene.Points());
        benchmark::ClobberMemory();
    }
    // Counts instances rather than points, so the rate reads as instances per second although the
    // loop runs over Points().
    state.SetItemsProcessed(state.iterations() * scene.instances);
    list.Dispose();
}
BENCHMARK(BM_TerrainDetailInitializeScalarReference)->Unit(benchmark::kMillisecond);

void BM_TerrainDetailInitializeJob(benchmark::State& state) {
    rendertest::DetailScene& scene = DetailSceneOnce();
    NativeList<TerrainDetailMatrix> list(scene.instances, Allocator::Persistent);
    JobSystem::SetMaxWorkers(static_cast<int32_t>(state.range(0)));
    for (auto _ : state) {
        list.Clear();
        JobSystem::ScheduleParallelFor(scene.Job(list), scene.Points(), 64).Complete();
    }
    JobSystem::SetMaxWorkers(0);
    state.SetItemsProcessed(state.iterations() * scene.instances);
    list.Dispose();
}
// DenseRange(1, 2) adds 1 and 2, and the two Arg calls add 4 and 8.
BENCHMARK(BM_TerrainDetailInitializeJob)
    ->DenseRange(1, 2)
    ->Arg(4)
    ->Arg(8)
    ->ArgName("workers")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// ---- Detail culling --------------------------------------------------------------------------

// Instances in front of a camera, all in the nearest band and inside the frustum; whether one
// survives is its position hash, chosen so that `percent` of them pass.
struct CullingScene {
    static constexpr int32_t kCount = 262144;
    NativeList<TerrainDetailMatrix> all{kCount, Allocator::Persistent};
    // As large as the input, so it has room even if every instance survives.
    NativeArray<TerrainDetailMatrix> out{kCount, Allocator::Persistent};
    // A one-element array instead of a plain integer, so that the job and the scene refer to the
    // same counter.
    NativeArray<int32_t> kept{1, Allocator::Persistent};
    NativeArray<engine::Plane> planes;
    rendertest::TerrainCamera camera;

    explicit CullingScene(int32_t percent) {
        camera.position = {0.0f, 10.0f, 0.0f};
        camera.worldToClip =
            glm::perspective(glm::radians(60.0f), 1.0f, 0.3f, 1000.0f) *
            glm::lookAt(camera.position, glm::vec3(0.0f, 10.0f, 100.0f), glm::vec3(0, 1, 0));
        planes = rendertest::FrustumPlanes(camera.worldToClip);
        std::mt19937 rng(static_cast<uint32_t>(percent));
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        std::uniform_int_distribution<int32_t> hundred(0, 99);
        for (int32_t i = 0; i < kCount; ++i) {
            // Draws 0 to 99, so with percent = 10 the values 0 to 9 mark a survivor. The share is
            // a random draw, about 26,214 of 262,144 instances, not an exact count.
            const bool survive = hundred(rng) < percent;
            TerrainDetailMatrix m;
            // The outcome is fixed first, then positions are redrawn until the hash agrees with
            // it. The share of survivors thus follows `percent`, however often the hash itself
            // passes.
            for (;;) {
                // z runs from 50 to 250 and the sideways and vertical offsets reach 0.4 * z. The
                // 60 degree frustum is tan(30) = 0.577 * z wide on each side, so at z = 50 an
                // offset of at most 20 stays within 28.9.
                const float z = 50.0f + (unit(rng) + 1.0f) * 100.0f;
                const glm::vec3 p(unit(rng) * z * 0.4f, 10.0f + unit(rng) * z * 0.4f, z);
                if ((TerrainDetailCullingJob::rand3dTo1dState(p) >= 0.3f) == survive) {
                    m.p3 = {1.0f, p.x, p.y, p.z};
                    break;
                }
            }
            m.p1 = {1.0f, 0.0f, 0.0f, 0.0f};
            all.Add(m);
        }
    }
    ~CullingScene() {
        all.Dispose();
        out.Dispose();
        kept.Dispose();
        planes.Dispose();
    }
    // Values are matched to the job's fields by position, so their order must follow its
    // declaration. The job works on this scene's arrays, so the scene must outlive it.
    TerrainDetailCullingJob Job() const {
        return {kept,
                out,
                all,
                kCount,
                {0.5f, 0.5f, 0.5f, 1e30f},
                {1.0f, 1.0f, 1.0f, 0.0f},
                camera.position,
                planes};
    }
};

CullingScene& CullingSceneOf(int64_t percent) {
    static std::array<std::unique_ptr<CullingScene>, 3> scenes;
    // Slots exist for 10, 50 and 90 alone. Another rate would land in slot 2 and share the scene
    // built there, so a new rate needs its own slot.
    const size_t slot = percent == 10 ? 0 : percent == 50 ? 1 : 2;
    if (!scenes[slot]) {
        scenes[slot] = std::make_unique<CullingScene>(static_cast<int32_t>(percent));
    }
    return *scenes[slot];
}

void BM_TerrainDetailCullingScalarReference(benchmark::State& state) {
    CullingScene& scene = CullingSceneOf(state.range(0));
    const TerrainDetailCullingJob job = scene.Job();
    for (auto _ : state) {
        // The result is kept alive here, and ClobberMemory does the same for the survivors written
        // to `out`.
        benchmark::DoNotOptimize(rendertest::ReferenceCulling(job, scene.out.GetUnsafePtr()));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * CullingScene::kCount);
}
BENCHMARK(BM_TerrainDetailCullingScalarReference)
    ->Arg(10)
    ->Arg(50)
    ->Arg(90)
    ->ArgName("survival")
    ->Unit(benchmark::kMicrosecond);

void BM_TerrainDetailCullingJob(benchmark::State& state) {
    CullingScene& scene = CullingSceneOf(state.range(0));
    JobSystem::SetMaxWorkers(static_cast<int32_t>(state.range(1)));
    const TerrainDetailCullingJob job = scene.Job();
    for (auto _ : state) {
        // Restarts the counter, so the value read after the loop belongs to the last pass and is
        // not a sum over passes.
        scene.kept[0] = 0;
        JobSystem::ScheduleParallelFor(job, CullingScene::kCount, 4096).Complete();
    }
    JobSystem::SetMaxWorkers(0);
    state.SetItemsProcessed(state.iterations() * CullingScene::kCount);
    state.counters["survivors"] = scene.kept[0];
}
BENCHMARK(BM_TerrainDetailCullingJob)
    ->ArgsProduct({{10, 50, 90}, {1, 2, 4, 8}})
    ->ArgNames({"survival", "workers"})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

}  // namespace
