/*
 * Drives the start of the program from one component and forwards application events afterwards.
 * Awake makes the settings and adds the managers; Start runs Splash and InitMgr through
 * ParallelAsync, with InitMgr working through ChainSteps by SeriesAsync, and the scripts start on
 * the frame after both are done. Control moves by continuations: a step that never calls its own
 * holds up what follows. Watched notes the running step in pending_step_, which Update reads to
 * log a stall.
 */
#include "host/shell/startup/GameMain.h"

#include <clocale>
#include <cmath>
#include <exception>
#include <locale>
#include <memory>

#include "host/patch/downloads/MultiFileDownloader.h"
#include "host/patch/ui/PanelTemplate.h"
#include "host/patch/version/ServerChooseMgr.h"
#include "host/patch/version/VersionMgr.h"
#include "host/render/AOTInterface.h"
#include "host/sdk/AndroidSupportListener.h"
#include "host/sdk/DownloadTool.h"
#include "host/sdk/DramselSdkMgr.h"
#include "host/sdk/permission/PermissionMgr.h"
#include "host/sdk/dramsel/DramselSdkCallback.h"
#include "host/sdk/hosthooks/SdkHostHooksInstall.h"
#include "host/shell/timers/AsyncUtil.h"
#include "host/shell/web/BulletinBoardMgr.h"
#include "host/present/bullets/BulletRotationMgr.h"
#include "host/shell/scenes/CameraMgr.h"
#include "host/shell/debug/DebugMgr.h"
#include "host/shell/utilities/DevicePerformanceUtil.h"
#include "host/shell/startup/GameMainScriptHost.h"
#include "host/shell/scripthost/LuaConfDataReader.h"
#include "host/shell/paths/PathAssetPackUtil.h"
#include "host/shell/paths/PathMgr.h"
#include "host/shell/paths/PathUtil.h"
#include "host/shell/physics2d/Physics2DMgr.h"
#include "host/shell/resources/ResourceMgr.h"
#include "host/shell/scenes/SceneOpMgr.h"
#include "host/shell/startup/StartupTexts.h"
#include "host/ui/GlobalClickEventMgr.h"
#include "host/ui/SplashPanel.h"
#include "platform/assets/Preferences.h"
#include "platform/core/ApplicationSettings.h"
#include "platform/core/Errors.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/device/Input.h"
#include "platform/device/Screen.h"
#include "platform/lua/LuaLog.h"
#include "platform/render/Camera.h"
#include "platform/render/GlobalShaderKeywords.h"

namespace {

using Action = engine::Callback<void()>;

// Without a registered handler the message goes nowhere from here; the exception itself still
// travels on from Guarded.
void ReportFailure(const std::string& message) {
    if (GameMain::startupFailed) {
        GameMain::startupFailed(message);
    }
}

// Runs a start-up call; a failure is reported to the program and then left to the engine, which
// logs it and ends the call that ran the step. Steps that continue at once nest their calls, so
// the same failure passes several of these on its way out: it is reported once.
template <class F>
void Guarded(F&& call) {
    static std::exception_ptr reported;
    try {
        call();
    } catch (const std::exception& error) {
        std::exception_ptr current = std::current_exception();
        if (current != reported) {
            reported = current;
            ReportFailure(error.what());
        }
        throw;
    }
}

}  // namespace

// ---- sequencing ----
//
// Both operations keep their counters in a shared block captured by the continuation, so the
// continuation stays valid however many frames a step takes.

void GameMain::ParallelAsync(std::vector<Step> actions, Action callback) {
    struct State {
        int32_t count = 0;
        Action callback;
    };
    auto state = std::make_shared<State>();
    // The full count is set before any step runs, because a step may finish at once. With two
    // steps, the first finish takes 2 and leaves 1; the second takes 1 and invokes the callback.
    // Counting as steps start would let a fast first step end the whole operation early. An empty
    // list never invokes the callback, unlike in SeriesAsync.
    state->count = static_cast<int32_t>(actions.size());
    state->callback = std::move(callback);
    Action done = Action::FromFunctor([state] {
        const int32_t taken = state->count;
        state->count = taken - 1;
        // Only the call that takes 1 fires. A surplus call finds 0 or less, so the callback does
        // not run twice.
        if (taken == 1) {
            state->callback.Invoke();
        }
    });
    for (const Step& step : actions) {
        step(done);
    }
}

