// The camera manager on a start scene of its own: the adaptation table in single precision,
// the padding bars, forced ratios, base sizes and Revert, listeners, the notch notice late in
// the frame, and re-adaptation after a rotation only in automatic mode.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "host/shell/scenes/CameraMgr.h"
#include "host/ui/NotchAdapt.h"
#include "host/ui/NotchCanvasAdapt.h"
#include "platform/core/Errors.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Screen.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiToolkit.h"

namespace {

using engine::RectTransform;
using engine::ScreenOrientation;
using engine::Vector2;

// Builds a small start scene, lets the camera manager adapt it and compares the manager's fields,
// the camera size and the padding bars. Start sets the screen and the scene objects before it adds
// the manager, and the first Frame then carries out the first adaptation. SetForceRatio and Adapt
// work at once, while the notch classes hear of a new ratio only in the late part of a frame. The
// screen, the notch statics and the log writer are shared by the process, so SetUp and TearDown
// put them into a known state. Captured log lines are split into warnings and the rest.
class CameraMgrTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Runtime::Reset();
        // Statics that a frame of an earlier test may have changed. The notch tests tell by their
        // values whether the manager has written to them.
        NotchCanvasAdapt::CheckNotchRatio = 16.0f / 9.0f;
        NotchAdapt::UpdateAllowed = 0;
        engine::Log::SetWriter([this](engine::LogType type, std::string_view line) {
            if (type == engine::LogType::Warning) {
                // Cuts the prefix up to "] " so that tests can compare bare texts such as "2". A
                // line without that mark is kept whole.
                const size_t text = line.find("] ");  // after the level prefix
                warnings.emplace_back(text == std::string_view::npos ? line
                                                                     : line.substr(text + 2));
            } else {
                others.emplace_back(line);
            }
        });
    }
    void TearDown() override {
        // Resetting before the writer is removed lets lines logged during the teardown still land
        // in this fixture. The writer holds a pointer to the fixture, so it must not outlive it.
        engine::Runtime::Reset();
        engine::Log::SetWriter({});
        engine::Screen::Configure(2400, 1080, ScreenOrientation::LandscapeLeft, 400.0f);
    }

    // The start scene's cameras and padding canvas for a w x h screen, the padding rect sized
    // like the screen; then the manager on an object of its own.
    CameraMgr* Start(int32_t w, int32_t h, Vector2 padding = {}) {
        // The screen comes first, because the manager already shows its size in CurrentWidth and
        // finalHeight before any frame has run.
        engine::Screen::Configure(w, h, ScreenOrientation::LandscapeLeft, 400.0f);
        auto main = engine::SceneObject::Create("MainCamera");
        camera = main->AddComponent<engine::Camera>();
        camera->set_orthographic(true);
        camera->set_orthographicSize(10.0f);
        auto overlay = engine::SceneObject::Create("OverlayCamera");
        overlay->AddComponent<engine::Camera>();
        auto adapter = engine::SceneObject::Create("Adpter");
        adapter->transform()->SetParent(overlay->transform(), false);
        canvas = adapter->AddComponent<RectTransform>();
        // Only the width decides: a positive one means the test gave a canvas size of its own,
        // otherwise the canvas has the screen's size.
        const bool sized = padding.x > 0.0f;
        canvas->set_sizeDelta(sized ? padding
                                    : Vector2{static_cast<float>(w), static_cast<float>(h)});
        // Bars along the edges, stretched along them, as the overlay prefab lays them out.
        top = Bar("top", {0, 1}, {1, 1}, {0.5f, 1});
        bottom = Bar("bottom", {0, 0}, {1, 0}, {0.5f, 0});
        left = Bar("left", {0, 0}, {0, 1}, {0, 0.5f});
        right = Bar("right", {1, 0}, {1, 1}, {1, 0.5f});
        // The manager goes in last. It holds the main camera and the bars as soon as it has been
        // added, so they must exist by then.
        auto host = engine::SceneObject::Create("GameMain");
        return host->AddComponent<CameraMgr>();
    }

    RectTransform* Bar(std::string name, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot) {
        auto object = engine::SceneObject::Create(std::move(name));
        object->transform()->SetParent(canvas, false);
        auto* rect = object->AddComponent<RectTransform>();
        rect->set_anchorMin(anchorMin);
        rect->set_anchorMax(anchorMax);
        rect->set_pivot(pivot);
        // A size other than zero on both axes makes it visible which one the manager sets. On the
        // stretched axis the size is that of the parent plus 33, and it has to stay so.
        rect->set_sizeDelta({33.0f, 33.0f});
        return rect;
    }

    void Frame() { engine::FrameLoop::Step(0.02f); }

    // Sizes of the bars: left and right widths, top and bottom heights.
    std::vector<float> Bars() const {
        return {left->rect().width, right->rect().width, top->rect().height, bottom->rect().height};
    }

    engine::Camera* camera = nullptr;
    RectTransform* canvas = nullptr;
    RectTransform* top = nullptr;
    RectTransform* bottom = nullptr;
    RectTransform* left = nullptr;
    RectTransform* right = nullptr;
    std::vector<std::string> warnings;
    std::vector<std::string> others;
};

