// The entry component on a start scene: the start-up chain and when the scripts start, stalled
// and failing steps, the debug gesture, the back key, pause and resume, quit.
#include <gtest/gtest.h>

#include <algorithm>

#include "host/sdk/dramsel/DramselSdkCallback.h"
#include "platform/android/TextMessages.h"

#include <nlohmann/json.hpp>

#include "host/shell/scripthost/LuaScriptMgr.h"
#include "host/shell/startup/StartupTexts.h"
#include "platform/assets/ObjectTreeReader.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Dispatcher.h"
#include "platform/core/Scene.h"
#include "platform/middleware/tween/Tween.h"
#include "platform/ui/TaggedObjects.h"
#include "platform/ui/UiToolkit.h"
#include "tests/startup/StartupFixture.h"

namespace startup_test {
namespace {

// Tests compare the whole recorded list with this one, so a repeated or extra call fails them just
// as a missing one does: a second script start would give four entries instead of three.
const std::vector<std::string> kChainCalls = {"Load", "Init", "StartLua"};

TEST_F(StartupTest, ChainRunsItsStepsInOrderAndTheScriptsStartOneFrameAfter) {
    BuildStartScene();
    StartEntry();
    // Ten frames are more than the chain needs, which leaves room for a wrong second start to show
    // up in the list.
    for (int frame = 0; frame < 10; ++frame) {
        NextFrame();
    }
    EXPECT_EQ(CallNames(), kChainCalls) << AllLines();
    EXPECT_EQ(DramselSdkMgr::inst().initCount(), 1);
    EXPECT_TRUE(failures.empty());
    // Everything before the readiness wait ran in the first frame; the wait took one more.
    const ScriptCall* init = FindCall("Init");
    const ScriptCall* start = FindCall("StartLua");
    ASSERT_NE(start, nullptr);
    // The recorder stamps each call with the frame counter, so an Init in frame 1 requires
    // StartLua in frame 2.
    EXPECT_EQ(start->frame, init->frame + 1);
    // The splash branch removed its panel and left the overlay camera clearing depth only.
    EXPECT_FALSE(splashPanel.alive());
    EXPECT_EQ(overlayCameraComponent->clearFlags(), engine::CameraClearFlags::Depth);
    // The gateway chooser read the package's gateway state while the entry object woke, and
    // the managers found the edition's settings.
    EXPECT_TRUE(Logged("engine", "info", "Gatewaystate file not exist.")) << AllLines();
    EXPECT_EQ(CountLines("Edition.asset"), 0) << AllLines();
}

TEST_F(StartupTest, ScriptsStartTheFrameAfterALateLastStepNeverInTheSameFrame) {
    // The recorder parks Init's continuation in `held`, so the chain waits there until the test
    // invokes it. The name must be in the set before the step runs.
    holdSteps = {"Init"};
    BuildStartScene();
    StartEntry();
    for (int frame = 0; frame < 5; ++frame) {
        NextFrame();
    }
    // Init has to be parked by now: indexing `held` below would otherwise insert an empty callback
    // under that name.
    ASSERT_EQ(CallNames(), (std::vector<std::string>{"Load", "Init"}));
    // The worker's completion arrives through the dispatcher, inside a frame.
    int32_t finishedIn = -1;
    // The functor writes to a local by reference, so it has to run before the test body returns.
    // The next NextFrame drains it.
    engine::Dispatcher::Post([this, &finishedIn] {
        finishedIn = engine::Time::frameCount();
        held["Init"].Invoke();
    });
    // Init finishes inside this frame, and the scripts must not start in it. The frame after it is
    // the first one allowed: finished in 7, started in 8.
    NextFrame();
    EXPECT_EQ(FindCall("StartLua"), nullptr);
    NextFrame();
    const ScriptCall* start = FindCall("StartLua");
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->frame, finishedIn + 1);
    for (int frame = 0; frame < 5; ++frame) {
        NextFrame();
    }
    EXPECT_EQ(CallNames(), kChainCalls);  // started once
}

TEST_F(StartupTest, ALaterSplashDelaysTheScriptsAndNotTheChain) {
    middleware::tween::Tween::Install();
    BuildStartScene();
    // A panel with one picture waits for its fades.
    auto picture = Child(*splashPanel.get(), "Logo");
    // The picture is handed over while the panel is still switched off and before the entry
    // component exists, so the panel has its full list when start-up reaches it.
    splashPanel->GetComponent<SplashPanel>()->items = {engine::HandleOf(picture.get())};
    StartEntry();
    for (int frame = 0; frame < 5; ++frame) {
        NextFrame();
    }
    // The chain has already got to Init while the panel is still fading: the two run side by side,
    // and StartLua waits for both.
    EXPECT_EQ(CallNames(), (std::vector<std::string>{"Load", "Init"}));
    EXPECT_TRUE(splashPanel.alive());
    // The loop gives up after 60 * 20 = 1200 frames, so a splash that never ends fails the
    // assertion below instead of hanging the run.
    for (int frame = 0; frame < 60 * 20 && splashPanel.alive(); ++frame) {
        NextFrame();
    }
    ASSERT_FALSE(splashPanel.alive());
    NextFrame();
    EXPECT_EQ(CallNames(), kChainCalls);
}

TEST_F(StartupTest, AStalledStepIsNamedOnceAndNothingAfterItRuns) {
    holdSteps = {"Load"};
    BuildStartScene();
    StartEntry();
    // Steps of one second replace normal frames to make the time pass quickly. After 29 of them
    // there is no warning yet; the next five bring the total to 34, and the warning must appear
    // among those.
    for (int second = 0; second < 29; ++second) {
        engine::FrameLoop::Step(1.0f);
    }
    EXPECT_EQ(CountLines(startup_texts::kStallWarning), 0);
    for (int second = 0; second < 5; ++second) {
        engine::FrameLoop::Step(1.0f);
    }
    EXPECT_TRUE(Logged("engine", "warning",
                       std::string(startup_texts::kStallWarning) + "LuaScriptMgr.Load"))
        << AllLines();
    // Several frames pass after the limit, so a count of one shows that the warning is not
    // repeated while the step stays stuck.
    EXPECT_EQ(CountLines(startup_texts::kStallWarning), 1);
    EXPECT_EQ(CallNames(), (std::vector<std::string>{"Load"}));
    // The warning does not cancel anything: when the parked step continues late, the chain goes on
    // with Init and the scripts still start.
    held["Load"].Invoke();
    NextFrame();
    NextFrame();
    EXPECT_EQ(CallNames(), kChainCalls);
}

// Without the panel, start-up ends in the `startupFailed` hook, and the message must contain the
// path that was looked for. The empty call list shows that not even Load was asked for.
TEST_F(StartupTest, AMissingSplashPanelFailsStartUpBeforeTheChain) {
    BuildStartScene(false);
    StartEntry();
    NextFrame();
    NextFrame();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find(startup_texts::kSplashPanelPath), std::string::npos) << failures[0];
    EXPECT_TRUE(calls.empty());
}

