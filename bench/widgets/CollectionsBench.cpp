// The widget library's containers against the obvious reference, measured in the same
// iterations: BetterList Add and Clear against std::vector push_back and clear ("vs_vector"),
// and a ListPool list borrowed, filled and recycled against a fresh std::vector per use
// ("vs_fresh_vector"). A ratio below 1 means the container is faster.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "host/ui/BetterList.h"
#include "host/ui/ListPool.h"

namespace {

using Clock = std::chrono::steady_clock;
using Quillet::UGUI::Collections::ListPool;

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

struct Vertex {
    float x = 0, y = 0, z = 0, u = 0, v = 0;
    uint32_t color = 0;
};

// Both containers keep their storage across iterations, as a widget's list does across frames.
void BM_BetterListAddClear(benchmark::State& state) {
    const int64_t n = state.range(0);
    BetterList<Vertex> list;
    std::vector<Vertex> reference;
    double ours = 0.0;
    double theirs = 0.0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int64_t i = 0; i < n; ++i) {
            list.Add(Vertex{static_cast<float>(i)});
        }
        benchmark::DoNotOptimize(list.buffer->data());
        list.Clear();
        const auto t1 = Clock::now();
        for (int64_t i = 0; i < n; ++i) {
            reference.push_back(Vertex{static_cast<float>(i)});
        }
        benchmark::DoNotOptimize(reference.data());
        reference.clear();
        const auto t2 = Clock::now();
        ours += Seconds(t1 - t0);
        theirs += Seconds(t2 - t1);
        state.SetIterationTime(Seconds(t1 - t0));
    }
    state.counters["vs_vector"] = theirs > 0.0 ? ours / theirs : 0.0;
}
BENCHMARK(BM_BetterListAddClear)->Arg(64)->Arg(1024)->Arg(16384)->UseManualTime();

// One mesh modification's borrow: get a list, fill it, give it back.
void BM_ListPoolBorrow(benchmark::State& state) {
    const int64_t n = state.range(0);
    double ours = 0.0;
    double theirs = 0.0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        {
            auto list = ListPool<Vertex>::Get();
            for (int64_t i = 0; i < n; ++i) {
                list->push_back(Vertex{static_cast<float>(i)});
            }
            benchmark::DoNotOptimize(list->data());
            ListPool<Vertex>::Recycle(std::move(list));
        }
        const auto t1 = Clock::now();
        {
            std::vector<Vertex> fresh;
            for (int64_t i = 0; i < n; ++i) {
                fresh.push_back(Vertex{static_cast<float>(i)});
            }
            benchmark::DoNotOptimize(fresh.data());
        }
        const auto t2 = Clock::now();
        ours += Seconds(t1 - t0);
        theirs += Seconds(t2 - t1);
        state.SetIterationTime(Seconds(t1 - t0));
    }
    state.counters["vs_fresh_vector"] = theirs > 0.0 ? ours / theirs : 0.0;
}
BENCHMARK(BM_ListPoolBorrow)->Arg(64)->Arg(1024)->Arg(16384)->UseManualTime();

}  // namespace
