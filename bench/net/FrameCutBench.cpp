// Frames per second through the connection's receive path, against the raw receive loop over the
// same bytes, in one run. The stream is the same for both: frames of 16 to 400 payload bytes fed
// in receives of 1,024 bytes into the 1,031-byte window. "Cut" parses with the frame cutter;
// "CutAndDispatch" also posts every packet to the main-thread dispatcher and runs it once per
// receive, as the frame loop would, with one listener on the data event (through the connection's
// own posting: one action per receive carrying its frames); "RawReceive" only copies
// each receive into the window and touches its bytes. Each reports frames per second (items),
// and the side-by-side benchmark alternates cut-and-dispatch with the raw loop in every iteration
// and reports their ratio, so a busy machine slows both alike.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "host/net/Connection.h"
#include "host/net/ReceiveWindow.h"
#include "platform/core/Dispatcher.h"
#include "platform/core/Log.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr int kFrames = 4096;
constexpr std::size_t kReceive = 1024;

const Bytes& Stream() {
    static const Bytes stream = [] {
        Bytes bytes;
        for (int i = 0; i < kFrames; ++i) {
            const std::size_t payload = 16 + static_cast<std::size_t>(i * 37) % 385;
            const auto length = static_cast<std::uint16_t>(payload + 5);
            const std::uint8_t header[7] = {static_cast<std::uint8_t>(length >> 8),
                                            static_cast<std::uint8_t>(length),
                                            0,
                                            0x2A,
                                            0x31,
                                            static_cast<std::uint8_t>(i >> 8),
                                            static_cast<std::uint8_t>(i)};
            bytes.insert(bytes.end(), header, header + 7);
            bytes.insert(bytes.end(), payload, static_cast<std::uint8_t>(i));
        }
        return bytes;
    }();
    return stream;
}

// One pass over the stream through the cutter; `dispatch` posts each packet and runs the
// dispatcher after every receive. Returns the frames seen.
std::size_t CutPass(bool dispatch, const std::shared_ptr<Connection::PacketEvent>& event) {
    const Bytes& stream = Stream();
    ReceiveWindow window(static_cast<int>(kReceive));
    ReceiveContext context;
    window.initBuffer(context);
    std::size_t frames = 0;
    for (std::size_t at = 0; at < stream.size(); at += kReceive) {
        const std::size_t n = std::min(kReceive, stream.size() - at);
        std::memcpy(context.buffer->data() + context.offset, stream.data() + at, n);
        context.bytesTransferred = n;
        auto packets = window.ParsePackets(context);
        frames += packets.size();
        benchmark::DoNotOptimize(packets.data());
        if (dispatch) {
            Connection::PostPackets(event, std::move(packets));
            engine::Dispatcher::RunPending();
        }
    }
    return frames;
}

// The same receives copied into the same window, with one read per byte so the copy is used.
std::size_t RawPass() {
    const Bytes& stream = Stream();
    std::vector<std::uint8_t> window(kReceive + 7);
    std::uint32_t sum = 0;
    for (std::size_t at = 0; at < stream.size(); at += kReceive) {
        const std::size_t n = std::min(kReceive, stream.size() - at);
        std::memcpy(window.data() + 7, stream.data() + at, n);
        for (std::size_t i = 0; i < n; ++i) {
            sum += window[7 + i];
        }
    }
    benchmark::DoNotOptimize(sum);
    return kFrames;
}

std::shared_ptr<Connection::PacketEvent> CountingEvent(std::size_t& delivered) {
    engine::Log::SetMainThread(std::this_thread::get_id());
    auto event = std::make_shared<Connection::PacketEvent>();
    event->AddListener(PacketListener::FromFunctor(
        [&delivered](std::shared_ptr<Packet> packet) { delivered += packet->isVaild() ? 1 : 0; },
        &delivered));
    return event;
}

void BM_Cut(benchmark::State& bench) {
    for (auto _ : bench) {
        benchmark::DoNotOptimize(CutPass(false, nullptr));
    }
    bench.SetItemsProcessed(bench.iterations() * kFrames);
    bench.SetBytesProcessed(bench.iterations() * static_cast<std::int64_t>(Stream().size()));
}
BENCHMARK(BM_Cut);

void BM_CutAndDispatch(benchmark::State& bench) {
    std::size_t delivered = 0;
    const auto event = CountingEvent(delivered);
    for (auto _ : bench) {
        benchmark::DoNotOptimize(CutPass(true, event));
    }
    if (delivered != bench.iterations() * static_cast<std::size_t>(kFrames)) {
        bench.SkipWithError("not every frame reached the listener");
    }
    bench.SetItemsProcessed(bench.iterations() * kFrames);
    bench.SetBytesProcessed(bench.iterations() * static_cast<std::int64_t>(Stream().size()));
}
BENCHMARK(BM_CutAndDispatch);

void BM_RawReceive(benchmark::State& bench) {
    for (auto _ : bench) {
        benchmark::DoNotOptimize(RawPass());
    }
    bench.SetItemsProcessed(bench.iterations() * kFrames);
    bench.SetBytesProcessed(bench.iterations() * static_cast<std::int64_t>(Stream().size()));
}
BENCHMARK(BM_RawReceive);

void BM_SideBySide(benchmark::State& bench) {
    using Clock = std::chrono::steady_clock;
    std::size_t delivered = 0;
    const auto event = CountingEvent(delivered);
    Clock::duration cutTime{}, rawTime{};
    for (auto _ : bench) {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(CutPass(true, event));
        const auto middle = Clock::now();
        benchmark::DoNotOptimize(RawPass());
        rawTime += Clock::now() - middle;
        cutTime += middle - start;
    }
    const double frames = static_cast<double>(bench.iterations()) * kFrames;
    const double cutSeconds = std::chrono::duration<double>(cutTime).count();
    const double rawSeconds = std::chrono::duration<double>(rawTime).count();
    bench.counters["cut_frames_per_s"] = cutSeconds > 0 ? frames / cutSeconds : 0;
    bench.counters["raw_frames_per_s"] = rawSeconds > 0 ? frames / rawSeconds : 0;
    bench.counters["ratio"] = rawSeconds > 0 ? cutSeconds / rawSeconds : 0;
}
BENCHMARK(BM_SideBySide);

}  // namespace