TEST_F(StartupTest, AFailingStepIsReportedAndTheChainStops) {
    BuildStartScene();
    // This replaces the recorder's Load, so the call is not recorded and its continuation is
    // dropped. The exception's text must come out of the `startupFailed` hook unchanged, once. The
    // fixture's destructor puts the default host back.
    GameMainScriptHost::Current().Load = [](ActionCallback) {
        throw engine::IoError("script bundle unreadable");
    };
    StartEntry();
    for (int frame = 0; frame < 10; ++frame) {
        NextFrame();
    }
    ASSERT_EQ(failures.size(), 1u) << AllLines();
    EXPECT_EQ(failures[0], "script bundle unreadable");
    EXPECT_EQ(FindCall("Init"), nullptr);
}

// ---- per frame ----

// The console's scroll view, placed under the start scene's overlay canvas.
constexpr const char* kConsole = R"({
  "name": "UIDebug", "components": [{"type": "RectTransform"}, {"type": "ScrollRect"}]
})";

// One row of the gesture table. The index in `touches` becomes the finger id; fingers 1 and 2 then
// move vertically by `secondDy` and `thirdDy`, while finger 0 stays still. A row needs at least
// three touches, because the test indexes the second and third directly.
struct GestureCase {
    std::vector<engine::Vector2> touches;
    float secondDy;
    float thirdDy;
    bool opens;
};

