// The whole-list check of a group's 500 cached files (16 KB to 1 MB, sound, in the page cache)
// against the obvious reference: OpenSSL's MD5 of the same files, read and hashed one after
// another in a plain loop. The check runs on one worker and on every worker, in one run; each
// reports MB/s over the files' bytes, so the three rows compare side by side.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/patch/groups/DownloadMgr.h"
#include "host/patch/groups/VirtualPackData.h"
#include "host/shell/paths/PathUtil.h"
#include "platform/assets/Package.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/crypto/Md5.h"
#include "platform/device/DeviceProfile.h"
#include "platform/jobs/JobSystem.h"

namespace {

namespace fs = std::filesystem;
using DramSel::CarvoskRuntime::DownloadMgr;

// A package and data folder holding the cached files and their list; removed at exit.
struct Cache {
    fs::path root;
    std::vector<std::string> files;
    uint64_t bytes = 0;
    std::shared_ptr<engine::SceneObject> object;
    DownloadMgr* group = nullptr;

    Cache() {
        root = fs::temp_directory_path() / ("gamehost-verify-bench-" + std::to_string(::getpid()));
        fs::create_directories(root / "pkg/assets");
        std::ofstream(root / "pkg/assets/.keep");
        engine::Log::SetMainThread(std::this_thread::get_id());
        engine::Log::SetWriter([](engine::LogType, std::string_view) {});
        engine::DeviceProfile profile;
        profile.SetFolders((root / "pkg").string(), (root / "data").string());
        profile.CreateDataFolders();
        engine::DeviceProfile::SetCurrent(profile);
        engine::Package::Open((root / "pkg").string());
        const fs::path bundles = fs::path(profile.persistentDataPath) / "AssetBundles";
        std::string list;
        uint32_t state = 2463534242u;
        const auto next = [&state] {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            return state;
        };
        for (int i = 0; i < 500; ++i) {
            const size_t size = (16u << 10) + next() % ((1u << 20) - (16u << 10) + 1);
            std::string content(size, '\0');
            for (char& byte : content) {
                byte = static_cast<char>(next());
            }
            const std::string path = "bundle/" + std::to_string(i) + ".ab";
            fs::create_directories((bundles / path).parent_path());
            std::ofstream((bundles / path).string(), std::ios::binary) << content;
            files.push_back((bundles / path).string());
            list += path + "," + std::to_string(size) + "," + engine::Md5Hex(content) + "\n";
            bytes += size;
        }
        std::ofstream(fs::path(profile.persistentDataPath) / "hash.txt", std::ios::binary) << list;
        object = engine::SceneObject::Create("DEFAULT_RES");
        group = object->AddComponent<DownloadMgr>();
        auto settings = std::make_shared<DramSel::CarvoskRuntime::VirtualPackData>();
        settings->groupName = "DEFAULT_RES";
        settings->packageHashFileName = "hash.txt";
        group->GroupData(settings);
    }
    ~Cache() {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

// The check stepped by hand to its end: every file is sound, so it never asks.
void BM_VerifyWholeList(benchmark::State& state) {
    Cache& cache = TheCache();
    engine::JobSystem::SetMaxWorkers(static_cast<int32_t>(state.range(0)));
    bool unbroken = false;
    const auto percent = engine::Callback<void(float)>::FromFunctor([](float) {});
    const auto done = engine::Callback<void()>::FromFunctor([&unbroken] { unbroken = true; });
    const auto ask = DownloadMgr::BrokenAction::Base::FromFunctor(
        [](callbacks::System_Action_bool, callbacks::Str) {});
    for (auto _ : state) {
        unbroken = false;
        engine::Routine check = cache.group->VerifyResources(percent, done, ask, percent, done);
        while (check.MoveNext()) {
        }
        if (!unbroken) {
            state.SkipWithError("the check found a broken file");
        }
    }
    engine::JobSystem::SetMaxWorkers(0);
    state.counters["MBps"] = benchmark::Counter(static_cast<double>(cache.bytes) / 1e6,
                                                benchmark::Counter::kIsIterationInvariantRate);
    state.counters["workers"] = static_cast<double>(
        state.range(0) == 0 ? engine::JobSystem::WorkerCount() : state.range(0));
}

// The reference: each file read whole and hashed with EVP MD5, one after another.
void BM_OpenSslMd5Loop(benchmark::State& state) {
    Cache& cache = TheCache();
    std::vector<char> buffer;
    for (auto _ : state) {
        for (const std::string& file : cache.files) {
            std::FILE* in = std::fopen(file.c_str(), "rb");
            buffer.resize(fs::file_size(file));
            const size_t got = std::fread(buffer.data(), 1, buffer.size(), in);
            std::fclose(in);
            unsigned char digest[EVP_MAX_MD_SIZE];
            unsigned int length = 0;
            EVP_Digest(buffer.data(), got, digest, &length, EVP_md5(), nullptr);
            benchmark::DoNotOptimize(digest);
        }
    }
    state.counters["MBps"] = benchmark::Counter(static_cast<double>(cache.bytes) / 1e6,
                                                benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_OpenSslMd5Loop)->Unit(benchmark::kMillisecond)->UseRealTime();
// 1: one worker; 0: no limit (every worker).
BENCHMARK(BM_VerifyWholeList)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
