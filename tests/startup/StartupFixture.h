// A start scene as the entry component needs it (overlay camera with its splash panel and the
// update screen, the interface camera with its blur, a resource manager with a manifest bundle,
// the version and path managers, the debug console's scroll view), the script host replaced by a
// recorder, and the process-wide settings reset.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include "host/patch/version/NetConst.h"
#include "host/patch/version/ServerChooseMgr.h"
#include "host/patch/version/VersionMgr.h"
#include "host/sdk/AndroidSupportListener.h"
#include "host/sdk/DownloadTool.h"
#include "host/sdk/download/DrDownloadSDK.h"
#include "platform/android/JavaFakes.h"
#include "platform/android/Player.h"
#include "host/sdk/DramselSdkMgr.h"
#include "host/shell/scenes/CameraMgr.h"
#include "host/shell/debug/DebugMgr.h"
#include "host/shell/utilities/DevicePerformanceUtil.h"
#include "host/shell/startup/GameMain.h"
#include "host/shell/startup/GameMainScriptHost.h"
#include "host/shell/paths/PathAssetPackUtil.h"
#include "host/shell/paths/PathMgr.h"
#include "host/shell/scenes/SceneOpMgr.h"
#include "host/ui/SplashPanel.h"
#include "platform/core/ApplicationEvents.h"
#include "platform/device/Screen.h"

#include "platform/assets/ObjectTreeReader.h"
#include "platform/assets/Package.h"
#include "platform/assets/Preferences.h"
#include "platform/core/ApplicationSettings.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/device/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/GlobalShaderKeywords.h"
#include "platform/ui/UiToolkit.h"
#include "tests/resources/ResourceTestSupport.h"
#include "tests/version/UpdateScreenScene.h"

namespace startup_test {

// What the entry component asked of the script host, in order, with the frame of each call.
struct ScriptCall {
    std::string what;  // "Load", "Init", "StartLua", "Close", or a script function's name
    // Empty for the host's own operations and for script functions called without a value. Pause
    // and resume carry true and false.
    std::optional<bool> argument;
    // Taken from the engine's frame counter at the call, so tests can compare the frames of two
    // calls.
    int32_t frame = 0;
};

// The overlay camera's tree without its camera, splash panel and update screen.
constexpr const char* kOverlayCamera = R"({
  "name": "OverlayCamera",
  "children": [
    {"name": "Adpter", "components": [{"type": "RectTransform"}], "children": [
      {"name": "top", "components": [{"type": "RectTransform"}]},
      {"name": "bottom", "components": [{"type": "RectTransform"}]},
      {"name": "left", "components": [{"type": "RectTransform"}]},
      {"name": "right", "components": [{"type": "RectTransform"}]}]},
    {"name": "Overlay", "tag": "OverlayCanvas", "children": [{"name": "UIMain"}]}]
})";