void GameMain::SeriesAsync(std::vector<Step> actions, Action callback) {
    struct State {
        std::vector<Step> actions;
        int32_t n = 0;
        // Starts before the first step because the continuation increments before it picks. With
        // two steps, i runs 0, 1 and then 2, which equals n and leads to the callback.
        int32_t i = -1;
        Action callback;
        Action next;
    };
    auto state = std::make_shared<State>();
    // Has to be read before the next line moves the list away.
    state->n = static_cast<int32_t>(actions.size());
    state->actions = std::move(actions);
    state->callback = std::move(callback);
    // The continuation holds the state weakly: the state holds the continuation, and a strong
    // reference both ways would never be freed. Each step keeps the state alive through `keep`.
    std::weak_ptr<State> weak = state;
    state->next = Action::FromFunctor([weak] {
        auto self = weak.lock();
        if (!self) {
            return;
        }
        self->i += 1;
        if (self->i < self->n) {
            // The continuation given to the step owns the state, so the chain lives as long as
            // some step still holds one. If a step drops it without calling, the state is freed
            // and the callback does not run. A step that continues at once runs the next one
            // inside its own call.
            self->actions[static_cast<size_t>(self->i)](
                Action::FromFunctor([self] { self->next.Invoke(); }));
            return;
        }
        // The callback is optional here; the header defaults it to an empty one.
        if (self->callback) {
            self->callback.Invoke();
        }
    });
    // Runs the first step before returning, or the callback straight away when the list is empty.
    // The local state pointer keeps the block alive during this call.
    state->next.Invoke();
}

// ---- waking ----

void GameMain::Awake() {
    // The update road's panels report a missing template or part as a failed start-up step.
    PanelTemplate::startupFailed() = &ReportFailure;
    // The account SDK managers reach the scripts and the gateway settings through these.
    InstallSdkHostHooks();
    InitEngine();
    AddMgr();
}

void GameMain::InitEngine() {
    // Number and text formatting must not follow the device's locale.
    std::locale::global(std::locale::classic());
    std::setlocale(LC_ALL, "C");
    // A stored frame limit wins; the device's default applies only when nothing is saved under the
    // key.
    engine::ApplicationSettings::set_targetFrameRate(engine::Preferences::Shared().GetInt(
        startup_texts::kFpsLimitKey, DevicePerformanceUtil::GetDefaultFps()));
    engine::ApplicationSettings::set_backgroundLoadingPriority(engine::ThreadPriority::High);
    // Levels 0 and 1 get the low keyword, 2 and above the high one. Only one of the two is enabled
    // here.
    if (static_cast<int32_t>(DevicePerformanceUtil::GetDeviceLevel()) > 1) {
        engine::GlobalShaderKeywords::Enable(startup_texts::kHighKeyword);
    } else {
        engine::GlobalShaderKeywords::Enable(startup_texts::kLowKeyword);
    }
    engine::Screen::set_sleepTimeout(engine::SleepTimeout::NeverSleep);
    // These four switches restrict the automatic rotation chosen below to the two landscape
    // directions, so they are set before it is turned on.
    engine::Screen::set_autorotateToLandscapeLeft(true);
    engine::Screen::set_autorotateToLandscapeRight(true);
    engine::Screen::set_autorotateToPortrait(false);
    engine::Screen::set_autorotateToPortraitUpsideDown(false);
    engine::Screen::set_orientation(engine::ScreenOrientation::AutoRotation);
    engine::LuaLog::SetEnabled(true);
    KVRS::Rendering::AOTInterface::assetBundlePath =
        DramSel::CarvoskRuntime::PathUtil::GetInstance().GetAssetBundle("");
}

