// The registry pass alone on fresh script states: it runs once at start-up, on the state
// preparation thread, and must stay far below a noticeable delay (aim: under 20 ms here).
#include <benchmark/benchmark.h>

#include <memory>

#include "host/callbacks/DelegateFactory.h"
#include "host/registry/LuaBinder.h"
#include "platform/lua/LuaState.h"

static void BM_LuaBinderBind(benchmark::State& bench) {
    DelegateFactory::Init();
    for (auto _ : bench) {
        bench.PauseTiming();
        auto state = std::make_unique<engine::LuaState>();
        bench.ResumeTiming();
        LuaBinder::Bind(state.get());
        bench.PauseTiming();
        state.reset();
        bench.ResumeTiming();
    }
}
BENCHMARK(BM_LuaBinderBind)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
