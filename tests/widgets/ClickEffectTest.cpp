// The click effect and its behaviour over injected touches on the virtual clock: the effect's
// show and hide with a restarting burst, the glide's share, and a timeline of frames with the
// callbacks each frame runs and where the effect stands, the points converted into the parent
// rect through an orthographic camera that sits 50 pixels right of the screen's centre.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/ui/gadgets/ClickEffect.h"
#include "host/ui/gadgets/ClickEffectBehaviour.h"
#include "platform/core/Errors.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "tests/ui/UiFixture.h"

namespace {

using engine::Input;
using engine::ParticleSystem;
using engine::Vector2;
using engine::Vector3;

// At the speed of 15 used in these tests, one such frame gives a share of 15 / 60 = 0.25, so each
// expected glide is a quarter of the remaining way.
constexpr float kFrame = 1.0f / 60.0f;

// The screen point of a point in the parent rect (the camera's offset included).
Vector2 Screen(float x, float y) {
    // The camera stands at x = 450 while the parent rect is centred at 400, so a screen x maps to
    // x + 50 - 400 in the rect. Rect point 200 is therefore screen 550, and the rect's centre is
    // screen (350, 300).
    return {x + 350.0f, y + 300.0f};
}

class ClickEffectTest : public engine::testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        cameraObject_ = engine::SceneObject::Create("UICamera");
        camera = cameraObject_->AddComponent<engine::Camera>();
        camera->set_orthographic(true);
        // The orthographic size is half the visible height, so 300 shows 600 units and keeps one
        // unit per pixel. The offsets in Screen() hold only at this scale.
        camera->set_orthographicSize(300.0f);
        cameraObject_->transform()->set_position({450.0f, 300.0f, -100.0f});
        canvas_ = MakeCanvas();
        parent = MakeRect("Parent", canvas_->transform(), {800, 600});
        fx = engine::SceneObject::Create("Fx");
        // Passing false keeps the local position rather than the world one, so the effect starts
        // at the parent's centre, as the first row of the frame table expects.
        fx->transform()->SetParent(parent, false);
        system = fx->AddComponent<ParticleSystem>();
        behaviour = engine::SceneObject::Create("Clicks")->AddComponent<ClickEffectBehaviour>();
    }

    // Init has to come before RegisterEffect: Init pauses the handling of touches and a
    // registration resumes it, so the reverse order would leave the behaviour idle.
    void Register() {
        behaviour->Init(camera, parent);
        behaviour->RegisterEffect(
            fx.get(),
            ClickEffectBehaviour_Handler::FromFunctor([this] { calls.push_back("play"); }, this),
            ClickEffectBehaviour_Handler::FromFunctor([this] { calls.push_back("stop"); }, this));
    }
    Vector3 At() const { return fx->transform()->localPosition(); }

    // This pointer and fx hold their objects for the length of the test; the plain pointers beside
    // them own nothing.
    std::shared_ptr<engine::SceneObject> cameraObject_;
    engine::Camera* camera = nullptr;
    engine::Canvas* canvas_ = nullptr;
    engine::RectTransform* parent = nullptr;
    std::shared_ptr<engine::SceneObject> fx;
    ParticleSystem* system = nullptr;
    ClickEffectBehaviour* behaviour = nullptr;
    // Collects "play" and "stop" in the order the callbacks run, so a test can check the sequence
    // as well as the number.
    std::vector<std::string> calls;
};

TEST_F(ClickEffectTest, TheEffectHidesWhenMadeAndAPlayWhilePlayingRestartsItsBurst) {
    // One second of emission plus a lifetime of 0.5 s means the last particle can live until 1.5 s
    // after a start. The step counts below are built on that sum.
    system->main().loop = false;
    system->main().duration = 1.0f;
    system->main().startLifetime.constant = 0.5f;
    ClickEffect effect(fx.get());
    EXPECT_FALSE(fx->activeSelf());
    ASSERT_EQ(effect.ps().size(), 1u);
    EXPECT_TRUE(effect.AnimBeStoped());

    effect.Play();
    EXPECT_TRUE(effect.isPlaying());
    EXPECT_TRUE(fx->activeSelf());
    for (int i = 0; i < 4; ++i) {
        StepFrame(0.25f);
    }
    effect.Play();  // stops first: the burst begins again
    EXPECT_FLOAT_EQ(system->time(), 0.0f);
    // Five steps reach 1.25 s after the second Play, still short of 1.5 s. Without the restart the
    // clock would stand at 2.25 s and the effect would already count as stopped.
    for (int i = 0; i < 5; ++i) {
        StepFrame(0.25f);
    }
    EXPECT_FALSE(effect.AnimBeStoped());
    StepFrame(0.25f);  // 1.5 s after the last start
    EXPECT_TRUE(effect.AnimBeStoped());
    effect.Stop();
    EXPECT_FALSE(effect.isPlaying());
    EXPECT_FALSE(fx->activeSelf());

    auto bare = engine::SceneObject::Create("Bare");
    // With no particle systems there is nothing left to wait for, so the effect counts as stopped
    // at once.
    EXPECT_TRUE(ClickEffect(bare.get()).AnimBeStoped());
    EXPECT_THROW(ClickEffect(nullptr), engine::NullReferenceError);
}

