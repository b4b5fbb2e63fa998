// The character light, lens flare and GPU particle kernels, in one run:
//  - the toon light job and the per-frame flare job run inline, against scheduling and
//    completing an empty single job;
//  - the flare instance job over 16 and 4,096 elements and one 512-particle update pass
//    (viscosity on and off), each against its scalar reference on the calling thread, then
//    through the job system on 1, 2, 4 and 8 workers;
//  - simplex noise against glm::simplex, per call.
#include <benchmark/benchmark.h>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/gtc/noise.hpp>
#include <memory>
#include <random>
#include <vector>

#include "host/render/GPUParticleMathExtension.h"
#include "host/render/LensFlareJobs.h"
#include "host/render/UpdateToonCharacterPerCamera.h"
#include "platform/jobs/JobSystem.h"
#include "tests/render/FlareReference.h"
#include "tests/render/ParticleFixture.h"

namespace {

using namespace KVRS::Rendering;
using U = GPUParticleUtils;

// Times small per-frame render jobs, the particle update and simplex noise on inputs that are
// constant or drawn from fixed seeds, so runs are comparable. PerFrameJob supplies the setup for
// the flare benchmarks; FlareData runs that job in its constructor because the instance job and
// its reference both read the cell it fills. Particles builds the emitters and particles for the
// update benchmarks, which must reset the counters before each pass. Benchmarks that sweep worker
// counts change a limit shared through the job system and put it back to 0 afterwards.
struct Empty {
    void Execute() const {}
};

void BM_EmptySingleJobScheduleComplete(benchmark::State& state) {
    for (auto _ : state) {
        engine::JobSystem::Schedule(Empty{}).Complete();
    }
}
BENCHMARK(BM_EmptySingleJobScheduleComplete)->Unit(benchmark::kNanosecond);

void BM_ToonJobInline(benchmark::State& state) {
    engine::NativeArray<ToonCharacterOutData> out(1, engine::Allocator::Persistent);
    ToonCharacterInData in{};
    in.enableLightTransfer = true;
    in.lightDirTransferSpeed = 2.0f;
    in.lightClampVal = 0.6f;
    in.direction = {0.3f, 0.6f, -0.7f};
    in.cachedLightDir = {0.1f, 0.9f, 0.2f};
    glm::mat4 view(1.0f);
    // glm matrices are column-major, so this replaces the third column and leaves the other three
    // as identity.
    view[2] = glm::vec4(0.2f, 0.3f, 0.93f, 0.0f);
    UpdateToonCharacterPerCamera job{out, in, view, view, 1.8f, 0.016f};
    for (auto _ : state) {
        engine::JobSystem::Run(job);
        benchmark::DoNotOptimize(out[0]);
    }
    out.Dispose();
}
BENCHMARK(BM_ToonJobInline)->Unit(benchmark::kNanosecond);

BuildLensFlarePerFrameJob PerFrameJob(const NativeStrut<FlarePerFrameOutData>& cell, int32_t count) {
    // The result goes to the caller's cell, which the caller must keep until the job has run and
    // then dispose. The 16:9 aspect matches the 1920 x 1080 rectangle, and 500 appears both as the
    // far plane and next to count, so keep these pairs in step.
    return {{0.0f, 0.0f, 1920.0f, 1080.0f},
            glm::mat4(1.0f),
            glm::perspective(1.0f, 16.0f / 9.0f, 0.3f, 500.0f),
            {count, 500.0f, {0.1f, 0.05f, -1.0f}},
            cell};
}

void BM_FlarePerFrameJobInline(benchmark::State& state) {
    NativeStrut<FlarePerFrameOutData> cell(engine::Allocator::Persistent,
                                           engine::MemoryOptions::ClearMemory);
    BuildLensFlarePerFrameJob job = PerFrameJob(cell, 16);
    for (auto _ : state) {
        engine::JobSystem::Run(job);
        benchmark::DoNotOptimize(cell.buffer[0]);
    }
    cell.Dispose();
}
BENCHMARK(BM_FlarePerFrameJobInline)->Unit(benchmark::kNanosecond);

struct FlareData {
    explicit FlareData(int32_t n) : count(n) {
        std::mt19937 random(8);
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        for (int32_t i = 0; i < n; ++i) {
            FlareElementData& e = elements[i];
            e = FlareElementData{};
            // Even elements get 0 and odd ones 1, so both settings are present.
            e.autoRotate = i % 2;
            e.offset = unit(random) * 2.0f;
            e.angle = unit(random) * 90.0f;
            e.inScale = {unit(random) * 50.0f, unit(random) * 50.0f};
            e.outScale = {unit(random) * 50.0f, unit(random) * 50.0f};
            // Values in a braced list are evaluated left to right, so the seeded draws land in the
            // same fields on each run.
            e.uvMaxMin = {unit(random), unit(random), unit(random), unit(random)};
        }
        BuildLensFlarePerFrameJob perFrame = PerFrameJob(cell, n);
        // Fills cell before a flare instance benchmark reads it; until now it holds zeroes.
        engine::JobSystem::Run(perFrame);
    }
    ~FlareData() {
        cell.Dispose();
        elements.Dispose();
        words.Dispose();
    }
    // Declared before elements and words because their initialisers use it as their length, and
    // members are initialised in declaration order.
    int32_t count;
    NativeStrut<FlarePerFrameOutData> cell{engine::Allocator::Persistent,
                                           engine::MemoryOptions::ClearMemory};
    engine::NativeArray<FlareElementData> elements{count, engine::Allocator::Persistent};
    engine::NativeArray<glm::uvec4> words{count, engine::Allocator::Persistent};
};

void BM_FlareInstanceScalarReference(benchmark::State& state) {
    FlareData data(static_cast<int32_t>(state.range(0)));
    const FlarePerFrameOutData f = data.cell.value();
    for (auto _ : state) {
        for (int32_t i = 0; i < data.count; ++i) {
            data.words[i] = rendertest::FlareWords(f, data.elements[i]);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * data.count);
}
BENCHMARK(BM_FlareInstanceScalarReference)->Arg(16)->Arg(4096)->Unit(benchmark::kMicrosecond);

void BM_FlareInstanceJob(benchmark::State& state) {
    FlareData data(static_cast<int32_t>(state.range(0)));
    engine::JobSystem::SetMaxWorkers(static_cast<int32_t>(state.range(1)));
    BuildLensFlareInstanceJob job{data.cell, data.elements, data.words};
    for (auto _ : state) {
        engine::JobSystem::ScheduleParallelFor(job, data.count, 16).Complete();
    }
    engine::JobSystem::SetMaxWorkers(0);
    state.SetItemsProcessed(state.iterations() * data.count);
}
BENCHMARK(BM_FlareInstanceJob)
    ->ArgsProduct({{16, 4096}, {1, 2, 4, 8}})
    ->ArgNames({"elements", "workers"})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

std::unique_ptr<rendertest::ParticleBuffers> Particles(bool viscosity) {
    auto b = std::make_unique<rendertest::ParticleBuffers>();
    b->SetDeltaTime({0.02f, 1.0f, 0.0f});
    std::mt19937 random(2);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    for (int32_t e = 0; e < 8; ++e) {
        b->Emitter(e, 10.0f);
        // A value of 0 is how the viscosity-off rows are set up; the on rows use 0.5 in all four
        // components.
        b->Set(e, U::viscosity, glm::vec4(viscosity ? 0.5f : 0.0f));
    }
    for (int32_t i = 0; i < 512; ++i) {
        GPUParticleInstance p{};
        // 64 particles per emitter: 0 to 63 belong to emitter 0 and 448 to 511 to emitter 7, which
        // fits the 8 emitters set up above.
        p.emitterInd = static_cast<uint32_t>(i / 64);
        // One in eight starts dead, which is 8 per emitter and 64 in total, leaving 448 alive.
        p.alive = i % 8 != 0;
        p.position = {unit(random), unit(random), unit(random)};
        p.life = {0.0f, 1e9f};  // stays alive through every iteration
        b->particles[i] = p;
    }
    return b;
}

void BM_EmittersUpdateScalarReference(benchmark::State& state) {
    auto b = Particles(state.range(0) != 0);
    EmittersUpdateJob job = b->Job();
    for (auto _ : state) {
        b->ResetCounters();
        for (int32_t i = 0; i < 512; ++i) {
            // Calls the same Execute that the scheduled benchmark runs, so the two differ in the
            // job system and not in the arithmetic.
            job.Execute(i);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 512);
}
BENCHMARK(BM_EmittersUpdateScalarReference)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("viscosity")
    ->Unit(benchmark::kMicrosecond);

void BM_EmittersUpdateJob(benchmark::State& state) {
    auto b = Particles(state.range(0) != 0);
    engine::JobSystem::SetMaxWorkers(static_cast<int32_t>(state.range(1)));
    for (auto _ : state) {
        // Counters are reset in the timed loop here and in the reference, so the cost counts on
        // both sides.
        b->ResetCounters();
        engine::JobSystem::ScheduleParallelFor(b->Job(), 512, 32).Complete();
    }
    engine::JobSystem::SetMaxWorkers(0);
    state.SetItemsProcessed(state.iterations() * 512);
}
BENCHMARK(BM_EmittersUpdateJob)
    ->ArgsProduct({{0, 1}, {1, 2, 4, 8}})
    ->ArgNames({"viscosity", "workers"})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

std::vector<glm::vec3> NoisePoints() {
    std::mt19937 random(1);
    std::uniform_real_distribution<float> any(-100.0f, 100.0f);
    std::vector<glm::vec3> points(4096);
    for (glm::vec3& p : points) {
        p = {any(random), any(random), any(random)};
    }
    return points;
}

void BM_Snoise(benchmark::State& state) {
    const std::vector<glm::vec3> points = NoisePoints();
    size_t i = 0;
    for (auto _ : state) {
        // The mask wraps the index without a division: 4,095 stays 4,095 and 4,096 becomes 0. It
        // relies on NoisePoints returning 4,096 points, a power of two.
        benchmark::DoNotOptimize(GPUParticleMathExtension::snoise(points[i++ & 4095]));
    }
}
BENCHMARK(BM_Snoise)->Unit(benchmark::kNanosecond);

void BM_GlmSimplex(benchmark::State& state) {
    const std::vector<glm::vec3> points = NoisePoints();
    size_t i = 0;
    for (auto _ : state) {
        // Same seed and same order of points as BM_Snoise, so both see identical inputs.
        benchmark::DoNotOptimize(glm::simplex(points[i++ & 4095]));
    }
}
BENCHMARK(BM_GlmSimplex)->Unit(benchmark::kNanosecond);

}  // namespace