// Puts the process-wide state into a known condition, then lets each test build its world in
// order: change holds or hooks, BuildStartScene, StartEntry, NextFrame. The recorder's lambdas and
// the failure hook hold `this`, so the destructor has to replace them before the fixture goes
// away.
class StartupTest : public resources_test::ResourceTest {
protected:
    StartupTest() {
        DevicePerformanceUtil::ResetCache();
        engine::GlobalShaderKeywords::Reset();
        engine::ApplicationSettings::Reset();
        engine::Preferences::Shared().DeleteAll();
        DRDownloadCore::DrDownloadSDK::Reset();
        android::RegisterPlayerClass();
        auto library = std::make_shared<android::ScriptedJavaClass>();
        auto api = std::make_shared<android::ScriptedJavaObject>("com.dr.download.impl.Api");
        // Methods of the fake library object. They do nothing, but calls to them land in the Java
        // call record, which LibraryNotices reads. A new notice has to be added both here and in
        // that filter.
        for (const char* method : {"setDownloadCallback", "onPause", "onResume", "onDestroy"}) {
            api->Method(method, [](const android::JavaArgs&) { return android::JavaValue(); });
        }
        // The class hands out the same object on each call and keeps it alive through the captured
        // pointer.
        library->Method("getInstance", [api](const android::JavaArgs&) {
            return android::JavaValue(std::static_pointer_cast<android::JavaObject>(api));
        });
        android::JavaClass::Register("com.dr.download.impl.Api", library);
        // The record is process-wide, so it is emptied to keep notices of an earlier test out of
        // LibraryNotices.
        android::JavaCallRecord::Clear();
        DramselSdkMgr::Reset();
        PathAssetPackUtil::Reset();
        engine::Input::Reset();
        engine::Input::InstallInFrameLoop();
        auto& host = GameMainScriptHost::Current();
        host.Load = [this](ActionCallback next) { Record("Load", next); };
        host.Init = [this](ActionCallback next) { Record("Init", next); };
        host.StartLua = [this] { calls.push_back({"StartLua", {}, engine::Time::frameCount()}); };
        // The notices are copied during the call itself. That snapshot is what lets a test tell
        // whether the scripts or the download library heard of an event first.
        host.CallFunction = [this](const std::string& name, std::optional<bool> argument) {
            calls.push_back({name, argument, engine::Time::frameCount()});
            noticesAtCall.push_back(LibraryNotices());
        };
        host.Close = [this] { calls.push_back({"Close", {}, engine::Time::frameCount()}); };
        GameMain::startupFailed = [this](const std::string& message) {
            failures.push_back(message);
        };
        // The edition's settings, read when the gateway chooser and the version manager wake.
        temp.Write("pkg/resources/Settings/Edition.asset",
                   R"({"gatewayHost": "gateway.edition.test", "proxyGatewayAddress": "192.0.2.10",
                       "gameHomePage": "https://www.edition.test/"})");
        // Opened after the settings file is written into it, and before any component that reads
        // the settings wakes up.
        engine::Package::Open(temp.path() + "/pkg");
        NetConst::Reset();
        VersionMgr::ResetStatics();
    }
    ~StartupTest() override {
        // The runtime goes down first, while the Java fakes, the package and the recorder are
        // still in place for whatever the reset may call.
        engine::Runtime::Reset();
        DRDownloadCore::DrDownloadSDK::Reset();
        android::JavaClass::UnregisterAll();
        NetConst::Reset();
        VersionMgr::ResetStatics();
        engine::Package::Close();
        engine::ComponentRegistry::Clear();
        // The recorder's lambdas point into this fixture, so the process-wide host must not keep
        // them.
        GameMainScriptHost::Current() = GameMainScriptHost::OfLuaScriptMgr();
        GameMain::startupFailed = {};
        engine::Input::Reset();
        PathAssetPackUtil::Reset();
        DramselSdkMgr::Reset();
        DevicePerformanceUtil::ResetCache();
        engine::GlobalShaderKeywords::Reset();
        engine::ApplicationSettings::Reset();
        engine::Preferences::Shared().DeleteAll();
    }

    // Steps named in `holdSteps` keep their continuation in `held` instead of continuing.
    void Record(const std::string& what, ActionCallback next) {
        // The call is recorded before the continuation runs. Continuing may run the next step
        // inside Invoke, so recording afterwards would list Init ahead of Load.
        calls.push_back({what, {}, engine::Time::frameCount()});
        if (holdSteps.count(what) != 0) {
            held[what] = std::move(next);
        } else {
            next.Invoke();
        }
    }

    // Edits a copy of the current profile and then installs it, so fields the callback leaves
    // alone keep their values.
    void SetDevice(const std::function<void(engine::DeviceProfile&)>& change) {
        engine::DeviceProfile profile = engine::DeviceProfile::current();
        change(profile);
        engine::DeviceProfile::SetCurrent(profile);
    }

    // The start scene without the entry object; `withSplash` false leaves the panel out.
    void BuildStartScene(bool withSplash = true) {
        // The bundle is written before the manifest, and the manager starts only after both are on
        // disk.
        WriteTextBundle("ui/login", {}, "Login");
        WriteManifest();
        StartManager();
        object->AddComponent<VersionMgr>();
        object->AddComponent<PathMgr>();
        auto mainCamera = engine::SceneObject::Create("MainCamera");
        mainCamera->set_tag("MainCamera");
        mainCamera->AddComponent<engine::Camera>()->set_orthographic(true);
        roots.push_back(mainCamera);
        // The tree below names its component types as text, so the types have to be registered
        // before it is built.
        engine::UiToolkit::RegisterComponents();
        auto overlayCamera = engine::BuildObjectTree(nlohmann::json::parse(kOverlayCamera), "test");
        engine::SceneManager::GetActiveScene()->Adopt(overlayCamera);
        overlayCameraComponent = overlayCamera->AddComponent<engine::Camera>();
        // The path follows the names in `kOverlayCamera`. The result is dereferenced unchecked, so
        // renaming a node there means changing it here too.
        auto* uiMain = overlayCamera->transform()->Find("Overlay/UIMain")->sceneObject();
        if (withSplash) {
            auto splash = Child(*uiMain, "SplashPanel");
            // Only a handle is kept, and `roots` holds the camera rather than the panel, so the
            // panel can really go away during start-up and `alive()` can report it.
            splashPanel = engine::HandleOf(splash.get());
            splash->AddComponent<SplashPanel>();
            splash->SetActive(false);
        }
        update_screen_test::AddUpdateScreen(*uiMain);
        roots.push_back(overlayCamera);
        roots.push_back(update_screen_test::AddBlurCamera());
    }
    // Attaches a new object under the parent and returns a shared pointer, so the caller can go on
    // adding components to it.
    std::shared_ptr<engine::SceneObject> Child(engine::SceneObject& parent,
                                               const std::string& name) {
        auto child = engine::SceneObject::Create(name);
        child->transform()->SetParent(parent.transform(), false);
        return child;
    }

    // Managers that the entry component adds are there when this returns, while the chain needs
    // frames to run. The object's name matters as well, because text messages are addressed to it.
    GameMain& StartEntry() {
        entry = engine::SceneObject::Create("GameMain");
        gameMain = entry->AddComponent<GameMain>();
        return *gameMain;
    }

    std::vector<std::string> CallNames() const {
        std::vector<std::string> names;
        for (const auto& call : calls) {
            names.push_back(call.what);
        }
        return names;
    }
    // Returns the first match or null. The pointer leads into `calls`, so it is good only until
    // another call is recorded or the list is cleared.
    const ScriptCall* FindCall(const std::string& what) const {
        for (const auto& call : calls) {
            if (call.what == what) {
                return &call;
            }
        }
        return nullptr;
    }

    std::vector<ScriptCall> calls;
    // The application notices the download library received so far, from the call record.
    static std::vector<std::string> LibraryNotices() {
        // The list is built from the whole record each time, so clearing `calls` does not shorten
        // it. Other calls, such as setDownloadCallback, are left out.
        std::vector<std::string> notices;
        for (const auto& call : android::JavaCallRecord::Calls()) {
            if (call.kind == android::JavaCall::Kind::Instance &&
                (call.member == "onPause" || call.member == "onResume" ||
                 call.member == "onDestroy")) {
                notices.push_back(call.member);
            }
        }
        return notices;
    }
    // Gets one entry for each script function called, and none for Load, Init, StartLua or Close.
    // An index here matches one in `calls` only while that list holds script functions alone.
    std::vector<std::vector<std::string>> noticesAtCall;
    std::vector<std::string> failures;
    // Looked up when a step is called, so a name has to be added before the chain gets to that
    // step.
    std::set<std::string> holdSteps;
    // Continuations of held steps by step name. Invoking one lets the chain go on from there.
    std::map<std::string, ActionCallback> held;
    // Shared ownership of the scene's top objects, which keeps them alive for the whole test.
    std::vector<std::shared_ptr<engine::SceneObject>> roots;
    engine::Camera* overlayCameraComponent = nullptr;
    engine::Handle<engine::SceneObject> splashPanel;
    std::shared_ptr<engine::SceneObject> entry;
    // Owned by `entry`; the pointer is of no use once that object is gone.
    GameMain* gameMain = nullptr;
};

}  // namespace startup_test
