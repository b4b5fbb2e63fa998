// Cached and uncached asset loads through the resource manager with 1, 100 and 10,000 other
// bundles in its cache: a cached load is a hash lookup by absolute path, so its cost must not
// grow with the number of cached bundles. Reference point: the engine's own blocking asset load
// from a loaded bundle, which every manager load includes.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/shell/paths/FileRecordMgr.h"
#include "host/shell/paths/PathUtil.h"
#include "host/shell/resources/ResourceMgr.h"
#include "platform/assets/AssetBundle.h"
#include "platform/assets/BundlePacker.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/device/DeviceProfile.h"
#include "platform/lua/LuaLog.h"

namespace {

namespace fs = std::filesystem;

// Each open bundle keeps its archive's file open.
void RaiseFileLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

// A data folder with `filler` small bundles plus "bench/target", all loaded into one manager.
class LoadedSet {
public:
    explicit LoadedSet(int filler) {
        RaiseFileLimit();
        engine::Log::SetMainThread(std::this_thread::get_id());
        engine::Log::SetLevel(engine::LogLevel::Error);
        engine::LuaLog::SetEnabled(false);
        engine::Runtime::Reset();
        std::string pattern = (fs::temp_directory_path() / "gamehost-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        root_ = pattern;
        engine::DeviceProfile profile;
        profile.SetFolders(root_ + "/pkg", root_ + "/data");
        engine::DeviceProfile::SetCurrent(profile);
        DramSel::CarvoskRuntime::PathUtil::ResetInstance();
        FileRecordMgr::ResetInstance();

        for (int i = 0; i < filler; ++i) {
            Write("filler/b" + std::to_string(i));
        }
        Write("bench/target");
        object_ = engine::SceneObject::Create("ResourceMgr");
        mgr_ = object_->AddComponent<ResourceMgr>();
        for (int i = 0; i < filler; ++i) {
            mgr_->loadAssetBundleSync("filler/b" + std::to_string(i));
        }
    }
    ~LoadedSet() {
        engine::Runtime::Reset();
        engine::AssetBundle::UnloadAllAssetBundles(true);
        DramSel::CarvoskRuntime::PathUtil::ResetInstance();
        FileRecordMgr::ResetInstance();
        engine::DeviceProfile::SetCurrent(engine::DeviceProfile{});
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    ResourceMgr& mgr() { return *mgr_; }

private:
    void Write(const std::string& name) {
        engine::BundleListing listing;
        listing.name = name;
        listing.assets.push_back({"Main", "text", "main.txt", {}});
        const std::string text = name + " text";
        engine::WriteBundle(root_ + "/data/files/AssetBundles/" + name, listing,
                            {std::vector<uint8_t>(text.begin(), text.end())});
    }

    std::string root_;
    std::shared_ptr<engine::SceneObject> object_;
    ResourceMgr* mgr_ = nullptr;
};

// The bundle stays cached: a lookup, one reference taken and given back, and the asset (made
// once, then handed out again by the engine).
void BM_CachedAssetLoad(benchmark::State& state) {
    LoadedSet set(static_cast<int>(state.range(0)));
    ResourceMgr& mgr = set.mgr();
    auto bundle = mgr.loadAssetBundleSync("bench/target");
    auto keep = mgr.LoadAssetSync(bundle, "Main", false, false);  // the engine hands it out again
    for (auto _ : state) {
        auto loaded = mgr.loadAssetBundleSync("bench/target");
        benchmark::DoNotOptimize(mgr.LoadAssetSync(loaded, "Main", true, false));
    }
    state.counters["cached"] = static_cast<double>(mgr.cachedAssetBundles.size());
}

// The bundle is opened from its file each time and unloaded by its last release.
void BM_UncachedAssetLoad(benchmark::State& state) {
    LoadedSet set(static_cast<int>(state.range(0)));
    ResourceMgr& mgr = set.mgr();
    for (auto _ : state) {
        auto loaded = mgr.loadAssetBundleSync("bench/target");
        benchmark::DoNotOptimize(mgr.LoadAssetSync(loaded, "Main", true, true));
    }
    state.counters["cached"] = static_cast<double>(mgr.cachedAssetBundles.size());
}

// The engine alone: the asset from a bundle that is already loaded.
void BM_EngineAssetLoad(benchmark::State& state) {
    LoadedSet set(0);
    auto bundle = set.mgr().loadAssetBundleSync("bench/target");
    auto keep = bundle->LoadAsset("Main");
    for (auto _ : state) {
        benchmark::DoNotOptimize(bundle->LoadAsset("Main"));
    }
}

BENCHMARK(BM_CachedAssetLoad)->Arg(1)->Arg(100)->Arg(10000);
BENCHMARK(BM_UncachedAssetLoad)->Arg(1)->Arg(100)->Arg(10000);
BENCHMARK(BM_EngineAssetLoad);

}  // namespace