// ChainSteps uses ServerChooseMgr::Inst() and SceneOpMgr::Inst() without a null test, so both
// components have to be in place before Start. VersionMgr and ResourceMgr are not added here; they
// are expected on the start scene.
void GameMain::AddMgr() {
    engine::SceneObject* self = sceneObject();
    self->AddComponent<DramselSdkCallback>();
    self->AddComponent<ServerChooseMgr>();
    self->AddComponent<BulletinBoardMgr>();
    self->AddComponent<SceneOpMgr>();
    self->AddComponent<PermissionMgr>();
    self->AddComponent<AndroidSupportListener>();
    self->AddComponent<Physics2DMgr>();
    self->AddComponent<GlobalClickEventMgr>();
    self->AddComponent<CameraMgr>();
    self->AddComponent<BulletRotationMgr>();
    self->AddComponent<Velmorant::DownloadTool::MultiFileDownloader>();
}

// ---- starting ----

void GameMain::Start() {
    Guarded([this] {
        // The splash comes first in the list, so a failure thrown while it is being set up ends
        // the loop before InitMgr is entered.
        ParallelAsync({[this](Action next) { Splash(std::move(next)); },
                       [this](Action next) { InitMgr(std::move(next)); }},
                      Action::FromFunctor([this] {
                          // The routine runs in a later frame, when the surrounding Guarded call
                          // has long returned; StartLua needs its own to have a failure reported.
                          StartRoutine(AsyncUtil::OnNextFrame(
                              [] { Guarded([] { GameMainScriptHost::Current().StartLua(); }); }));
                      }));
    });
}

// Shows the splash panel and continues once it has played. A scene without the overlay camera or
// the panel is a start-up failure and throws instead of skipping the splash.
void GameMain::Splash(Action next) {
    engine::SceneObject* overlay = engine::SceneObject::Find(startup_texts::kOverlayCamera);
    auto* camera = overlay ? overlay->GetComponent<engine::Camera>() : nullptr;
    if (camera == nullptr) {
        throw engine::NullReferenceError(std::string("the start scene has no \"") +
                                         startup_texts::kOverlayCamera + "\" with a camera");
    }
    // The overlay camera paints solid black behind the splash. Afterwards it clears only depth, so
    // that it no longer covers what other cameras have drawn.
    camera->set_clearFlags(engine::CameraClearFlags::SolidColor);
    camera->set_backgroundColor(engine::Color(0.0f, 0.0f, 0.0f, 1.0f));
    // The panel starts inactive, which the scene-wide search skips; look below the camera.
    engine::Transform* found = overlay->transform()->Find(startup_texts::kSplashPanelChild);
    auto* panel = found ? found->sceneObject()->GetComponent<SplashPanel>() : nullptr;
    if (panel == nullptr) {
        throw engine::NullReferenceError(std::string("the start scene has no \"") +
                                         startup_texts::kSplashPanelPath + "\" with a SplashPanel");
    }
    // The callback arrives later, when the panel or the camera may already be gone. Handles let it
    // test for that, where plain pointers would dangle.
    engine::Handle<engine::SceneObject> panelObject = engine::HandleOf(panel->sceneObject());
    engine::Handle<engine::Camera> cameraHandle = engine::HandleOf(camera);
    panel->sceneObject()->SetActive(true);
    engine::Log::Info(startup_texts::kSplashShown);
    panel->Splash(Action::FromFunctor([panelObject, cameraHandle, next] {
        if (engine::SceneObject* object = panelObject.get()) {
            engine::Object::Destroy(object);
            engine::Log::Info(startup_texts::kSplashRemoved);
        }
        if (engine::Camera* overlayCamera = cameraHandle.get()) {
            overlayCamera->set_clearFlags(engine::CameraClearFlags::Depth);
        }
        // Runs even if panel and camera have both vanished; otherwise the parallel count in Start
        // would stay at 1 and the scripts would not start.
        next.Invoke();
    }));
}

