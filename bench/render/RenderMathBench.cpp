// Render runtime kernels against their obvious references, in one run:
//  - frustum culling per box over 1 M boxes (about half visible, verdict unpredictable): the
//    branch-free kernel on one core against the scalar early-exit loop, then the kernel on 1, 2,
//    4 and 8 threads (started once, taking batches) and through the job system;
//  - Morton encoding of 1 M inputs against BMI2 pdep;
//  - ear clipping as the vertex count doubles.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <numbers>
#include <random>
#include <thread>
#include <vector>

#include "host/render/CullingJob.h"
#include "host/render/MortonCodeUtils.h"
#include "host/render/Triangulate2D.h"
#include "platform/jobs/JobSystem.h"
#include "tests/render/Bmi2.h"
#include "tests/render/CullingFixture.h"

namespace {

using KVRS::Rendering::CullingJob;
using KVRS::Rendering::FrustumBounds;
using KVRS::Rendering::MortonCodeUtils;
using KVRS::Rendering::Triangulate2D;

constexpr int32_t kBoxes = 1 << 20;

struct CullingData {
    std::array<KVRS::Rendering::FrustumPlane, 6> planes =
        rendertest::FrustumOf(rendertest::CameraWorldToClip());
    std::vector<FrustumBounds> boxes = rendertest::RandomBoxes(kBoxes, 2024);
    std::vector<int32_t> visible = std::vector<int32_t>(kBoxes);

    CullingJob Job() { return {planes.data(), boxes.data(), visible.data()}; }
};

CullingData& Data() {
    static CullingData data;
    return data;
}

void BM_CullingReferenceEarlyExit(benchmark::State& state) {
    CullingData& data = Data();
    for (auto _ : state) {
        for (int32_t i = 0; i < kBoxes; ++i) {
            data.visible[static_cast<size_t>(i)] =
                rendertest::ReferenceVisible(data.planes, data.boxes[static_cast<size_t>(i)]);
        }
        benchmark::DoNotOptimize(data.visible.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBoxes);
}
BENCHMARK(BM_CullingReferenceEarlyExit)->Unit(benchmark::kMillisecond);

void BM_CullingJobOneCore(benchmark::State& state) {
    CullingJob job = Data().Job();
    for (auto _ : state) {
        engine::JobSystem::Run(job, kBoxes);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBoxes);
}
BENCHMARK(BM_CullingJobOneCore)->Unit(benchmark::kMillisecond);

// The kernel on `threads` plain threads: the kernel's own scaling, apart from any scheduler.
// The threads are started once, outside the timing (starting threads is the operating system's
// cost, not the kernel's), and each round hands them batches of CullingJob::kBatchSize boxes
// from a shared cursor, so a thread that the machine preempts leaves its share to the others.
class CullingCrew {
public:
    explicit CullingCrew(int threads) {
        for (int t = 1; t < threads; ++t) {
            pool_.emplace_back([this] { Serve(); });
        }
    }
    ~CullingCrew() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        start_.notify_all();
        for (std::thread& thread : pool_) {
            thread.join();
        }
    }

    // One round over every box; the calling thread works too.
    void Run(const CullingJob& job) {
        {
            std::lock_guard lock(mutex_);
            job_ = job;
            cursor_ = 0;
            busy_ = static_cast<int>(pool_.size());
            ++round_;
        }
        start_.notify_all();
        Work();
        std::unique_lock lock(mutex_);
        done_.wait(lock, [this] { return busy_ == 0; });
    }

private:
    void Serve() {
        std::uint64_t seen = 0;
        for (;;) {
            {
                std::unique_lock lock(mutex_);
                start_.wait(lock, [&] { return stop_ || round_ != seen; });
                if (stop_) {
                    return;
                }
                seen = round_;
            }
            Work();
            std::lock_guard lock(mutex_);
            if (--busy_ == 0) {
                done_.notify_one();
            }
        }
    }
    void Work() {
        for (;;) {
            const int32_t begin = cursor_.fetch_add(CullingJob::kBatchSize);
            if (begin >= kBoxes) {
                return;
            }
            job_.ExecuteRange(begin, std::min(kBoxes, begin + CullingJob::kBatchSize));
        }
    }

    std::vector<std::thread> pool_;
    std::mutex mutex_;  // guards job_, busy_, round_, stop_
    std::condition_variable start_, done_;
    CullingJob job_;
    std::atomic<int32_t> cursor_{0};
    int busy_ = 0;
    std::uint64_t round_ = 0;
    bool stop_ = false;
};

void BM_CullingJobThreads(benchmark::State& state) {
    const int threads = static_cast<int>(state.range(0));
    CullingJob job = Data().Job();
    CullingCrew crew(threads);
    for (auto _ : state) {
        crew.Run(job);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBoxes);
}
BENCHMARK(BM_CullingJobThreads)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_CullingJobScheduled(benchmark::State& state) {
    CullingJob job = Data().Job();
    for (auto _ : state) {
        engine::JobSystem::ScheduleParallelFor(job, kBoxes, 4096).Complete();
        benchmark::ClobberMemory();
    }
    state.counters["workers"] = engine::JobSystem::WorkerCount();
    state.SetItemsProcessed(state.iterations() * kBoxes);
}
BENCHMARK(BM_CullingJobScheduled)->Unit(benchmark::kMillisecond)->UseRealTime();

constexpr size_t kMortonInputs = 1 << 20;

std::vector<uint32_t>& MortonInputs() {
    static std::vector<uint32_t> inputs = [] {
        std::mt19937 rng(115);
        std::vector<uint32_t> v(kMortonInputs);
        for (uint32_t& x : v) {
            x = rng();
        }
        return v;
    }();
    return inputs;
}

// Both encoders run over the same array loop with non-aliasing pointers, so each is free to use
// what the processor offers: the mask steps vectorise, pdep is one scalar instruction per axis.
// GCC's -O2 cost model vectorises only loops that need no run-time checks; these loops are
// allowed the usual one (clang's -O2 does that on its own).
#if defined(__GNUC__) && !defined(__clang__)
#define ARRAY_LOOP __attribute__((optimize("vect-cost-model=dynamic")))
#else
#define ARRAY_LOOP
#endif

ARRAY_LOOP void Morton2DMasks(const uint32_t* __restrict in, uint32_t* __restrict out, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        out[i] = MortonCodeUtils::morton2D(in[i] & 0xFFFFu, in[i] >> 16);
    }
}