struct Adaptation {
    int32_t width;
    int32_t height;
    // Negative keeps the automatic mode, and the test then skips SetForceRatio.
    float forceRatio;
    float aspect;
    // Factor on the camera's base size, which Start sets to 10.
    float sizeRate;
    int32_t finalWidth;
    int32_t finalHeight;
    float sideBar;  // width of the left and right bars
    float edgeBar;  // height of the top and bottom bars
};

class AdaptationTableTest : public CameraMgrTest,
                            public ::testing::WithParamInterface<Adaptation> {};

// Floats are compared exactly, so rewriting the arithmetic in double precision or in another order
// can break rows. The frame adapts automatically first, so a forced ratio is tested as a change to
// an adapted screen and must take effect without another frame.
TEST_P(AdaptationTableTest, RatioScaleFinalSizeAndBars) {
    const Adaptation& row = GetParam();
    CameraMgr* mgr = Start(row.width, row.height);
    Frame();
    if (row.forceRatio >= 0.0f) {
        mgr->SetForceRatio(row.forceRatio);
    }
    EXPECT_EQ(mgr->AspectRatio, row.aspect);
    EXPECT_EQ(mgr->sizeRate, row.sizeRate);
    EXPECT_EQ(mgr->finalWidth, row.finalWidth);
    EXPECT_EQ(mgr->finalHeight, row.finalHeight);
    EXPECT_EQ(camera->orthographicSize(), row.sizeRate * 10.0f);
    EXPECT_EQ(Bars(), (std::vector<float>{row.sideBar, row.sideBar, row.edgeBar, row.edgeBar}));
    // The text after << is evaluated only when the check fails, and then others has at least one
    // element for front().
    EXPECT_TRUE(others.empty()) << others.front();
}

// In these rows sizeRate is the applied ratio divided by the screen's own. 3200x1080 is 2.963 and
// is held to 2.3333, giving a width of 2520, bars of (3200 - 2520) / 2 = 340 and a rate of 2520 /
// 3200 = 0.7875. 2208x1768 is 1.249 and is raised to 1.3333, giving a height of 1656, bars of 56
// and a rate of 1768 / 1656. The forced 2.0 on 2400x1080 gives 2160, 120 and 0.9.
INSTANTIATE_TEST_SUITE_P(
    Screens, AdaptationTableTest,
    ::testing::Values(Adaptation{2400, 1080, -1.0f, 2.2222223f, 1.0f, 2400, 1080, 0.0f, 0.0f},
                      Adaptation{3200, 1080, -1.0f, 2.3333333f, 0.7875f, 2520, 1080, 340.0f, 0.0f},
                      Adaptation{2208, 1768, -1.0f, 1.3333334f, 1.0676328f, 2208, 1656, 0.0f,
                                 56.0f},
                      Adaptation{2400, 1080, 2.0f, 2.0f, 0.9f, 2160, 1080, 120.0f, 0.0f}));

// Before the first adaptation sizeRate is -1, the ratio is the default 16:9 and not the screen's,
// and dirty asks the next frame to adapt. The allowed range runs from 4:3 to 21:9.
TEST_F(CameraMgrTest, FieldsBeforeTheFirstAdaptation) {
    CameraMgr* mgr = Start(3200, 1080);
    EXPECT_EQ(CameraMgr::instance(), mgr);
    EXPECT_EQ(mgr->mainCamera.get(), camera);
    EXPECT_EQ(mgr->paddingLeft.get(), left);
    EXPECT_TRUE(mgr->AutoAdapt());
    EXPECT_EQ(mgr->forceRatio, -1.0f);
    EXPECT_EQ(mgr->AspectRatio, 1.7777778f);
    EXPECT_EQ(mgr->AspectRatioRange.x, 1.3333334f);
    EXPECT_EQ(mgr->AspectRatioRange.y, 2.3333333f);
    EXPECT_EQ(mgr->sizeRate, -1.0f);
    EXPECT_EQ(mgr->CurrentWidth, 3200);
    EXPECT_EQ(mgr->finalHeight, 1080);
    EXPECT_EQ(mgr->Orientation, ScreenOrientation::AutoRotation);
    EXPECT_TRUE(mgr->dirty);
    mgr->Revert();  // nothing before the first adaptation
    // Without an adaptation this call is dropped: the camera keeps 10 and no base size is
    // recorded.
    mgr->SetCameraOrthographicSize(camera, 7.0f);
    EXPECT_EQ(camera->orthographicSize(), 10.0f);
    EXPECT_TRUE(mgr->sizeDic.empty());
}