// The paths are set up before the chain is launched, as the steps run from inside SeriesAsync. The
// continuation handed on is the one ParallelAsync counts, so this branch is finished only when the
// last chain step has continued.
void GameMain::InitMgr(Action next) {
    if (DebugMgr* debug = DebugMgr::Inst()) {
        debug->Deactive();
    }
    if (PathMgr* paths = PathMgr::Inst()) {
        paths->Init();
    }
    PathAssetPackUtil::Init();
    SeriesAsync(ChainSteps(), std::move(next));
}

// The order matters: a step begins only after the one before it has continued, and the scripts are
// loaded before they are initialised. The names appear in the stall warning and also identify the
// pending step, so they have to differ from one another.
std::vector<GameMain::Step> GameMain::ChainSteps() {
    return {
        Watched("ServerChooseMgr.Init",
                [](Action next) { ServerChooseMgr::Inst()->Init(std::move(next)); }),
        Watched("WaitForSdkInited",
                [this](Action next) { StartRoutine(WaitForSdkInited(std::move(next))); }),
        Watched("VersionMgr.Init",
                [](Action next) {
                    // The version manager sits on the start scene; a scene without one has
                    // nothing to check.
                    if (VersionMgr* versions = VersionMgr::Inst()) {
                        versions->Init(std::move(next));
                    } else {
                        next.Invoke();
                    }
                }),
        Watched("DramselSdkMgr.Init",
                [](Action next) {
                    // This Init takes no continuation, so the chain moves on as soon as it
                    // returns.
                    DramselSdkMgr::inst().Init();
                    next.Invoke();
                }),
        Watched("ResourceMgr.Init",
                [](Action next) {
                    // Unlike a missing version manager, a missing resource manager cannot be
                    // passed over and fails the start.
                    ResourceMgr* resources = ResourceMgr::Inst();
                    if (resources == nullptr) {
                        throw engine::NullReferenceError("the start scene has no ResourceMgr");
                    }
                    resources->Init(std::move(next));
                }),
        Watched("SceneOpMgr.Init", [](Action next) { SceneOpMgr::Inst()->Init(std::move(next)); }),
        Watched("LuaScriptMgr.Load",
                [](Action next) { GameMainScriptHost::Current().Load(std::move(next)); }),
        Watched("LuaScriptMgr.Init",
                [](Action next) { GameMainScriptHost::Current().Init(std::move(next)); }),
    };
}

// The chain has no error path of its own: a step that does not continue is named once in the
// log after a while, and a step that raises is reported to the program. Neither changes the order.
GameMain::Step GameMain::Watched(std::string name, Step step) {
    // The step and its continuation may outlive the component, so they hold a handle. If the
    // component is gone, only the bookkeeping is dropped; the step still runs and still continues.
    engine::Handle<GameMain> self = engine::HandleOf(this);
    return [self, name = std::move(name), step = std::move(step)](Action next) {
        if (GameMain* main = self.get()) {
            // Recorded before the step is called, since a step may continue at once and clear the
            // entry again. Recording afterwards would leave a finished step marked as pending.
            main->pending_step_ = name;
            main->pending_since_ = engine::Time::unscaledTime();
            main->stall_reported_ = false;
        }
        Guarded([&] {
            step(Action::FromFunctor([self, name, next] {
                // The name test keeps a late or repeated continuation of an earlier step from
                // wiping the entry of the one now running. Clearing comes before next is invoked,
                // because next usually starts the following step, which records its own name.
                if (GameMain* main = self.get(); main && main->pending_step_ == name) {
                    main->pending_step_.reset();
                }
                next.Invoke();
            }));
        });
    };
}

