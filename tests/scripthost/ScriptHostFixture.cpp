/*
 * Builds an Android package and a data folder on disk for each test, makes them the current device
 * profile and drives a script host over them frame by frame. Setup clears process-wide engine
 * state left by earlier tests and routes both logs into the fixture's vectors; teardown closes the
 * host and clears that state again. Loading and preparing go through the host pointer, so a test
 * has to make the host first. Both report through continuations, so frames are stepped until the
 * flag they set turns true.
 */
#include "tests/scripthost/ScriptHostFixture.h"

#include <filesystem>
#include <thread>

#include "host/shell/paths/PathUtil.h"
#include "platform/assets/AssetBundle.h"
#include "platform/assets/Package.h"
#include "platform/assets/Resources.h"
#include "platform/core/Dispatcher.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/device/DeviceProfile.h"
#include "platform/lua/LuaFileUtils.h"

namespace scripthost_test {

void ScriptHostFixture::SetUp() {
    engine::Runtime::Reset();
    engine::Dispatcher::Clear();
    std::filesystem::create_directories(package.path() / "assets/AssetBundles");
    // With arm64 as the only library folder the host picks the 64-bit script set, so mapped names
    // contain Android/arm64.
    std::filesystem::create_directories(package.path() / "lib/arm64");
    std::filesystem::create_directories(data.path() / "files");
    WriteText(package.path() / "resources/Settings/ScriptBundleKey.asset", TestKeyJson());
    engine::DeviceProfile profile;
    profile.platform = engine::RuntimePlatform::Android;
    profile.dataPath = (package.path() / "base.apk").string();
    profile.streamingAssetsPath = (package.path() / "assets").string();
    profile.persistentDataPath = (data.path() / "files").string();
    engine::DeviceProfile::SetCurrent(profile);
    engine::Package::Open(package.path().string());
    engine::Resources::ClearCache();
    DramSel::CarvoskRuntime::PathUtil::ResetInstance();
    engine::LuaFileUtils::SetInstance(nullptr);
    engine::LuaLog::SetWriter([this](engine::LuaLogLevel level, std::string_view text) {
        luaLines.emplace_back(level, std::string(text));
    });
    engine::Log::SetWriter([this](engine::LogType type, std::string_view line) {
        if (type == engine::LogType::Error) {
            engineErrors.emplace_back(line);
        }
    });
}

void ScriptHostFixture::TearDown() {
    // Tests that never made a host skip this; those that closed it themselves close it a second
    // time here.
    if (host != nullptr) {
        host->Close();
    }
    object.reset();
    engine::AssetBundle::UnloadAllAssetBundles(true);
    engine::Runtime::Reset();
    engine::Dispatcher::Clear();
    engine::LuaFileUtils::SetInstance(nullptr);
    DramSel::CarvoskRuntime::PathUtil::ResetInstance();
    DramSel::CarvoskRuntime::PathUtil::SetUseLua32Provider({});
    engine::Resources::ClearCache();
    engine::Package::Close();
    // The writers capture this fixture, so they must go before it dies, but only after Close and
    // the resets can no longer log.
    engine::LuaLog::SetWriter({});
    engine::Log::SetWriter({});
}

LuaScriptMgr* ScriptHostFixture::MakeHost() {
    object = engine::SceneObject::Create("LuaScriptMgr");
    host = object->AddComponent<LuaScriptMgr>();
    return host;
}

// The flag is a reference, so each pass sees what a continuation set during the last step. After
// 100 frames, about 3.3 virtual seconds, it returns quietly and the caller has to check the flag.
void ScriptHostFixture::StepUntil(const bool& flag) {
    for (int frame = 0; frame < 100 && !flag; ++frame) {
        engine::FrameLoop::Step(1.0f / 30.0f);
    }
}

void ScriptHostFixture::LoadAndPrepare() {
    bool loaded = false;
    host->Load([&] { loaded = true; });
    StepUntil(loaded);
    ASSERT_TRUE(loaded);
    bool prepared = false;
    host->Init([&] { prepared = true; });
    while (host->isPreparing()) {
        std::this_thread::yield();  // the worker's own pace; nothing here is timed
    }
    // A finished worker is not enough: the completion still needs a frame step to run.
    StepUntil(prepared);
    ASSERT_TRUE(prepared);
}

std::vector<std::string> ScriptHostFixture::Lines(engine::LuaLogLevel level) const {
    std::vector<std::string> lines;
    for (const auto& [lineLevel, text] : luaLines) {
        if (lineLevel == level) {
            lines.push_back(text);
        }
    }
    return lines;
}

}  // namespace scripthost_test
