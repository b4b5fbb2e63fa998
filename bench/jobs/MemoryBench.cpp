// Block copies, fills and moves of the container family side by side with memcpy, memset and
// memmove on the same buffers. Each iteration times the container operation and its reference
// one after the other, so "vs_reference" compares them under the same machine load (the target
// is within 10 percent from 1 MiB up); the reference rows time the reference against itself
// and show the noise.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>

#include "host/render/UnsafeExtensions.h"
#include "platform/jobs/NativeArray.h"

namespace {

using Clock = std::chrono::steady_clock;
using engine::Allocator;
using engine::NativeArray;
using KVRS::Rendering::UnsafeExtensions;

// Two native byte buffers, freed when the benchmark ends.
struct Buffers {
    explicit Buffers(int64_t bytes)
        : size(bytes),
          source(static_cast<int32_t>(bytes), Allocator::Persistent),
          destination(static_cast<int32_t>(bytes), Allocator::Persistent) {}
    ~Buffers() {
        source.Dispose();
        destination.Dispose();
    }
    int64_t size;
    NativeArray<uint8_t> source;
    NativeArray<uint8_t> destination;
};

void Sizes(benchmark::internal::Benchmark* b) {
    for (int64_t size : {4 << 10, 64 << 10, 1 << 20, 16 << 20, 64 << 20}) {
        b->Arg(size);
    }
    b->UseManualTime();
}

// Times `ours` and `reference` alternately on the same buffers; small sizes repeat each one
// until about 1 MiB has moved, so the clock's own cost stays small (an iteration's time is then
// that of the whole batch; bytes_per_second stays comparable).
template <class Ours, class Reference>
void AgainstReference(benchmark::State& state, Ours ours, Reference reference) {
    Buffers buffers(state.range(0));
    const int64_t repeats = std::max<int64_t>(1, (int64_t{1} << 20) / buffers.size);
    ours(buffers);  // touch every page first
    reference(buffers);
    double oursSeconds = 0.0;
    double referenceSeconds = 0.0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int64_t i = 0; i < repeats; ++i) {
            ours(buffers);
            benchmark::ClobberMemory();
        }
        const auto t1 = Clock::now();
        for (int64_t i = 0; i < repeats; ++i) {
            reference(buffers);
            benchmark::ClobberMemory();
        }
        const auto t2 = Clock::now();
        const double spent = std::chrono::duration<double>(t1 - t0).count();
        oursSeconds += spent;
        referenceSeconds += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(spent);
    }
    state.SetBytesProcessed(state.iterations() * repeats * buffers.size);
    state.counters["vs_reference"] = referenceSeconds > 0.0 ? oursSeconds / referenceSeconds : 0.0;
}

void Memcpy(Buffers& b) {
    std::memcpy(b.destination.GetUnsafePtr(), b.source.GetUnsafePtr(), static_cast<size_t>(b.size));
}
void Memset(Buffers& b) {
    std::memset(b.destination.GetUnsafePtr(), 0x11, static_cast<size_t>(b.size));
}
// Removing the first 64 bytes moves everything behind them down: one overlapping move.
constexpr int32_t kRemoved = 64;
void Memmove(Buffers& b) {
    uint8_t* data = b.source.GetUnsafePtr();
    std::memmove(data, data + kRemoved, static_cast<size_t>(b.size - kRemoved));
}

void BM_CopyNativeArray(benchmark::State& state) {
    AgainstReference(
        state, [](Buffers& b) { UnsafeExtensions::MemCpy(b.destination.GetUnsafePtr(), b.source); },
        Memcpy);
}
BENCHMARK(BM_CopyNativeArray)->Apply(Sizes);
void BM_CopyMemcpy(benchmark::State& state) {
    AgainstReference(state, Memcpy, Memcpy);
}
BENCHMARK(BM_CopyMemcpy)->Apply(Sizes);

void BM_FillNativeArray(benchmark::State& state) {
    AgainstReference(
        state, [](Buffers& b) { UnsafeExtensions::MemSet(b.destination, 0x11); }, Memset);
}
BENCHMARK(BM_FillNativeArray)->Apply(Sizes);
void BM_FillMemset(benchmark::State& state) {
    AgainstReference(state, Memset, Memset);
}
BENCHMARK(BM_FillMemset)->Apply(Sizes);

void BM_MoveRemoveRange(benchmark::State& state) {
    AgainstReference(
        state, [](Buffers& b) { UnsafeExtensions::RemoveRange(b.source, 0, kRemoved); }, Memmove);
}
BENCHMARK(BM_MoveRemoveRange)->Apply(Sizes);
void BM_MoveMemmove(benchmark::State& state) {
    AgainstReference(state, Memmove, Memmove);
}
BENCHMARK(BM_MoveMemmove)->Apply(Sizes);

}  // namespace
