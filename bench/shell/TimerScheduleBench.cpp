// One Schedule pass of a timer set with 10, 1,000 and 100,000 armed timers of which four are
// due in every pass (repeating, period 1, so the count stays constant): the cost should follow
// the due timers, not the armed ones. The reference is the obvious set that tests every armed
// timer in every pass.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "host/shell/timers/TimerCenter.h"

namespace {

constexpr int kDue = 4;
constexpr int32_t kFarAway = 1'000'000'000;

void BM_Schedule(benchmark::State& state) {
    const auto armed = static_cast<int>(state.range(0));
    int64_t now = 1;
    auto set = TimerCenter::New(TimerClock::FromFunctor([&now] { return now; }));
    int64_t fired = 0;
    const auto count = ActionCallback::FromFunctor([&fired] { ++fired; });
    for (int i = 0; i < armed - kDue; ++i) {
        set->SetTimer("idle", kFarAway + i, 0, count);
    }
    for (int i = 0; i < kDue; ++i) {
        set->SetTimer("due", int32_t{1}, 1, count);
    }
    for (auto _ : state) {
        ++now;
        set->Schedule();
    }
    benchmark::DoNotOptimize(fired);
    state.counters["fired/pass"] =
        benchmark::Counter(static_cast<double>(fired), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Schedule)->Arg(10)->Arg(1'000)->Arg(100'000);

// The reference: every armed timer is tested in every pass.
void BM_ScanEveryTimer(benchmark::State& state) {
    const auto armed = static_cast<int>(state.range(0));
    struct Plain {
        int64_t due;
        int32_t period;
    };
    std::vector<Plain> timers;
    for (int i = 0; i < armed - kDue; ++i) {
        timers.push_back({kFarAway + i, 0});
    }
    for (int i = 0; i < kDue; ++i) {
        timers.push_back({2, 1});
    }
    int64_t now = 1;
    int64_t fired = 0;
    for (auto _ : state) {
        ++now;
        for (Plain& timer : timers) {
            if (timer.due <= now) {
                ++fired;
                timer.due += timer.period;
            }
        }
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(fired);
}
BENCHMARK(BM_ScanEveryTimer)->Arg(10)->Arg(1'000)->Arg(100'000);

}  // namespace
