// HashFile over files of 4 KB, 50,000 bytes, 1 MB and 64 MB in the page cache, against one EVP
// MD5 pass over the same bytes already in memory (what "openssl speed -evp md5" measures). Each
// iteration hashes the file and then the memory copy and reports both times and their ratio
// (file / memory), so a busy machine slows both alike.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "host/patch/hash/HashUtil.h"

namespace {

// A file in the temporary folder and its bytes; the file goes when the program ends.
struct Fixture {
    std::string path;
    std::vector<unsigned char> bytes;
    ~Fixture() {
        if (!path.empty()) {
            std::error_code ignored;
            std::filesystem::remove(path, ignored);
        }
    }
};

const Fixture& FileOf(size_t size) {
    static std::map<size_t, Fixture> fixtures;
    auto [found, made] = fixtures.try_emplace(size);
    Fixture& fixture = found->second;
    if (!made) {
        return fixture;
    }
    fixture.bytes.resize(size);
    uint32_t state = 2463534242u;
    for (unsigned char& byte : fixture.bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = static_cast<unsigned char>(state);
    }
    fixture.path =
        (std::filesystem::temp_directory_path() /
         ("gamehost-hashfile-bench-" + std::to_string(::getpid()) + "-" + std::to_string(size)))
            .string();
    std::ofstream(fixture.path, std::ios::binary)
        .write(reinterpret_cast<const char*>(fixture.bytes.data()),
               static_cast<std::streamsize>(size));
    return fixture;
}

void BM_HashFileAgainstEvpInMemory(benchmark::State& state) {
    const Fixture& fixture = FileOf(static_cast<size_t>(state.range(0)));
    DramSel::CarvoskRuntime::HashUtil::HashFile(fixture.path);  // into the page cache
    double fileSeconds = 0;
    double memorySeconds = 0;
    for (auto _ : state) {
        using Clock = std::chrono::steady_clock;
        const auto start = Clock::now();
        benchmark::DoNotOptimize(DramSel::CarvoskRuntime::HashUtil::HashFile(fixture.path));
        const auto middle = Clock::now();
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        EVP_Digest(fixture.bytes.data(), fixture.bytes.size(), digest, &length, EVP_md5(), nullptr);
        benchmark::DoNotOptimize(digest);
        const auto end = Clock::now();
        fileSeconds += std::chrono::duration<double>(middle - start).count();
        memorySeconds += std::chrono::duration<double>(end - middle).count();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    const double bytes = static_cast<double>(fixture.bytes.size()) * state.iterations();
    state.counters["file_MBps"] = bytes / fileSeconds / 1e6;
    state.counters["memory_MBps"] = bytes / memorySeconds / 1e6;
    state.counters["ratio"] = fileSeconds / memorySeconds;
}

BENCHMARK(BM_HashFileAgainstEvpInMemory)
    ->Arg(4096)
    ->Arg(50000)
    ->Arg(1 << 20)
    ->Arg(64 << 20)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
