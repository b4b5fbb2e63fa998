// The HTTP client against plain blocking curl_easy_perform calls of the same addresses into the
// same sinks (a file written with fwrite, or a byte vector), from a loopback server in the same
// process. Cases: 64 MiB into a file, 64 MiB into memory, five parallel 16 MiB GETs into memory
// (the reference runs one thread per transfer). Each iteration runs the client and then the
// reference and reports both times and their ratio (client / reference), so a busy machine
// slows both alike.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/CurlHttpBackend.h"
#include "platform/net/testing/LoopbackHttpServer.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::size_t kLarge = std::size_t{64} << 20;
constexpr std::size_t kPart = std::size_t{16} << 20;
constexpr int kParallel = 5;

engine::testing::LoopbackHttpServer& Server() {
    static auto* server = [] {
        auto* made = new engine::testing::LoopbackHttpServer();
        made->SetResponse("/large", {200, "OK", {}, std::string(kLarge, 'L')});
        made->SetResponse("/part", {200, "OK", {}, std::string(kPart, 'P')});
        return made;
    }();
    return *server;
}

std::filesystem::path ScratchFile() {
    return std::filesystem::temp_directory_path() /
           ("http-bench-" + std::to_string(::getpid()) + ".bin");
}

// The client: every transfer started at once on the worker-driven backend, waited for together.
bool ClientRun(engine::CurlHttpBackend& backend, const std::vector<engine::HttpRequestOptions>& all) {
    std::vector<std::future<engine::HttpResult>> results;
    for (engine::HttpRequestOptions options : all) {
        options.delivery = engine::HttpDelivery::Worker;
        auto promise = std::make_shared<std::promise<engine::HttpResult>>();
        results.push_back(promise->get_future());
        backend.Start(std::make_shared<engine::HttpTransfer>(
            std::move(options), [promise](engine::HttpResult r) { promise->set_value(std::move(r)); }));
    }
    bool ok = true;
    for (auto& result : results) {
        ok = result.get().succeeded() && ok;
    }
    return ok;
}

std::size_t ToFile(char* data, std::size_t size, std::size_t count, void* file) {
    return std::fwrite(data, size, count, static_cast<std::FILE*>(file)) * size;
}

std::size_t ToMemory(char* data, std::size_t size, std::size_t count, void* body) {
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(body);
    bytes->insert(bytes->end(), data, data + size * count);
    return size * count;
}

// The reference: one blocking easy handle per transfer, each on a thread of its own when there
// are several.
bool ReferenceOne(const engine::HttpRequestOptions& options) {
    CURL* easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_URL, options.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROXY, "");
    std::FILE* file = nullptr;
    std::vector<std::uint8_t> body;
    if (!options.downloadFile.empty()) {
        file = std::fopen(options.downloadFile.c_str(), "wb");
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &ToFile);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, file);
    } else {
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &ToMemory);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
    }
    bool ok = false;
    if (file != nullptr || options.downloadFile.empty()) {
        ok = curl_easy_perform(easy) == CURLE_OK;
    }
    if (file != nullptr) {
        std::fclose(file);
    }
    curl_easy_cleanup(easy);
    benchmark::DoNotOptimize(body.data());
    return ok;
}

bool ReferenceRun(const std::vector<engine::HttpRequestOptions>& all) {
    if (all.size() == 1) {
        return ReferenceOne(all.front());
    }
    std::vector<std::future<bool>> results;
    for (const auto& options : all) {
        results.push_back(std::async(std::launch::async, [&options] { return ReferenceOne(options); }));
    }
    bool ok = true;
    for (auto& result : results) {
        ok = result.get() && ok;
    }
    return ok;
}

void SideBySide(benchmark::State& state, std::vector<engine::HttpRequestOptions> all,
                std::size_t bytes) {
    engine::CurlHttpBackend backend(engine::CurlHttpBackend::Drive::Worker);
    double clientSeconds = 0;
    double referenceSeconds = 0;
    for (auto _ : state) {
        const auto begun = Clock::now();
        const bool clientOk = ClientRun(backend, all);
        const auto between = Clock::now();
        const bool referenceOk = ReferenceRun(all);
        const auto ended = Clock::now();
        if (!clientOk || !referenceOk) {
            state.SkipWithError("a transfer failed");
            break;
        }
        clientSeconds += std::chrono::duration<double>(between - begun).count();
        referenceSeconds += std::chrono::duration<double>(ended - between).count();
        state.SetIterationTime(std::chrono::duration<double>(between - begun).count());
    }
    const double iterations = static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes * state.iterations()));
    state.counters["client_ms"] = clientSeconds / iterations * 1e3;
    state.counters["curl_easy_ms"] = referenceSeconds / iterations * 1e3;
    state.counters["ratio"] = referenceSeconds > 0 ? clientSeconds / referenceSeconds : 0;
    std::filesystem::remove(ScratchFile());
}

void LargeIntoFile(benchmark::State& state) {
    auto options = engine::HttpRequestOptions::Get(Server().Url("/large"));
    options.downloadFile = ScratchFile();
    SideBySide(state, {options}, kLarge);
}

void LargeIntoMemory(benchmark::State& state) {
    SideBySide(state, {engine::HttpRequestOptions::Get(Server().Url("/large"))}, kLarge);
}

void FiveParallelIntoMemory(benchmark::State& state) {
    std::vector<engine::HttpRequestOptions> all(
        kParallel, engine::HttpRequestOptions::Get(Server().Url("/part")));
    SideBySide(state, all, kPart * kParallel);
}

BENCHMARK(LargeIntoFile)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(LargeIntoMemory)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(FiveParallelIntoMemory)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