TEST_F(ClickEffectTest, AGlideMovesFrameTimeTimesSpeedOfTheWayAndTakesThatShareOfZ) {
    ClickEffect effect(fx.get());
    fx->transform()->set_localPosition({0.0f, 0.0f, 8.0f});
    // UpdatePosition reads the frame time, so a frame must be stepped first to make it 1/60 s.
    StepFrame(kFrame);
    effect.UpdatePosition({100.0f, -40.0f, 20.0f}, 15.0f);
    EXPECT_NEAR(At().x, 25.0f, 1e-4f);
    EXPECT_NEAR(At().y, -10.0f, 1e-4f);
    // z is not eased from where it stood: it is the share of the target alone, 0.25 * 20 = 5.
    // Easing from 8 would have given 11.
    EXPECT_NEAR(At().z, 5.0f, 1e-4f);
    // Without a speed the effect jumps straight to the target, z included.
    effect.UpdatePosition({1.0f, 2.0f, 3.0f});
    EXPECT_EQ(effect.GetCurrLocalPosition(), (Vector3{1.0f, 2.0f, 3.0f}));
    // A frame of 1 s at speed 15 would give a share of 15; held to 1, it lands exactly on the
    // target instead of overshooting.
    StepFrame(1.0f);  // a share above 1 is clamped
    effect.UpdatePosition({9.0f, 9.0f, 9.0f}, 15.0f);
    EXPECT_EQ(At(), (Vector3{9.0f, 9.0f, 9.0f}));
}

// One row of the timeline. Rows build on each other: each starts from the position, fingers and
// particles the row before left behind, so moving or removing one changes the numbers expected
// after it.
struct Frame {
    const char* what;
    std::function<void(ParticleSystem*)> before;
    std::vector<std::string> calls;
    Vector2 at;  // where the effect stands in the parent rect after the frame
    bool shown;
};