class DebugGestureTest : public StartupTest, public ::testing::WithParamInterface<GestureCase> {
protected:
    // The scene comes first because the scroll view is attached to the canvas found by tag. The
    // view has to be in place before the entry component starts, since the chain is what switches
    // it off, and the two frames give it time to do so.
    void SetUp() override {
        BuildStartScene();
        auto tree = engine::BuildObjectTree(nlohmann::json::parse(kConsole), "console");
        engine::SceneObject* canvas = engine::TaggedObjects::FindWithTag("OverlayCanvas");
        ASSERT_NE(canvas, nullptr);
        tree->transform()->SetParent(canvas->transform(), false);
        view = engine::HandleOf(tree.get());
        object->AddComponent<DebugMgr>();
        StartEntry();
        NextFrame();
        NextFrame();
    }
    engine::Handle<engine::SceneObject> view;
};

TEST_P(DebugGestureTest, ThreeTouchesOpenTheConsoleOnlyAsTheTestSays) {
    const GestureCase& c = GetParam();
    ASSERT_FALSE(view->activeSelf());  // the chain switched it off
    for (size_t i = 0; i < c.touches.size(); ++i) {
        engine::Input::BeginTouch(static_cast<int32_t>(i), c.touches[i]);
    }
    // The touches begin in one frame and move in the next, so the movement is a difference between
    // two frames and not part of the starting position.
    NextFrame();
    engine::Input::MoveTouch(1, c.touches[1] + engine::Vector2(0.0f, c.secondDy));
    engine::Input::MoveTouch(2, c.touches[2] + engine::Vector2(0.0f, c.thirdDy));
    NextFrame();
    EXPECT_EQ(view->activeSelf(), c.opens);
}

// The second row is the one that opens the console, and each other row changes one thing in it:
// the first finger at x 400 instead of 401, the second finger moving 10 instead of 15, the second
// finger starting at 200 and so to the right of the third at 150, and a fourth finger on the
// screen.
INSTANTIATE_TEST_SUITE_P(
    Table, DebugGestureTest,
    ::testing::Values(GestureCase{{{400, 500}, {100, 500}, {150, 500}}, 15, -10, false},
                      GestureCase{{{401, 500}, {100, 500}, {150, 500}}, 15, -10, true},
                      GestureCase{{{401, 500}, {100, 500}, {150, 500}}, 10, -10, false},
                      GestureCase{{{401, 500}, {200, 500}, {150, 500}}, 15, -10, false},
                      GestureCase{{{401, 500}, {100, 500}, {150, 500}, {50, 50}}, 15, -10, false}));

TEST_F(StartupTest, BackKeyCallsTheScriptsThenTheVersionManager) {
    BuildStartScene();
    StartEntry();
    NextFrame();
    // Dropping the start-up calls leaves only what the key causes. The key is then held for one
    // frame and released in the next, and both exact counts below show that the press acts once.
    calls.clear();
    engine::Input::PressKey(engine::KeyCode::Escape);
    NextFrame();
    engine::Input::ReleaseKey(engine::KeyCode::Escape);
    NextFrame();
    ASSERT_EQ(CallNames(), (std::vector<std::string>{"OnApplicationExit"}));
    EXPECT_EQ(VersionMgr::Inst()->backPressCount(), 1);
}

// With the real script host, before the game is loaded: the script calls are dropped, the host
// halves of the back key and of pause still happen.
TEST_F(StartupTest, BeforeTheGameIsLoadedOnlyTheHostHalvesRun) {
    BuildStartScene();
    object->AddComponent<LuaScriptMgr>();
    // The recorder is out of play from here on, so `calls` stays empty and the test reads the log
    // and the Java call record instead.
    GameMainScriptHost::Current() = GameMainScriptHost::OfLuaScriptMgr();
    holdSteps = {"never"};
    // The start scene of this test has no script bundle: the chain stops at the load.
    StartEntry();
    for (int frame = 0; frame < 10; ++frame) {
        NextFrame();
    }
    // This is the state under test. If the game counted as loaded, the script calls would no
    // longer be dropped.
    ASSERT_FALSE(LuaScriptMgr::Inst()->gameLoaded);
    // Cleared so that the last check counts only lines logged by the key and the pause. Its search
    // text is a common prefix that covers both OnApplicationExit and OnApplicationPause.
    lines.clear();
    engine::Input::PressKey(engine::KeyCode::Escape);
    NextFrame();
    engine::ApplicationEvents::SendPause(true);
    EXPECT_EQ(VersionMgr::Inst()->backPressCount(), 1);
    EXPECT_EQ(LibraryNotices(), (std::vector<std::string>{"onPause"}));
    EXPECT_EQ(CountLines("OnApplication"), 0) << AllLines();
}

