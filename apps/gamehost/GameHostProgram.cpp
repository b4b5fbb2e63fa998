// The program gamehost: runs the host on an installed package and a data folder, or the built-in
// demo.
#include "apps/gamehost/GameHostProgram.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>

#include "apps/gamehost/AutoConfirm.h"
#include "apps/gamehost/ComponentTypes.h"
#include "apps/gamehost/DemoStart.h"
#include "apps/gamehost/GameHostOptions.h"
#include "apps/gamehost/RunWatchdog.h"
#include "apps/gamehost/StartSceneCheck.h"
#include "host/registry/ScriptApiEntryPoints.h"
#include "host/render/TimerMgr.h"
#include "host/shell/startup/GameMain.h"
#include "host/shell/startup/StartupTexts.h"
#include "host/shell/utilities/DevicePerformanceUtil.h"
#include "platform/assets/Package.h"
#include "platform/assets/Preferences.h"
#include "platform/assets/SceneLoading.h"
#include "platform/core/ApplicationEvents.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/device/DeviceProfile.h"

namespace {

constexpr double kDemoSafetySeconds = 30.0;

// A fresh data folder for the demo, under the system's temporary folder.
std::filesystem::path MakeDemoDataFolder() {
    auto base = std::filesystem::temp_directory_path() / "gamehost-demo";
    std::filesystem::create_directories(base);
    char pattern[] = "data-XXXXXX";
    auto templ = (base / pattern).string();
    if (mkdtemp(templ.data()) == nullptr) {
        throw std::runtime_error("cannot create the demo data folder under " + base.string());
    }
    return templ;
}

// The demo's CDN content: the folder "cdn" beside the demo package.
std::filesystem::path DemoContentFolder() {
    return std::filesystem::path(GAMEHOST_DEMO_PACKAGE).parent_path() / "cdn";
}

// The first failure that ends the run: an incomplete start scene or a failed start-up step.
std::optional<std::string>& RunFailure() {
    static std::optional<std::string> failure;
    return failure;
}

void Fail(const std::string& message) {
    if (!RunFailure()) {
        RunFailure() = message;
    }
    engine::FrameLoop::Quit();
}

void LogSceneLoaded(const std::shared_ptr<engine::Scene>& scene, engine::LoadSceneMode) {
    engine::Log::Info("scene loaded: " + scene->name());
    if (scene->name() == engine::Package::startScene()) {
        if (auto missing = gamehost::CheckStartScene()) {
            Fail(*missing);
        }
    }
}

int Run(gamehost::GameHostOptions options) {
    engine::Log::SetLevel(options.logLevel);
    engine::RealTimeOptions loop;
    if (options.demo) {
        options.autoConfirm = true;
        options.data = MakeDemoDataFolder();
        options.package = GAMEHOST_DEMO_PACKAGE;
        // A safety limit only: the update from the demo's CDN, the splash and the scripts' first
        // frames take a fraction of it, and "main.lua" quits by itself.
        if (!options.maxFrames && !options.maxSeconds) {
            loop.maxSeconds = kDemoSafetySeconds;
        }
        engine::Log::Info("demo data folder: " + options.data.string());
    }
    engine::DeviceProfile profile;
    if (!options.device.empty()) {
        profile = engine::DeviceProfile::FromFile(options.device);
    }
    profile.SetFolders(options.package, options.data);
    profile.CreateDataFolders();
    engine::DeviceProfile::SetCurrent(profile);
    engine::Preferences::OpenShared(options.data);

    gamehost::RegisterComponentTypes();
    if (options.autoConfirm) {
        gamehost::AutoConfirm::Register();
        gamehost::AutoConfirm::Install();
    }
    gamehost::RegisterJavaClasses();
    RegisterScriptApiEntryPoints();
    gamehost::InstallFrameSystems();
    // The render runtime's per-frame hook goes in before the first scene loads.
    engine::FrameLoop::AddEarliestStartup(&KVRS::Rendering::TimerMgr::Initialize);
    engine::FrameLoop::RunEarliestStartup();

    GameMain::startupFailed = [](const std::string& message) {
        Fail("start-up failed: " + message);
    };
    // The pace is fixed when the loop starts; it is the figure the entry component sets while
    // it wakes (the saved limit, else the processor's default).
    loop.targetFrameRate = engine::Preferences::Shared().GetInt(
        startup_texts::kFpsLimitKey, DevicePerformanceUtil::GetDefaultFps());

    if (auto missing = gamehost::CheckPackageManifest(options.package.string())) {
        throw std::runtime_error(*missing);
    }
    engine::Package::Open(options.package.string());
    const std::string& start = engine::Package::startScene();
    if (start.empty()) {
        throw std::runtime_error(options.package.string() +
                                 "/package.json: names no start scene (\"startScene\" is "
                                 "missing or empty)");
    }
    // The demo's gateway and CDN listen before the start scene loads and stop when the run ends.
    std::unique_ptr<loopback::DemoServers> demoServers;
    if (options.demo) {
        demoServers = gamehost::StartDemo(DemoContentFolder());
    }
    engine::SceneLoading::sceneLoaded().AddListener(
        engine::Callback<engine::SceneLoading::LoadedSignature>::From(&LogSceneLoaded));
    const auto load = engine::SceneLoading::LoadSceneAsync(start, engine::LoadSceneMode::Single);
    if (!load) {
        throw std::runtime_error("the package has no start scene named " + start);
    }
    // A start scene that fails to read leaves an empty world: the loader has logged why.
    load->completed.AddListener(engine::Callback<void(engine::AsyncOperation&)>::FromFunctor(
        [start](engine::AsyncOperation& done) {
            if (!static_cast<engine::SceneLoadOperation&>(done).scene()) {
                Fail("the start scene \"" + start + "\" could not be loaded");
            }
        }));

    if (options.maxFrames) {
        loop.maxFrames = *options.maxFrames;
    }
    if (options.maxSeconds) {
        loop.maxSeconds = *options.maxSeconds;
    }
    // Watches the loop and the shutdown after it, so a close script that never returns ends too.
    gamehost::RunWatchdog watchdog(loop.maxSeconds, loop.maxFrames);
    const auto frames = engine::FrameLoop::Run(loop);
    engine::Log::Info("frames run: " + std::to_string(frames));
    if (demoServers) {
        demoServers->Stop();
    }
    engine::ApplicationEvents::SendQuit();
    engine::Preferences::Shared().Save();
    // Scenes go down while every engine service still exists.
    engine::Runtime::Reset();
    GameMain::startupFailed = {};
    if (RunFailure()) {
        std::fprintf(stderr, "gamehost: %s\n", RunFailure()->c_str());
        return 1;
    }
    return 0;
}

}  // namespace

namespace gamehost {

int RunProgram(int argc, char** argv) {
    GameHostOptions options;
    if (auto exit_code = ParseOptions(argc, argv, options)) {
        return *exit_code;
    }
    try {
        return Run(options);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "gamehost: %s\n", error.what());
        return 1;
    }
}

}  // namespace gamehost
