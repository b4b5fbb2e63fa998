// Shared fixture of the resource-manager tests: a package and a data folder as the device's
// folders, bundles written into the data folder's "AssetBundles/", a live ResourceMgr, frames on
// the virtual clock, and both logs captured (engine and script runtime).
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "host/render/AOTInterface.h"
#include "host/shell/paths/FileRecordMgr.h"
#include "host/shell/paths/PathUtil.h"
#include "host/shell/resources/ResourceMgr.h"
#include "platform/assets/AssetBundle.h"
#include "platform/assets/BundlePacker.h"
#include "platform/assets/LoadScheduler.h"
#include "platform/assets/LoadedAssets.h"
#include "platform/assets/Resources.h"
#include "platform/core/Dispatcher.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/device/DeviceProfile.h"
#include "platform/lua/LuaLog.h"
#include "tests/assets/TempFolder.h"

namespace resources_test {

// One asset to be packed. WriteBundle turns the name and type into a listing row and the content
// into the bytes of its entry.
struct AssetSpec {
    std::string name;
    std::string type;  // "text", "shader", ...
    std::string content;
};

// One captured message: which log, its level word, and the text.
struct LogLine {
    std::string log;  // "engine" or "script"
    std::string level;
    std::string text;
};

// Much of what the tests touch is process-wide: device profile, path singletons, loader, hook
// table and log writers. The constructor points it at this test's folders, and the destructor puts
// it back so that the next test starts from the same state.
class ResourceTest : public ::testing::Test {
protected:
    ResourceTest() {
        engine::Log::SetMainThread(std::this_thread::get_id());
        engine::Runtime::Reset();
        engine::DeviceProfile profile;
        profile.SetFolders(temp.path() + "/pkg", temp.path() + "/data");
        engine::DeviceProfile::SetCurrent(profile);
        // Dropped once the new profile is current, so that the instances built next do not keep
        // the folders of an earlier test.
        ResetPaths();
        BaseResourceMgr::UnloadDependencyImmediately = false;
        engine::Log::SetWriter([this](engine::LogType type, std::string_view line) {
            // The writer gets the line with its level prefix; keep the text after it.
            const size_t prefix = line.find("] ");
            const std::string_view text =
                prefix == std::string_view::npos ? line : line.substr(prefix + 2);
            lines.push_back({"engine", EngineLevel(type), std::string(text)});
        });
        engine::LuaLog::SetWriter([this](engine::LuaLogLevel level, std::string_view text) {
            lines.push_back({"script", ScriptLevel(level), std::string(text)});
        });
    }
    ~ResourceTest() override {
        engine::Runtime::Reset();
        engine::AssetBundle::UnloadAllAssetBundles(true);
        engine::LoadScheduler::SetHoldNewLoads(false);
        engine::LoadScheduler::Clear();
        engine::Dispatcher::Clear();
        engine::Resources::ClearCache();
        engine::LoadedAssets::Sweep();
        DramSel::CarvoskRuntime::PathUtil::ResetInstance();
        FileRecordMgr::ResetInstance();
        engine::DeviceProfile::SetCurrent(engine::DeviceProfile{});
        // The hooks are static and would still lead to this test's manager. Emptying them also
        // lets the test that expects no bound hook pass in whatever order the tests run.
        KVRS::Rendering::AOTInterface::loadAssetBundleDel = {};
        KVRS::Rendering::AOTInterface::releaseAssetBundleDel = {};
        KVRS::Rendering::AOTInterface::loadObjectDel = {};
        KVRS::Rendering::AOTInterface::releaseObjectDel = {};
        BaseResourceMgr::UnloadDependencyImmediately = false;
        // The writers go last, so messages from the cleanup above still have `lines` to land in.
        // They must go before the members are destroyed, because both lambdas hold `this`.
        engine::Log::SetWriter({});
        engine::LuaLog::SetWriter({});
    }

    static std::string EngineLevel(engine::LogType type) {
        switch (type) {
            case engine::LogType::Log:
                return "info";
            case engine::LogType::Warning:
                return "warning";
            // Every engine level other than Log and Warning is reported as "error", so tests
            // cannot tell those levels apart.
            default:
                return "error";
        }
    }
    static std::string ScriptLevel(engine::LuaLogLevel level) {
        switch (level) {
            case engine::LuaLogLevel::Info:
                return "info";
            case engine::LuaLogLevel::Warning:
                return "warning";
            case engine::LuaLogLevel::Error:
                return "error";
        }
        // Reached only for a level that is not one of the three cases above.
        return "info";
    }

    // The packaged index is built once; tests that add packaged files reset it afterwards.
    static void ResetPaths() {
        DramSel::CarvoskRuntime::PathUtil::ResetInstance();
        FileRecordMgr::ResetInstance();
    }

    // The manager on a live object of the active scene.
    ResourceMgr& StartManager() {
        // The fixture keeps the scene object in `object`, while `mgr` is a plain pointer to its
        // component. Count and Cached go through `mgr`, so this must run before them.
        object = engine::SceneObject::Create("ResourceMgr");
        mgr = object->AddComponent<ResourceMgr>();
        return *mgr;
    }

