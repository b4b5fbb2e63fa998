// The streaming shadow kernels, in one run:
//  - chunk unpacking in microseconds per chunk for an all-uniform, a full-depth random and a
//    piecewise-flat image on 1, 2, 4 and 8 workers and inline on the calling thread, against a
//    memset of the 512 KiB texel array and the test's scalar per-texel reference decoder;
//  - the level job over 256 cells inline against the scalar reference pass, and scheduled
//    against scheduling an empty parallel job of the same shape.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "host/render/clipshadow/ClipShadowLodUpdate.h"
#include "host/render/clipshadow/UnpackPixelFromChunkJob.h"
#include "platform/jobs/JobSystem.h"
#include "tests/render/ClipShadowReference.h"

namespace {

using namespace KVRS::Rendering;
namespace ref = rendertest::clipshadow;

// Times chunk decoding and the cell level pass against their references. Image encodes three test
// chunks once and hands out references to them, and the index that selects one also selects its
// label in KindName. The decode benchmarks copy those bytes into a native array before the clock
// runs, while the level benchmarks take their cells from LevelScene and put them back before each
// pass, because a pass changes cells and fills a queue. The worker limit belongs to the job system
// as a whole, so a benchmark that sets it puts it back to 0.
const std::vector<uint8_t>& Image(int64_t kind) {
    static const std::vector<uint8_t> images[] = {
        ref::EncodeChunk(ref::FlatTexels(0x4321)),
        ref::EncodeChunk(ref::RandomTexels(1)),
        ref::EncodeChunk(ref::PiecewiseFlatTexels(2)),
    };
    // There is no range check, so the registered image arguments must stay within 0 to 2.
    return images[kind];
}

const char* KindName(int64_t kind) {
    // The order has to follow the images table, or rows would carry the wrong label.
    static const char* names[] = {"uniform", "random", "piecewise-flat"};
    return names[kind];
}

void BM_UnpackChunk(benchmark::State& state) {
    const std::vector<uint8_t>& bytes = Image(state.range(0));
    engine::NativeArray<uint8_t> image(static_cast<int32_t>(bytes.size()),
                                       engine::Allocator::Persistent);
    std::memcpy(image.GetUnsafePtr(), bytes.data(), bytes.size());
    engine::NativeArray<uint16_t> texels(ref::kTexels, engine::Allocator::Persistent);
    engine::JobSystem::SetMaxWorkers(static_cast<int32_t>(state.range(1)));
    for (auto _ : state) {
        UnpackPixelFromChunkJob::LoadChunkJob(image, texels).Complete();
        benchmark::ClobberMemory();
    }
    // Without this the row's worker count would carry over into benchmarks that run later.
    engine::JobSystem::SetMaxWorkers(0);
    state.SetLabel(std::string(KindName(state.range(0))) + ", " + std::to_string(bytes.size()) +
                   " bytes");
    image.Dispose();
    texels.Dispose();
}
// Three images by four worker counts give 12 rows. Real time is used because the decoding runs on
// workers, whose CPU time the calling thread's clock would miss.
BENCHMARK(BM_UnpackChunk)
    ->ArgsProduct({{0, 1, 2}, {1, 2, 4, 8}})
    ->ArgNames({"image", "workers"})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// The same 256 bricks on the calling thread, without the job system.
void BM_UnpackChunkInline(benchmark::State& state) {
    const std::vector<uint8_t>& bytes = Image(state.range(0));
    engine::NativeArray<uint8_t> image(static_cast<int32_t>(bytes.size()),
                                       engine::Allocator::Persistent);
    std::memcpy(image.GetUnsafePtr(), bytes.data(), bytes.size());
    engine::NativeArray<uint16_t> texels(ref::kTexels, engine::Allocator::Persistent);
    UnpackPixelFromChunkJob job{image, texels};
    for (auto _ : state) {
        // The 512 KiB array holds 262,144 two-byte texels, so each of the 256 indices decodes
        // 262,144 / 256 = 1,024 of them.
        engine::JobSystem::Run(job, 256);
        benchmark::ClobberMemory();
    }
    state.SetLabel(KindName(state.range(0)));
    image.Dispose();
    texels.Dispose();
}
BENCHMARK(BM_UnpackChunkInline)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

void BM_MemsetTexels(benchmark::State& state) {
    std::vector<uint16_t> texels(ref::kTexels);
    for (auto _ : state) {
        std::memset(texels.data(), 0x5A, texels.size() * sizeof(uint16_t));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemsetTexels)->Unit(benchmark::kMicrosecond);

void BM_ReferenceDecode(benchmark::State& state) {
    const std::vector<uint8_t>& image = Image(state.range(0));
    std::vector<uint16_t> texels(ref::kTexels);
    for (auto _ : state) {
        ref::ReferenceDecode(image, texels);
        benchmark::ClobberMemory();
    }
    state.SetLabel(KindName(state.range(0)));
}
BENCHMARK(BM_ReferenceDecode)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// Loaded cells at mixed levels and a camera inside the grid, so the pass queues some cells.
struct LevelScene {
    std::vector<ClipShadowCellInfo> cells = std::vector<ClipShadowCellInfo>(256);
    // Parentheses matter here: braces would make a two-element vector holding 256 and 0.
    std::vector<int32_t> mins = std::vector<int32_t>(256, 0);
    LevelScene() {
        // The fixed seed gives the inline, scheduled and reference passes the same cells.
        std::mt19937 random(3);
        for (int32_t i = 0; i < 256; ++i) {
            cells[i].currentInfo.set_state(CellLoadState::Complete);
            cells[i].currentInfo.set_lod(random() % 5);
            // The remainder is 0 to 2 and is cast to a signed type before the subtraction, so the
            // result is -1, 0 or 1.
            mins[i] = static_cast<int32_t>(random() % 3) - 1;
        }
    }
};

struct LevelJobData {
    LevelScene scene;
    engine::NativeArray<ClipShadowCellInfo> data{256, engine::Allocator::Persistent};
    engine::NativeArray<int32_t> minLods{256, engine::Allocator::Persistent};
    NativeStack<ClipShadowCellUpdateInfo> stack{256, engine::Allocator::Persistent,
                                                engine::MemoryOptions::ClearMemory};
    // Members are initialised in declaration order, so the job has to come after the arrays and
    // the stack it takes. The 0 and the camera at (5.3, 9.1) are repeated in BM_LevelPassReference
    // and must match there for the comparison to hold.
    ClipShadowLodUpdate job{data, stack.AsParallelWriter(), 0, {5.3f, 9.1f}, minLods};

    LevelJobData() {
        std::memcpy(minLods.GetUnsafePtr(), scene.mins.data(), 256 * sizeof(int32_t));
    }
    ~LevelJobData() {
        data.Dispose();
        minLods.Dispose();
        stack.Dispose();
    }
    // What the consumer does between passes: fresh cells, an empty queue.
    void Reset() {
        std::memcpy(data.GetUnsafePtr(), scene.cells.data(), 256 * sizeof(ClipShadowCellInfo));
        // The stack has room for 256 entries, one per cell; without clearing, entries from earlier
        // passes would pile up in it.
        stack.Clear();
    }
};

void BM_LevelJobInline(benchmark::State& state) {
    LevelJobData d;
    for (auto _ : state) {
        // The reset is inside the timed loop, as is the matching cell copy in
        // BM_LevelPassReference.
        d.Reset();
        engine::JobSystem::Run(d.job, 256);
        benchmark::DoNotOptimize(d.stack.Length());
    }
}
BENCHMARK(BM_LevelJobInline)->Unit(benchmark::kNanosecond);

void BM_LevelPassReference(benchmark::State& state) {
    LevelScene scene;
    std::vector<ClipShadowCellInfo> cells(256);
    for (auto _ : state) {
        cells = scene.cells;
        auto queued = ref::ReferenceLevelPass(cells.data(), {0, 5.3f, 9.1f, scene.mins.data()});
        benchmark::DoNotOptimize(queued.data());
    }
}
BENCHMARK(BM_LevelPassReference)->Unit(benchmark::kNanosecond);

void BM_LevelJobScheduled(benchmark::State& state) {
    LevelJobData d;
    for (auto _ : state) {
        d.Reset();
        // The 256 and 32 are the same as in BM_EmptyParallelJobScheduled, so the difference
        // between the two is the level work plus Reset.
        engine::JobSystem::ScheduleParallelFor(d.job, 256, 32).Complete();
    }
}
BENCHMARK(BM_LevelJobScheduled)->Unit(benchmark::kNanosecond)->UseRealTime();

struct EmptyIndexed {
    void Execute(int32_t) const {}
};

void BM_EmptyParallelJobScheduled(benchmark::State& state) {
    for (auto _ : state) {
        engine::JobSystem::ScheduleParallelFor(EmptyIndexed{}, 256, 32).Complete();
    }
}
BENCHMARK(BM_EmptyParallelJobScheduled)->Unit(benchmark::kNanosecond)->UseRealTime();

}  // namespace