TEST_F(ClickEffectTest, TheFrameTableOfTouchesPlaysMovesAndRestartsTheEffect) {
    Register();
    // Glides cover a quarter of what remains: x goes 200 + 0.25 * 100 = 225, and y goes 0, 25,
    // then 25 + 0.25 * 75 = 43.75. Here 100 glides while 200 and 325 jump. The last row's -82.5
    // equals two quarter steps towards -60 in one frame: -100 to -90, then -90 to -82.5.
    const std::vector<Frame> frames = {
        {"nothing happens while idle", [](ParticleSystem*) {}, {}, {0, 0}, false},
        {"a touch begins 200 away: play and jump",
         [](ParticleSystem*) { Input::BeginTouch(0, Screen(200, 0)); },
         {"play"},
         {200, 0},
         true},
        {"the finger rests", [](ParticleSystem*) {}, {}, {200, 0}, true},
        {"it moves by 100: glide a quarter",
         [](ParticleSystem*) { Input::MoveTouch(0, Screen(300, 0)); },
         {},
         {225, 0},
         true},
        {"it moves by 325: jump",
         [](ParticleSystem*) { Input::MoveTouch(0, Screen(-100, 0)); },
         {},
         {-100, 0},
         true},
        {"a second finger: follow the last one",
         [](ParticleSystem*) { Input::BeginTouch(1, Screen(-100, 100)); },
         {},
         {-100, 25},
         true},
        {"particles stop under a finger: stop, then play",
         [](ParticleSystem* ps) { ps->Stop(); },
         {"stop", "play"},
         {-100, 43.75f},
         true},
        {"both fingers lift",
         [](ParticleSystem*) {
             // The frame in which the fingers lift still moves the effect towards the last point:
             // 43.75 + 0.25 * 56.25 = 57.8125.
             Input::EndTouch(0);
             Input::EndTouch(1);
         },
         {},
         {-100, 57.8125f},
         true},
        {"particles stop with no finger: stop only",
         [](ParticleSystem* ps) { ps->Stop(); },
         {"stop"},
         {-100, 57.8125f},
         false},
        {"a touch begins 40 away: play and glide",
         [](ParticleSystem*) { Input::BeginTouch(2, Screen(-60, 57.8125f)); },
         {"play"},
         {-82.5f, 57.8125f},
         true},
    };
    for (const Frame& frame : frames) {
        SCOPED_TRACE(frame.what);
        // Cleared before each row so that the comparison sees this frame's callbacks only.
        calls.clear();
        frame.before(system);
        StepFrame(kFrame);
        EXPECT_EQ(calls, frame.calls);
        EXPECT_NEAR(At().x, frame.at.x, 1e-3f);
        EXPECT_NEAR(At().y, frame.at.y, 1e-3f);
        EXPECT_EQ(fx->activeSelf(), frame.shown);
    }
    // The streamed part is evaluated only when the check fails, so front() is not reached on an
    // empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(ClickEffectTest, InitAfterRegisteringPausesHandlingAndUnregisteringDropsTheCallbacks) {
    Register();
    behaviour->Init(camera, parent);
    Input::BeginTouch(0, Screen(0, 0));
    StepFrame(kFrame);
    EXPECT_TRUE(calls.empty());
    // The finger is lifted and a frame stepped before registering again, so the next "play" can
    // come only from the new touch.
    Input::EndTouch(0);
    StepFrame(kFrame);

    Register();  // handling again
    Input::BeginTouch(3, Screen(0, 0));
    StepFrame(kFrame);
    EXPECT_EQ(calls, std::vector<std::string>{"play"});
    Input::EndTouch(3);
    StepFrame(kFrame);
    calls.clear();

    behaviour->UnRegisterEffect();
    EXPECT_EQ(behaviour->effect, nullptr);
    EXPECT_FALSE(behaviour->playHandler);
    EXPECT_FALSE(behaviour->stopHandler);
    behaviour->Play();  // no effect, no callbacks: nothing
    Input::BeginTouch(1, Screen(0, 0));
    StepFrame(kFrame);
    EXPECT_TRUE(calls.empty());
}

TEST_F(ClickEffectTest, WithoutParticleSystemsTheEffectRestartsEveryFrameAFingerStaysDown) {
    // Removed before Register so that the effect is registered without a particle system. It then
    // counts as stopped in every frame: the first frame plays, and the next two each stop and play
    // again, which makes five calls.
    engine::Object::DestroyImmediate(system);
    Register();
    Input::BeginTouch(0, Screen(0, 0));
    StepFrame(kFrame);
    StepFrame(kFrame);
    StepFrame(kFrame);
    EXPECT_EQ(calls, (std::vector<std::string>{"play", "stop", "play", "stop", "play"}));
}

TEST_F(ClickEffectTest, AMissingRectOrObjectIsLoggedAsTheMissingObjectErrorFromTheFrame) {
    Register();
    // The effect is moved out of the parent rect first, since destroying the parent would destroy
    // its children too.
    fx->transform()->SetParent(canvas_->transform(), false);
    engine::Object::DestroyImmediate(parent->sceneObject());
    Input::BeginTouch(0, Screen(0, 0));
    StepFrame(kFrame);
    EXPECT_EQ(calls, std::vector<std::string>{"play"});  // played, then the move failed
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Object reference not set"), std::string::npos);

    engine::Object::DestroyImmediate(fx.get());
    Input::EndTouch(0);
    StepFrame(kFrame);
    Input::BeginTouch(1, Screen(0, 0));
    StepFrame(kFrame);
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].find("Object reference not set"), std::string::npos);
}

TEST_F(ClickEffectTest, WithoutACameraTheRectIsTakenAsAnOverlay) {
    Register();
    behaviour->Init(nullptr, parent);
    // The second Init paused handling, so the effect is registered again; null handlers are
    // accepted and simply leave nothing to call.
    behaviour->RegisterEffect(fx.get(), nullptr, nullptr);
    Input::BeginTouch(0, {600, 300});  // 200 right of the overlay rect's centre
    StepFrame(kFrame);
    // Taken as an overlay, screen x 600 is 600 - 400 = 200. Through the shifted camera it would
    // have been 250, so the result shows that the camera is no longer used.
    EXPECT_NEAR(At().x, 200.0f, 1e-3f);
    EXPECT_NEAR(At().y, 0.0f, 1e-3f);
}

}  // namespace