ARRAY_LOOP void Expand3DMasks(const uint32_t* __restrict in, uint32_t* __restrict out, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        out[i] = MortonCodeUtils::expandBits3D(in[i] & 0x3FFu);
    }
}

#if defined(__x86_64__)
__attribute__((target("bmi2"))) void Morton2DPdep(const uint32_t* __restrict in,
                                                  uint32_t* __restrict out, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        out[i] = _pdep_u32(in[i] & 0xFFFFu, 0x55555555u) | _pdep_u32(in[i] >> 16, 0xAAAAAAAAu);
    }
}

__attribute__((target("bmi2"))) void Expand3DPdep(const uint32_t* __restrict in,
                                                  uint32_t* __restrict out, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        out[i] = _pdep_u32(in[i] & 0x3FFu, 0x09249249u);
    }
}
#endif

using Encoder = void (*)(const uint32_t*, uint32_t*, size_t);

void RunEncoder(benchmark::State& state, Encoder encode, bool needsBmi2) {
    if (needsBmi2 && !rendertest::HasBmi2()) {
        state.SkipWithError("no BMI2 on this processor");
        return;
    }
    const std::vector<uint32_t>& in = MortonInputs();
    std::vector<uint32_t> out(kMortonInputs);
    for (auto _ : state) {
        encode(in.data(), out.data(), kMortonInputs);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kMortonInputs));
}

// One code at a time, each result forced out before the next: what a per-index job sees.
void BM_Morton2DPerCall(benchmark::State& state) {
    const std::vector<uint32_t>& in = MortonInputs();
    for (auto _ : state) {
        for (size_t i = 0; i < kMortonInputs; ++i) {
            uint32_t code = MortonCodeUtils::morton2D(in[i] & 0xFFFFu, in[i] >> 16);
            benchmark::DoNotOptimize(code);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kMortonInputs));
}
BENCHMARK(BM_Morton2DPerCall);

void BM_Morton2DMasks(benchmark::State& state) {
    RunEncoder(state, Morton2DMasks, false);
}
BENCHMARK(BM_Morton2DMasks);
void BM_ExpandBits3DMasks(benchmark::State& state) {
    RunEncoder(state, Expand3DMasks, false);
}
BENCHMARK(BM_ExpandBits3DMasks);
#if defined(__x86_64__)
void BM_Morton2DPdep(benchmark::State& state) {
    RunEncoder(state, Morton2DPdep, true);
}
BENCHMARK(BM_Morton2DPdep);
void BM_ExpandBits3DPdep(benchmark::State& state) {
    RunEncoder(state, Expand3DPdep, true);
}
BENCHMARK(BM_ExpandBits3DPdep);
#endif

// A star-shaped outline with one point per sector, so it is simple for every count.
std::vector<glm::vec2> StarOutline(int n) {
    std::mt19937 rng(static_cast<uint32_t>(n));
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<glm::vec2> points;
    for (int k = 0; k < n; ++k) {
        float angle = (static_cast<float>(k) + 0.9f * unit(rng)) / static_cast<float>(n) * 2.0f *
                      std::numbers::pi_v<float>;
        float radius = 0.2f + unit(rng);
        points.emplace_back(radius * std::cos(angle), radius * std::sin(angle));
    }
    return points;
}

void BM_Triangulate(benchmark::State& state) {
    Triangulate2D polygon(StarOutline(static_cast<int>(state.range(0))));
    std::vector<int> indices;
    for (auto _ : state) {
        bool simple = polygon.TryTriangulate(indices);
        benchmark::DoNotOptimize(simple);
        benchmark::DoNotOptimize(indices.data());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_Triangulate)->RangeMultiplier(2)->Range(16, 2048)->Complexity();

}  // namespace
