// The script API preparation at start-up. BM_LuaBinderBind is the registry pass alone on fresh
// script states. BM_ScriptApiPreparation runs the script host's own preparation (the state made
// when the host wakes, then on its worker the native module opens, the registry pass, the
// callback creators and the script-thread registration) and reports each step as the worker
// timed it; after the run the mean of every step is printed on its own line. The target for the
// whole preparation is under 5 ms.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <thread>

#include "host/callbacks/DelegateFactory.h"
#include "host/registry/LuaBinder.h"
#include "host/registry/ScriptApiEntryPoints.h"
#include "host/shell/scripthost/LuaScriptMgr.h"
#include "platform/core/Dispatcher.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/lua/LuaLog.h"
#include "platform/lua/LuaState.h"

namespace {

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

// Sums of the worker's step times over every preparation the benchmark ran.
struct PreparationSums {
    LuaScriptMgr::PreparationTimes sum;
    int runs = 0;
};
PreparationSums g_sums;

static void BM_ScriptApiPreparation(benchmark::State& bench) {
    RegisterScriptApiEntryPoints();
    engine::LuaLog::SetWriter([](engine::LuaLogLevel, std::string_view) {});
    engine::Log::SetWriter([](engine::LogType, std::string_view) {});
    LuaScriptMgr::PreparationTimes sum;
    int runs = 0;
    for (auto _ : bench) {
        engine::Runtime::Reset();
        engine::Dispatcher::Clear();
        auto object = engine::SceneObject::Create("LuaScriptMgr");
        LuaScriptMgr* host = object->AddComponent<LuaScriptMgr>();
        host->Init({});
        while (host->isPreparing()) {
            std::this_thread::yield();
        }
        if (!host->statePrepared.load()) {
            bench.SkipWithError("the preparation failed");
            break;
        }
        const LuaScriptMgr::PreparationTimes& times = host->preparationTimes();
        sum.state += times.state;
        sum.moduleOpens += times.moduleOpens;
        sum.bind += times.bind;
        sum.delegates += times.delegates;
        sum.scriptThreads += times.scriptThreads;
        ++runs;
        host->Close();
        object.reset();
        engine::Runtime::Reset();
        engine::Dispatcher::Clear();
    }
    engine::LuaLog::SetWriter({});
    engine::Log::SetWriter({});
    if (runs > 0) {
        bench.counters["state_ms"] = sum.state / runs;
        bench.counters["opens_ms"] = sum.moduleOpens / runs;
        bench.counters["bind_ms"] = sum.bind / runs;
        bench.counters["delegates_ms"] = sum.delegates / runs;
        bench.counters["threads_ms"] = sum.scriptThreads / runs;
        bench.counters["total_ms"] = sum.total() / runs;
        g_sums = {sum, runs};
    }
}
BENCHMARK(BM_ScriptApiPreparation)->Unit(benchmark::kMillisecond);

void PrintPreparation() {
    if (g_sums.runs == 0) {
        return;
    }
    const auto& s = g_sums.sum;
    const double n = g_sums.runs;
    std::printf("script API preparation, mean of %d runs in the script host's worker:\n",
                g_sums.runs);
    std::printf("  state creation          %8.3f ms\n", s.state / n);
    std::printf("  module opens (pb, bit)  %8.3f ms\n", s.moduleOpens / n);
    std::printf("  LuaBinder.Bind          %8.3f ms\n", s.bind / n);
    std::printf("  DelegateFactory.Init    %8.3f ms\n", s.delegates / n);
    std::printf("  script threads          %8.3f ms\n", s.scriptThreads / n);
    std::printf("  total                   %8.3f ms (target < 5 ms)\n", s.total() / n);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintPreparation();
    return 0;
}