// The rate on this screen is 0.7875. Revert makes 20 the base size, and the camera shows 20 *
// 0.7875 = 15.75. GetCameraOrthographicSize answers with the base, not with the size in effect.
// Scaling the current size again would give about 12.4 after Adapt.
TEST_F(CameraMgrTest, RevertSetsTheBaseAndScalesIt) {
    CameraMgr* mgr = Start(3200, 1080);
    Frame();
    mgr->Revert();
    EXPECT_EQ(camera->orthographicSize(), 15.75f);
    EXPECT_EQ(mgr->GetCameraOrthographicSize(camera), 20.0f);
    mgr->Adapt();  // idempotent: the factor applies to the base, not the current size
    EXPECT_EQ(camera->orthographicSize(), 15.75f);
}

// The forced step uses a rate of 0.9, and a negative ratio returns to the screen's own 2.2222. The
// camera is back at exactly 10 because the rate is applied to the stored base and not to the
// shrunken size.
TEST_F(CameraMgrTest, ForceRatioAndBackToAutomatic) {
    CameraMgr* mgr = Start(2400, 1080);
    Frame();
    mgr->SetForceRatio(2.0f);
    EXPECT_EQ(mgr->AspectRatio, 2.0f);
    mgr->SetForceRatio(-1.0f);
    EXPECT_EQ(mgr->AspectRatio, 2.2222223f);
    EXPECT_EQ(mgr->sizeRate, 1.0f);
    EXPECT_EQ(mgr->finalWidth, 2400);
    EXPECT_EQ(camera->orthographicSize(), 10.0f);
}

TEST_F(CameraMgrTest, BarsAreInCanvasUnits) {
    // A canvas scaled to 0.6 of the screen: same proportions, other units.
    CameraMgr* mgr = Start(3200, 1080, {1920.0f, 648.0f});
    Frame();
    // 648 * 2.3333 is 1512, which leaves 408 canvas units for two bars of 204. The bars are then
    // compared with this float expression and not with 204, since rounding may move the last
    // digits.
    const float bar = (1920.0f - 648.0f * 2.3333333f) * 0.5f;
    EXPECT_NEAR(bar, 204.0f, 1e-3f);
    EXPECT_EQ(Bars(), (std::vector<float>{bar, bar, 0.0f, 0.0f}));
    EXPECT_EQ(left->rect().height, 648.0f + 33.0f);  // bars keep their other size
    EXPECT_EQ(top->rect().width, 1920.0f + 33.0f);
    // The final size stays in screen pixels, 1080 * 2.3333 = 2520, although the bars use canvas
    // units.
    EXPECT_EQ(mgr->finalWidth, 2520);
}

// Adding and removing a listener logs the new count as a warning. The first add already logs 2, so
// one entry was there before the test added its own. Listeners receive the applied ratio 2.3333,
// not the screen's 2.963.
TEST_F(CameraMgrTest, ListenersAreCountedAndCalledInOrder) {
    CameraMgr* mgr = Start(3200, 1080);
    std::vector<std::string> calls;
    auto first = CameraMgr::ListenerCall::FromFunctor(
        [&calls](float ratio) { calls.push_back("first " + std::to_string(ratio)); }, &calls);
    auto second = CameraMgr::ListenerCall::FromFunctor(
        [&calls](float) { calls.push_back("second"); }, nullptr);
    mgr->AddListener(first);
    mgr->AddListener(second);
    EXPECT_EQ(warnings, (std::vector<std::string>{"2", "3"}));
    Frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"first " + std::to_string(2.3333333f), "second"}));
    mgr->RemoveListener(first);
    EXPECT_EQ(warnings.back(), "2");
    calls.clear();
    mgr->Adapt();
    EXPECT_EQ(calls, std::vector<std::string>{"second"});
}