engine::Routine GameMain::WaitForSdkInited(Action next) {
    // The awaited condition is constantly true, so the chain is held only as long as the wait
    // routine itself takes. next is a by-value parameter and so lives in the coroutine's frame
    // across the yield.
    engine::RoutineHandle wait = StartRoutine(AsyncUtil::WaitFinish([] { return true; }));
    co_yield engine::Yield(wait);
    next.Invoke();
}

// ---- per frame ----

void GameMain::Update() {
    CheckDebugGesture();
    CheckBackKey();
    WatchStall();
}

void GameMain::CheckDebugGesture() const {
    // Exactly three touches are required, which also makes the indices 0 to 2 below valid.
    if (engine::Input::touchCount() != 3) {
        return;
    }
    const engine::Touch first = engine::Input::GetTouch(0);
    const engine::Touch second = engine::Input::GetTouch(1);
    const engine::Touch third = engine::Input::GetTouch(2);
    // One finger on the right and two near the left edge, with those two moving vertically. Their
    // movements are added as absolute values, so opposite directions do not cancel: 12 and -9 make
    // 21, which passes the limit of 20. A slow drag can miss it, since the deltas are not
    // accumulated over frames.
    if (first.position.x > 400.0f && second.position.x < 200.0f && third.position.x < 200.0f &&
        std::fabs(second.deltaPosition.y) + std::fabs(third.deltaPosition.y) > 20.0f) {
        if (DebugMgr* debug = DebugMgr::Inst()) {
            debug->Active();
        }
    }
}

void GameMain::CheckBackKey() const {
    // Android's back key arrives as Escape. GetKeyDown is true only in the frame of the press, so
    // holding the key does not repeat the calls below.
    if (!engine::Input::GetKeyDown(engine::KeyCode::Escape)) {
        return;
    }
    GameMainScriptHost::Current().CallFunction(startup_texts::kOnApplicationExit, std::nullopt);
    if (VersionMgr* versions = VersionMgr::Inst()) {
        versions->BackPress();
    }
}

// Warns once per step: the flag stays set until Watched clears it for the next one. Nothing is
// cancelled, so a slow step may still continue normally. Unscaled time keeps the wait independent
// of the game's time scale.
void GameMain::WatchStall() {
    if (!pending_step_ || stall_reported_) {
        return;
    }
    if (engine::Time::unscaledTime() - pending_since_ >= startup_texts::kStallSeconds) {
        stall_reported_ = true;
        engine::Log::Warning(startup_texts::kStallWarning + *pending_step_);
    }
}

// ---- application life ----

void GameMain::OnApplicationPause(bool paused) {
    // In multi-window mode the event is swallowed in both directions: neither the scripts nor the
    // downloads hear of the pause or the resume.
    if (AndroidSupportListener* listener = AndroidSupportListener::instance();
        listener != nullptr && listener->inMutilWindow) {
        return;
    }
    // The scripts are told first, before the downloads are halted or taken up again.
    GameMainScriptHost::Current().CallFunction(startup_texts::kOnApplicationPause, paused);
    if (paused) {
        DRNormalTool::DownloadTool::OnPause();
    } else {
        DRNormalTool::DownloadTool::OnResume();
    }
}

void GameMain::OnApplicationQuit() {
    // The scripts are closed before the configuration reader and the downloader.
    GameMainScriptHost::Current().Close();
    LuaConfDataReader::Inst().Close();
    DRNormalTool::DownloadTool::OnDestroy();
}

void GameMain::OnReceiveMemoryWarning(const std::string& message) {
    (void)message;  // the scripts are not told the text
    GameMainScriptHost::Current().CallFunction(startup_texts::kOnReceiveMemoryWarning,
                                               std::nullopt);
}

// Only the memory warning is handled; false tells the caller that the method name was not
// recognised here.
bool GameMain::ReceiveTextMessage(std::string_view method, const std::string& text) {
    if (method == startup_texts::kOnReceiveMemoryWarning) {
        OnReceiveMemoryWarning(text);
        return true;
    }
    return false;
}