    // Writes a bundle below `root` ("data/files" or "pkg/assets") + "/AssetBundles/".
    std::string WriteBundle(const std::string& name, std::vector<std::string> dependencies,
                            const std::vector<AssetSpec>& assets,
                            const std::string& root = "data/files",
                            const std::string& fileName = {}) {
        engine::BundleListing listing;
        listing.name = name;
        listing.dependencies = std::move(dependencies);
        std::vector<std::vector<uint8_t>> contents;
        for (size_t i = 0; i < assets.size(); ++i) {
            listing.assets.push_back(
                {assets[i].name, assets[i].type, "entry" + std::to_string(i), {}});
            contents.emplace_back(assets[i].content.begin(), assets[i].content.end());
        }
        const std::string file =
            temp.path() + "/" + root + "/AssetBundles/" + (fileName.empty() ? name : fileName);
        engine::WriteBundle(file, listing, contents);
        // Remembered for WriteManifest, which covers only the files written before it is called.
        bundleFiles.push_back(file);
        return file;
    }
    std::string WriteTextBundle(const std::string& name, std::vector<std::string> dependencies,
                                const std::string& assetName = "Main") {
        // The first text is built from the bundle name, for example "ui/login text", so a test can
        // tell from the content which bundle an asset came from.
        return WriteBundle(name, std::move(dependencies),
                           {{assetName, "text", name + " text"}, {"Second", "text", "second"}});
    }
    // The manifest bundle over every bundle written so far.
    void WriteManifest() {
        engine::WriteManifestBundle(temp.path() + "/data/files/AssetBundles/dependencies",
                                    bundleFiles);
    }
    // Two bundles: "ui/login" depends on "shared/fonts"; and their manifest.
    void WriteLoginSet() {
        WriteTextBundle("shared/fonts", {}, "Glyphs");
        WriteTextBundle("ui/login", {"shared/fonts"}, "Login");
        // Must come last: written earlier, the manifest would lack the bundles above and the
        // dependency between them.
        WriteManifest();
    }

    // Init, stepping frames until it calls back (bounded).
    void InitManager() {
        bool done = false;
        mgr->Init(ActionCallback::FromFunctor([&done] { done = true; }));
        // Init finishes over several frames. The loop stops at the first callback, and the limit
        // of ten turns a callback that does not come into a failed check instead of an endless
        // wait.
        for (int frame = 0; frame < 10 && !done; ++frame) {
            NextFrame();
        }
        ASSERT_TRUE(done) << "Init did not call back";
    }

    // Advances the virtual clock by a sixtieth of a second without waiting for real time. Async
    // loads, their callbacks and deferred destroys take effect through these steps.
    static void NextFrame() { engine::FrameLoop::Step(1.0f / 60.0f); }

    static std::string FullPath(const std::string& bundlePath) {
        // Resolved on each call, so the answer can change when a file appears in or leaves the
        // data folder. The cache is keyed by this full path.
        return DramSel::CarvoskRuntime::PathUtil::GetInstance().GetAssetBundle(bundlePath);
    }
    // The cache entry's count, or nothing when the path is not cached.
    std::optional<int32_t> Count(const std::string& bundlePath) const {
        const AssetBundleRef* entry = mgr->cachedAssetBundles.Find(FullPath(bundlePath));
        // Nothing and 0 mean different things: 0 is an entry still in the cache with no reference
        // on it, while nothing means there is no entry.
        return entry ? std::optional<int32_t>(entry->refCount()) : std::nullopt;
    }
    std::shared_ptr<engine::AssetBundle> Cached(const std::string& bundlePath) const {
        const AssetBundleRef* entry = mgr->cachedAssetBundles.Find(FullPath(bundlePath));
        // Null can mean no entry or an entry whose load failed; Count tells the two apart.
        return entry ? entry->assetBundle() : nullptr;
    }

    bool Logged(const std::string& log, const std::string& level, const std::string& text) const {
        for (const auto& line : lines) {
            // All three parts must match in full. CountLines is the one to use for part of a text.
            if (line.log == log && line.level == level && line.text == text) {
                return true;
            }
        }
        return false;
    }
    int CountLines(std::string_view part) const {
        int count = 0;
        for (const auto& line : lines) {
            // Counts lines, not occurrences, and looks at both logs and all levels.
            count += line.text.find(part) != std::string::npos ? 1 : 0;
        }
        return count;
    }
    std::string AllLines() const {
        std::string all;
        for (const auto& line : lines) {
            all += line.log + " " + line.level + ": " + line.text + "\n";
        }
        return all;
    }

    // Declared first and so destroyed last: the scene object and the captured lines are gone
    // before the folder object is.
    engine::TempFolder temp;
    std::vector<std::string> bundleFiles;
    std::shared_ptr<engine::SceneObject> object;
    ResourceMgr* mgr = nullptr;
    std::vector<LogLine> lines;
};

}  // namespace resources_test