TEST_F(StartupTest, PauseAndResumeReachTheScriptsBeforeTheDownloadLibrary) {
    BuildStartScene();
    StartEntry();
    NextFrame();
    // Clearing `calls` but not `noticesAtCall` still leaves the two lists aligned, because Load,
    // Init and StartLua add nothing to the second one.
    calls.clear();
    engine::ApplicationEvents::SendPause(true);
    engine::ApplicationEvents::SendPause(false);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].what, "OnApplicationPause");
    EXPECT_EQ(calls[0].argument, true);
    // Each entry is a snapshot of the library's notices taken inside the script call. It is empty
    // at the pause, so the scripts came first; at the resume it holds the earlier onPause but no
    // onResume yet.
    EXPECT_TRUE(noticesAtCall[0].empty());
    EXPECT_EQ(calls[1].argument, false);
    EXPECT_EQ(noticesAtCall[1], (std::vector<std::string>{"onPause"}));
    EXPECT_EQ(LibraryNotices(),
              (std::vector<std::string>{"onPause", "onResume"}));
}

TEST_F(StartupTest, PauseInMultiWindowModeReachesNobody) {
    BuildStartScene();
    StartEntry();
    NextFrame();
    calls.clear();
    // The flag is set directly here; the next test brings about the same effect through a text
    // message. Both the pause and the resume are dropped, for the scripts and for the library.
    AndroidSupportListener::instance()->inMutilWindow = true;
    engine::ApplicationEvents::SendPause(true);
    engine::ApplicationEvents::SendPause(false);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(LibraryNotices().empty());
}

TEST_F(StartupTest, TheAndroidSidesNoticesReachTheEntryObjectsReceivers) {
    BuildStartScene();
    StartEntry();
    NextFrame();
    calls.clear();
    // The maker's receiver is the first manager the entry component adds.
    const auto& components = entry->components();
    auto self = std::find_if(components.begin(), components.end(),
                             [](const auto& c) { return dynamic_cast<GameMain*>(c.get()); });
    // Checks that a component follows GameMain in the list before `self[1]` reads it.
    ASSERT_TRUE(self != components.end() && self + 1 != components.end());
    EXPECT_NE(dynamic_cast<DramselSdkCallback*>(self[1].get()), nullptr);
    // Deliver calls the receiver at once and reports whether one took the message, so the new
    // state can be read without stepping a frame.
    ASSERT_TRUE(android::TextMessages::Deliver("GameMain", "Inited", ""));
    EXPECT_EQ(DramselSdkMgr::inst().state, SDKState::INITED);
    ASSERT_TRUE(android::TextMessages::Deliver("GameMain", "EnterMultiWindow", "split"));
    engine::ApplicationEvents::SendPause(true);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(LibraryNotices().empty());
    // This message ends the multi-window state: the pause sent before it reached nobody, and the
    // one after it reaches the scripts.
    ASSERT_TRUE(android::TextMessages::Deliver("GameMain", "onResume", ""));
    engine::ApplicationEvents::SendPause(true);
    EXPECT_EQ(CallNames(), (std::vector<std::string>{"OnApplicationPause"}));
}

TEST_F(StartupTest, QuitClosesTheScriptHostThenTellsTheDownloadLibrary) {
    BuildStartScene();
    StartEntry();
    NextFrame();
    calls.clear();
    // The event is sent by hand while the scene and the Java fakes still stand, so the reactions
    // to it can be read afterwards.
    engine::ApplicationEvents::SendQuit();
    EXPECT_EQ(CallNames(), (std::vector<std::string>{"Close"}));
    EXPECT_EQ(LibraryNotices(), (std::vector<std::string>{"onDestroy"}));
}

// Send only queues the message, unlike Deliver, so nothing is recorded until a frame runs. The
// text "level 2" is dropped on the way: the script function is called with no argument at all.
TEST_F(StartupTest, MemoryWarningMessageCallsTheScriptFunctionWithoutItsText) {
    BuildStartScene();
    StartEntry();
    NextFrame();
    calls.clear();
    android::TextMessages::Send("GameMain", "OnReceiveMemoryWarning", "level 2");
    EXPECT_TRUE(calls.empty());  // delivered on the main thread, in the next frame
    NextFrame();
    ASSERT_EQ(CallNames(), (std::vector<std::string>{"OnReceiveMemoryWarning"}));
    EXPECT_EQ(calls[0].argument, std::nullopt);
}

}  // namespace
}  // namespace startup_test