// The exception passes through Adapt unchanged, and listeners added after the throwing one are not
// called in that round. Their order of registration therefore matters.
TEST_F(CameraMgrTest, FailingListenerStopsTheRestAndReachesTheCaller) {
    CameraMgr* mgr = Start(2400, 1080);
    int later = 0;
    mgr->AddListener(CameraMgr::ListenerCall::FromFunctor(
        [](float) { throw std::runtime_error("listener failed"); }, nullptr));
    mgr->AddListener(CameraMgr::ListenerCall::FromFunctor([&later](float) { ++later; }, nullptr));
    EXPECT_THROW(mgr->Adapt(), std::runtime_error);
    EXPECT_EQ(later, 0);
}

// An adaptation sets changeCanvas. The late update then writes the ratio and UpdateAllowed for the
// notch classes and clears the flag. Setting UpdateAllowed back to 0 in between makes each new
// notice visible, and the last frame shows that there is no notice without an adaptation.
TEST_F(CameraMgrTest, NotchAdaptersAreToldLateInTheFrame) {
    CameraMgr* mgr = Start(3200, 1080);
    Frame();
    EXPECT_EQ(NotchCanvasAdapt::CheckNotchRatio, 2.3333333f);
    EXPECT_EQ(NotchAdapt::UpdateAllowed, 1);
    EXPECT_FALSE(mgr->changeCanvas);
    NotchAdapt::UpdateAllowed = 0;
    mgr->SetForceRatio(2.0f);
    EXPECT_TRUE(mgr->changeCanvas);
    EXPECT_EQ(NotchCanvasAdapt::CheckNotchRatio, 2.3333333f);  // not before the late update
    Frame();
    EXPECT_EQ(NotchCanvasAdapt::CheckNotchRatio, 2.0f);
    EXPECT_EQ(NotchAdapt::UpdateAllowed, 1);
    NotchAdapt::UpdateAllowed = 0;
    Frame();
    EXPECT_EQ(NotchAdapt::UpdateAllowed, 0);  // nothing new to tell
}

// Two frames are needed: the first adapts and passes the ratio on late, and the second lets the
// panels use it. The canvas panel fills 2400x1080, while the notch panel is 1080 * 2.0 = 2160
// wide. By then UpdateAllowed is 0 again.
TEST_F(CameraMgrTest, NotchAdaptersFitTheNewScreenInTheNextFrame) {
    NotchAdapt::CheckNotchRatio = 2.0f;
    Start(2400, 1080);
    auto screenObject = engine::SceneObject::Create("Screen");
    auto* screen = screenObject->AddComponent<RectTransform>();
    screen->set_sizeDelta({2400, 1080});
    auto panel = [&](const char* name) {
        auto object = engine::SceneObject::Create(name);
        auto* rect = object->AddComponent<RectTransform>();
        rect->SetParent(screen, false);
        return rect;
    };
    RectTransform* canvasPanel = panel("CanvasPanel");
    canvasPanel->sceneObject()->AddComponent<NotchCanvasAdapt>();
    RectTransform* notchPanel = panel("NotchPanel");
    notchPanel->sceneObject()->AddComponent<NotchAdapt>();
    Frame();
    EXPECT_FLOAT_EQ(NotchCanvasAdapt::CheckNotchRatio, 2.2222223f);
    Frame();
    EXPECT_NEAR(canvasPanel->rect().width, 2400.0f, 0.01f);
    EXPECT_NEAR(canvasPanel->rect().height, 1080.0f, 0.01f);
    EXPECT_NEAR(notchPanel->rect().width, 2160.0f, 0.01f);
    EXPECT_NEAR(notchPanel->rect().height, 1080.0f, 0.01f);
    EXPECT_EQ(NotchAdapt::UpdateAllowed, 0);
}

// One frame notices the rotation late, the next adapts, and a further one adds nothing. In manual
// mode the count stays at 1 and the Orientation field keeps its old value, because the change is
// not taken over.
TEST_F(CameraMgrTest, RotationReadaptsOnlyInAutomaticMode) {
    for (bool automatic : {true, false}) {
        SCOPED_TRACE(automatic ? "automatic" : "manual");
        // Both passes need a scene and a manager of their own, so the objects of the first pass
        // must go.
        engine::Runtime::Reset();
        CameraMgr* mgr = Start(2400, 1080);
        // Auto-rotation has to be on before the device is turned. The ASSERT below makes sure that
        // the turn was accepted.
        engine::Screen::set_orientation(ScreenOrientation::AutoRotation);
        int adaptations = 0;
        mgr->AddListener(CameraMgr::ListenerCall::FromFunctor(
            [&adaptations](float) { ++adaptations; }, nullptr));
        mgr->set_AutoAdapt(automatic);
        Frame();
        EXPECT_EQ(adaptations, 1);  // the first adaptation happens in both modes
        ASSERT_TRUE(engine::Screen::SimulateDeviceRotation(ScreenOrientation::LandscapeRight));
        Frame();  // seen late in this frame
        EXPECT_EQ(adaptations, 1);
        Frame();  // adapted in the next one
        EXPECT_EQ(adaptations, automatic ? 2 : 1);
        EXPECT_EQ(mgr->Orientation,
                  automatic ? ScreenOrientation::LandscapeRight : ScreenOrientation::LandscapeLeft);
        Frame();
        EXPECT_EQ(adaptations, automatic ? 2 : 1);
    }
}

