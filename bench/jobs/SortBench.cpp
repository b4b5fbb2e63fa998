// The container sort and the sort job against std::sort on the same random keys; each reports
// its time relative to std::sort ("vs_std_sort", measured in the same iterations). The
// container sort keeps first-element pivots without a cut-off, so no target is set. Sorted and
// reverse-sorted input show the cost of the heap-sort fall-back.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>
#include <vector>

#include "host/render/PinnedExtension.h"
#include "host/render/SortContainer.h"
#include "platform/jobs/JobSystem.h"

namespace {

using Clock = std::chrono::steady_clock;
using KVRS::Rendering::PinnedExtension;
using KVRS::Rendering::SortContainer;

std::vector<int32_t> RandomKeys(int64_t n) {
    std::mt19937 random(20240601);
    std::vector<int32_t> keys(static_cast<size_t>(n));
    for (int32_t& key : keys) {
        key = static_cast<int32_t>(random());
    }
    return keys;
}

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// Times `sort` on a fresh copy of the keys per iteration, and std::sort on another fresh copy
// beside it, so both see the same data and machine state.
template <class Sort>
void SortAgainstStd(benchmark::State& state, const std::vector<int32_t>& keys, Sort sort) {
    std::vector<int32_t> work(keys.size());
    double ours = 0.0;
    double reference = 0.0;
    for (auto _ : state) {
        work = keys;
        const auto t0 = Clock::now();
        sort(work);
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(work.data());
        work = keys;
        const auto t2 = Clock::now();
        std::sort(work.begin(), work.end());
        const auto t3 = Clock::now();
        benchmark::DoNotOptimize(work.data());
        ours += Seconds(t1 - t0);
        reference += Seconds(t3 - t2);
        state.SetIterationTime(Seconds(t1 - t0));
    }
    state.counters["vs_std_sort"] = reference > 0.0 ? ours / reference : 0.0;
}

void BM_StdSort(benchmark::State& state) {
    SortAgainstStd(state, RandomKeys(state.range(0)),
                   [](std::vector<int32_t>& v) { std::sort(v.begin(), v.end()); });
}
BENCHMARK(BM_StdSort)->Arg(64 << 10)->Arg(1 << 20)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ContainerSort(benchmark::State& state) {
    SortAgainstStd(state, RandomKeys(state.range(0)), [](std::vector<int32_t>& v) {
        PinnedExtension::QuickSort(
            SortContainer<int32_t>(v.data(), static_cast<int32_t>(v.size())));
    });
}
BENCHMARK(BM_ContainerSort)
    ->Arg(64 << 10)
    ->Arg(1 << 20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Scheduling, the sort on a worker and Complete.
void BM_SortJob(benchmark::State& state) {
    SortAgainstStd(state, RandomKeys(state.range(0)), [](std::vector<int32_t>& v) {
        const auto job = PinnedExtension::SortJob(
            SortContainer<int32_t>(v.data(), static_cast<int32_t>(v.size())));
        engine::JobSystem::Schedule(job).Complete();
    });
}
BENCHMARK(BM_SortJob)->Arg(64 << 10)->Arg(1 << 20)->UseManualTime()->Unit(benchmark::kMillisecond);

// 100,000 sorted (0) or reverse-sorted (1) keys: the partition levels run out and the rest is
// heap-sorted.
void BM_ContainerSortOrdered(benchmark::State& state) {
    std::vector<int32_t> keys(100000);
    for (size_t i = 0; i < keys.size(); ++i) {
        keys[i] =
            state.range(0) == 0 ? static_cast<int32_t>(i) : static_cast<int32_t>(keys.size() - i);
    }
    SortAgainstStd(state, keys, [](std::vector<int32_t>& v) {
        PinnedExtension::QuickSort(
            SortContainer<int32_t>(v.data(), static_cast<int32_t>(v.size())));
    });
}
BENCHMARK(BM_ContainerSortOrdered)
    ->ArgName("reversed")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