// Adding a second manager replaces the first as the instance. Destroying it leaves no instance at
// all, even though the first manager still exists.
TEST_F(CameraMgrTest, NewestInstanceWinsWithoutAWarning) {
    CameraMgr* first = Start(2400, 1080);
    auto other = engine::SceneObject::Create("Other");
    CameraMgr* second = other->AddComponent<CameraMgr>();
    EXPECT_EQ(CameraMgr::instance(), second);
    EXPECT_NE(first, second);
    EXPECT_TRUE(warnings.empty());
    engine::Object::DestroyImmediate(other.get());
    EXPECT_EQ(CameraMgr::instance(), nullptr);
}

// Only the manager's own object exists here, so there is no camera or bar to work on. The dirty
// flag is down even though the call threw, which keeps later frames from repeating the failure.
TEST_F(CameraMgrTest, MissingStartSceneObjectsFailTheAdaptation) {
    engine::Screen::Configure(2400, 1080, ScreenOrientation::LandscapeLeft, 400.0f);
    auto host = engine::SceneObject::Create("GameMain");
    CameraMgr* mgr = host->AddComponent<CameraMgr>();
    EXPECT_THROW(mgr->Adapt(), engine::NullReferenceError);
    EXPECT_FALSE(mgr->dirty);  // failed once, not every frame
}

// The camera's whole scene object is switched, not just the camera component.
TEST_F(CameraMgrTest, SetActiveMainCamera) {
    CameraMgr* mgr = Start(2400, 1080);
    mgr->SetActiveMainCamera(false);
    EXPECT_FALSE(camera->sceneObject()->activeSelf());
    mgr->SetActiveMainCamera(true);
    EXPECT_TRUE(camera->sceneObject()->activeSelf());
}

// The manager's result is held against a direct call on the raycaster with the same point,
// including the order of the hits. 1200, 540 is the middle of the screen and lies on both images,
// while 10, 10 lies outside them. A null raycaster throws instead of giving an empty list.
TEST_F(CameraMgrTest, RaycastGivesTheRaycastersHitsAtTheScreenPoint) {
    CameraMgr* mgr = Start(2400, 1080);
    engine::UiToolkit::InstallFrameSystems();
    engine::SceneObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    auto canvasObject = engine::SceneObject::Create("Canvas");
    canvasObject->AddComponent<engine::Canvas>();
    auto* raycaster = canvasObject->AddComponent<engine::GraphicRaycaster>();
    for (const char* name : {"Back", "Front"}) {
        auto image = engine::SceneObject::Create(name);
        image->AddComponent<RectTransform>()->SetParent(canvasObject->transform(), false);
        image->GetComponent<RectTransform>()->set_sizeDelta({400.0f, 200.0f});
        image->AddComponent<engine::Image>();
    }
    // Runs the installed UI systems once over the new canvas and images before they are
    // hit-tested.
    Frame();
    const std::vector<engine::RaycastResult> hits = mgr->Raycast(raycaster, {1200.0f, 540.0f});
    engine::PointerEventData direct(engine::EventSystem::current());
    direct.position = {1200.0f, 540.0f};
    std::vector<engine::RaycastResult> expected;
    raycaster->Raycast(direct, expected);
    // The sizes must agree before the loop, which uses one index for both lists.
    ASSERT_EQ(hits.size(), 2u);
    ASSERT_EQ(expected.size(), 2u);
    for (size_t i = 0; i < hits.size(); ++i) {
        EXPECT_EQ(hits[i].gameObject.get(), expected[i].gameObject.get());
    }
    EXPECT_TRUE(mgr->Raycast(raycaster, {10.0f, 10.0f}).empty());
    EXPECT_THROW(mgr->Raycast(nullptr, {0.0f, 0.0f}), engine::NullReferenceError);
}

}  // namespace
