// The guide overlay on the virtual clock: the timed search, the working copies of the four kinds
// with and without delegation, the finger's way between copies and the guide, and the overlay
// camera's screen-sized texture.
#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/ui/EventTriggerListener.h"
#include "host/ui/guide/GuideFollowTarget.h"
#include "host/ui/guide/GuideManager.h"
#include "platform/core/Errors.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTexture.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventData.h"
#include "platform/ui/Image.h"
#include "platform/ui/Toggle.h"
#include "tests/ui/UiFixture.h"

namespace {

using engine::Handle;
using engine::RectTransform;
using engine::SceneObject;
using engine::Vector3;
using ::testing::ElementsAre;
using ::testing::Pair;

// The fixture builds two separate trees: a canvas that stands for the screen, holding the guide
// and its finger, and an overlay under its own camera, where the copies are placed. A test usually
// makes a control on the canvas, calls setTarget with it, then works the copy's control and
// watches three results: what the target received, the guide's own click count and the finger's
// parent.
class GuideTest : public engine::testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        canvas_ = MakeCanvas();
        auto camera = SceneObject::Create("OverlayCamera");
        auto* overlay = MakeRect("Overlay", camera->transform(), {800, 600});
        overlayRect = MakeRect("UIOverlay", overlay, {800, 600});
        guideRect = MakeRect("Guide", canvas_->transform(), {100, 100});
        fingerRect = MakeRect("finger", guideRect, {20, 20});
        // The guide is added last because its wake runs inside AddComponent and looks up the
        // finger and the overlay, so both rects must already exist. A guide without a finger child
        // logs an error at this very point, as the Bare object further down shows.
        guide = guideRect->sceneObject()->AddComponent<GuideFollowTarget>();
        guide->onClick.AddListener(
            engine::Callback<void()>::FromFunctor([this] { ++clicks; }, this));
    }

    // A control of type T on a new rect of the screen below.
    template <class T>
    T* Control(const std::string& name, Vector3 scale = {1, 1, 1}) {
        auto* control = MakeRect<T>(name, canvas_->transform(), {60, 30}, {100, 50});
        control->transform()->set_localScale(scale);
        // This replaces the position MakeRect gave and adds a depth of 7, so a copy whose local z
        // reads 0 shows that the target's depth is not taken over.
        control->transform()->set_localPosition({100, 50, 7});
        return control;
    }
    // The cast gives null for a component whose transform is not a RectTransform; controls made
    // through MakeRect have one.
    RectTransform* RectOf(engine::Component* c) {
        return dynamic_cast<RectTransform*>(c->transform());
    }
    // The result follows the guide's latest copy. A test that calls setTarget twice must keep the
    // first pointer itself, and a kept pointer must not be used after the frame that destroys its
    // copy.
    SceneObject* Copy() { return guide->cloneTarget.get(); }

    // The finger is back: under the guide, hidden, alive.
    void ExpectFingerHome() {
        // An ASSERT in a helper leaves the helper alone, not the calling test; here it keeps the
        // lines below from touching a finger that no longer exists.
        ASSERT_TRUE(guide->finger.alive());
        EXPECT_EQ(fingerRect->parent(), guideRect);
        EXPECT_FALSE(fingerRect->sceneObject()->activeSelf());
        EXPECT_EQ(fingerRect->anchoredPosition3D(), Vector3::zero);
    }
    void ExpectFingerOn(SceneObject* copy) {
        // The null check comes first because the next line dereferences the copy.
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(fingerRect->parent(), copy->transform());
        EXPECT_TRUE(fingerRect->sceneObject()->activeSelf());
    }
    // The event data has no event system behind it, which is enough as the tests call the
    // listener's methods directly instead of going through the pointer dispatch.
    std::shared_ptr<engine::PointerEventData> Pointer() {
        return std::make_shared<engine::PointerEventData>(nullptr);
    }

    engine::Canvas* canvas_ = nullptr;
    RectTransform* overlayRect = nullptr;
    RectTransform* guideRect = nullptr;
    RectTransform* fingerRect = nullptr;
    GuideFollowTarget* guide = nullptr;
    // Counts the guide's own onClick, which is separate from the clicks the target gets. Tests
    // compare the two to tell forwarding from mere notification.
    int clicks = 0;
};

// No frame is run before these checks, so all of it must have happened during the wake in SetUp.
// The two defaults matter elsewhere: later tests rely on delegation being on and on the
// five-second limit without setting them.
TEST_F(GuideTest, WakeHidesTheFingerAndFindsTheOverlay) {
    EXPECT_EQ(guide->finger.get(), fingerRect);
    EXPECT_EQ(guide->targetCloneParent.get(), overlayRect);
    ExpectFingerHome();
    EXPECT_TRUE(guide->enableDelegate);
    EXPECT_FLOAT_EQ(guide->timeout, 5.0f);
}

TEST_F(GuideTest, TheCopySitsOnTheOverlayAtTheTargetsPlace) {
    auto* button = Control<engine::Button>("Start");
    guide->setTarget(RectOf(button), -1, GuideFollowTarget::kButton);
    SceneObject* copy = Copy();
    ASSERT_NE(copy, nullptr);
    auto* rect = dynamic_cast<RectTransform*>(copy->transform());
    EXPECT_EQ(rect->parent(), overlayRect);
    EXPECT_EQ(rect->sizeDelta(), RectOf(button)->sizeDelta());
    // World positions are compared because the copy and the target have different parents; their
    // local positions need not agree.
    EXPECT_FLOAT_EQ(rect->position().x, RectOf(button)->position().x);
    EXPECT_FLOAT_EQ(rect->position().y, RectOf(button)->position().y);
    EXPECT_FLOAT_EQ(rect->localPosition().z, 0.0f);
    EXPECT_TRUE(copy->activeInHierarchy());
    ExpectFingerOn(copy);
    // The finger is now a child of the copy, so this offset is measured in the copy's space and
    // not in the guide's.
    guide->setFingerPosition({5, 6, 0});
    EXPECT_EQ(fingerRect->anchoredPosition3D(), Vector3(5, 6, 0));
}

// The third setTarget argument's neighbour decides the size: a scale of 2 replaces the target's 3,
// while -1 keeps the target's own scale. In both cases the finger's local scale makes up for the
// copy's, so the finger keeps a world scale of 1.
TEST_F(GuideTest, ScaleOfTheCopyAndTheFingersWorldSize) {
    auto* button = Control<engine::Button>("Big", {3, 3, 3});
    guide->setTarget(RectOf(button), 2, GuideFollowTarget::kButton);
    EXPECT_EQ(Copy()->transform()->localScale(), Vector3(2, 2, 2));
    // The copy is scaled by 2, so the finger needs 1 / 2 = 0.5 to end at 2 * 0.5 = 1.
    EXPECT_EQ(fingerRect->localScale(), Vector3(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(fingerRect->lossyScale(), Vector3(1, 1, 1));

    // Now the finger moves from a copy scaled by 2 to one scaled by 3. Its local scale must be
    // worked out again for the new parent, as the old 0.5 would give a world scale of 1.5.
    guide->setTarget(RectOf(button), -1, GuideFollowTarget::kButton);
    EXPECT_EQ(Copy()->transform()->localScale(), Vector3(3, 3, 3));
    EXPECT_EQ(fingerRect->lossyScale(), Vector3(1, 1, 1));
}

// The parameter is the enableDelegate flag, so each test here runs once with the target being told
// and once without.
class GuideCopyTest : public GuideTest, public ::testing::WithParamInterface<bool> {};

// Delegation decides whether the target's listener runs, while the guide's own click fires either
// way. The finger must leave the copy before the copy is destroyed, since a child goes down with
// its parent; that is why it is checked both before and after the frame.
TEST_P(GuideCopyTest, ButtonCopyClicksTheTargetAndGoes) {
    guide->setEnableDelegate(GetParam());
    auto* button = Control<engine::Button>("Ok");
    int real = 0;
    button->onClick()->AddListener(
        engine::Callback<void()>::FromFunctor([&real] { ++real; }, &real));
    guide->setTarget(RectOf(button), -1, GuideFollowTarget::kButton);
    SceneObject* copy = Copy();
    copy->GetComponent<engine::Button>()->onClick()->Invoke();
    EXPECT_EQ(real, GetParam() ? 1 : 0);
    EXPECT_EQ(clicks, 1);
    ExpectFingerHome();
    StepFrame();
    EXPECT_FALSE(guide->cloneTarget.alive());
    EXPECT_TRUE(guide->finger.alive());
}

// The target itself carries just an Image and the button sits one level below. The copy takes the
// whole subtree, and a click on the copied inner button must reach the inner button of the
// original.
TEST_P(GuideCopyTest, ButtonFoundAmongTheDescendants) {
    guide->setEnableDelegate(GetParam());
    auto* frame = Control<engine::Image>("Frame");
    auto* inner = MakeRect<engine::Button>("Inner", frame->transform(), {10, 10});
    int real = 0;
    inner->onClick()->AddListener(
        engine::Callback<void()>::FromFunctor([&real] { ++real; }, &real));
    guide->setTarget(RectOf(frame), -1, GuideFollowTarget::kButton);
    Copy()->GetComponentInChildren<engine::Button>()->onClick()->Invoke();
    EXPECT_EQ(real, GetParam() ? 1 : 0);
    EXPECT_EQ(clicks, 1);
}

// A press and its release are two steps here: the click is counted on the press, but the copy and
// finger stay until the release, so the target can still receive its "up".
TEST_P(GuideCopyTest, PointerListenerCopyForwardsDownThenUp) {
    guide->setEnableDelegate(GetParam());
    auto* area = Control<engine::Image>("Pad");
    auto* listener = EventTriggerListener::Get(area->sceneObject());
    std::vector<std::string> real;
    listener->AddPointDownFunc(EventTriggerListener_PointerCall::FromFunctor(
        [&real](auto, auto) { real.push_back("down"); }, &real));
    listener->AddPointUpFunc(EventTriggerListener_PointerCall::FromFunctor(
        [&real](auto, auto) { real.push_back("up"); }, &real));
    guide->setTarget(RectOf(area), -1, GuideFollowTarget::kPointerListener);
    SceneObject* copy = Copy();
    ExpectFingerOn(copy);
    auto* copyListener = copy->GetComponent<EventTriggerListener>();
    copyListener->OnPointerDown(*Pointer());
    EXPECT_EQ(clicks, 1);
    // If the copy were dropped on the press, the release below would have no listener to arrive
    // at.
    ExpectFingerOn(copy);
    copyListener->OnPointerUp(*Pointer());
    const std::vector<std::string> forwarded =
        GetParam() ? std::vector<std::string>{"down", "up"} : std::vector<std::string>{};
    EXPECT_EQ(real, forwarded);
    // Still one click: the release forwards and cleans up but does not count again.
    EXPECT_EQ(clicks, 1);
    ExpectFingerHome();
    StepFrame();
    EXPECT_FALSE(guide->cloneTarget.alive());
}

// While the copy is shown, the real stick's child is inactive, and a pointer down on the copy
// brings it back. Delegation makes no difference to this, so both runs expect the same values.
TEST_P(GuideCopyTest, StickCopyHidesTheAreaUntilItsPointerDown) {
    guide->setEnableDelegate(GetParam());
    auto* stick = Control<engine::Image>("Stick");
    auto* area = MakeRect("Area", stick->transform(), {40, 40});
    guide->setTarget(RectOf(stick), -1, GuideFollowTarget::kStick);
    EXPECT_FALSE(area->sceneObject()->activeSelf());
    SceneObject* copy = Copy();
    EXPECT_EQ(fingerRect->parent(), guideRect) << "a stick gets no finger";
    // The handler under test is on the last EventTriggerListener of the copy, hence back() and not
    // GetComponent.
    copy->GetComponents<EventTriggerListener>().back()->OnPointerDown(*Pointer());
    EXPECT_TRUE(area->sceneObject()->activeSelf());
    EXPECT_EQ(clicks, 1);
    StepFrame();
    EXPECT_FALSE(guide->cloneTarget.alive());
    // The finger never left the guide for this kind; the check shows that removing the copy did
    // not disturb it.
    ExpectFingerHome();
}

// Unlike a button, a toggle without delegation has no effect at all: no click is counted, and the
// copy stays with the finger on it.
TEST_P(GuideCopyTest, ToggleCopyActsOnlyWhenSwitchedOnAndDelegating) {
    guide->setEnableDelegate(GetParam());
    auto* toggle = Control<engine::Toggle>("Sound");
    // The toggle is switched off before the listener is added and the copy is made. The copy thus
    // starts off, so set_isOn(true) is a real change, and this first setting is not recorded in
    // the list.
    toggle->set_isOn(false);
    std::vector<bool> real;
    toggle->onValueChanged()->AddListener(
        engine::Callback<void(bool)>::FromFunctor([&real](bool on) { real.push_back(on); }, &real));
    guide->setTarget(RectOf(toggle), -1, GuideFollowTarget::kToggle);
    SceneObject* copy = Copy();
    auto* copyToggle = copy->GetComponent<engine::Toggle>();
    copyToggle->set_isOn(true);
    StepFrame();
    if (GetParam()) {
        EXPECT_THAT(real, ElementsAre(true));
        EXPECT_EQ(clicks, 1);
        EXPECT_FALSE(guide->cloneTarget.alive());
        ExpectFingerHome();
    } else {
        EXPECT_TRUE(real.empty());
        EXPECT_EQ(clicks, 0);
        EXPECT_TRUE(guide->cloneTarget.alive()) << "nothing at all";
        // The kept pointer is still valid in this branch because the copy has just been found
        // alive.
        ExpectFingerOn(copy);
    }
}

INSTANTIATE_TEST_SUITE_P(Delegating, GuideCopyTest, ::testing::Bool());

// Delegation is on by default, so the silence here comes from the value being false and not from
// the flag.
TEST_F(GuideTest, ToggleCopySwitchedOffDoesNothingAndStays) {
    auto* toggle = Control<engine::Toggle>("On");
    toggle->set_isOn(true);
    int real = 0;
    toggle->onValueChanged()->AddListener(
        engine::Callback<void(bool)>::FromFunctor([&real](bool) { ++real; }, &real));
    guide->setTarget(RectOf(toggle), -1, GuideFollowTarget::kToggle);
    SceneObject* copy = Copy();
    copy->GetComponent<engine::Toggle>()->set_isOn(false);
    StepFrame();
    EXPECT_EQ(real, 0);
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(guide->cloneTarget.alive());
    ExpectFingerOn(copy);
}

// A copy is made for any of these kinds, but without a matching control nothing is wired and the
// finger stays at home. The stick kind is not in the list because it accepts a plain image, as its
// own test shows.
TEST_F(GuideTest, NoControlOrAnotherKindMeansNoWiringAndNoFinger) {
    auto* plain = Control<engine::Image>("Plain");
    for (int32_t type :
         std::vector<int32_t>{GuideFollowTarget::kButton, GuideFollowTarget::kPointerListener,
                              GuideFollowTarget::kToggle, 0, 5}) {
        guide->setTarget(RectOf(plain), -1, type);
        ASSERT_TRUE(guide->cloneTarget.alive()) << type;
        EXPECT_EQ(Copy()->GetComponent<EventTriggerListener>(), nullptr) << type;
        ExpectFingerHome();
    }
    auto* button = Control<engine::Button>("Other");
    // Here the control exists but the kind, 9, is unknown. The copied button can be clicked, yet
    // nothing listens to it on the guide's behalf.
    guide->setTarget(RectOf(button), 9, 9);
    Copy()->GetComponent<engine::Button>()->onClick()->Invoke();
    EXPECT_EQ(clicks, 0);
    ExpectFingerHome();
}

// The copy outlives its target. A click on it must cope with the missing original by leaving out
// the forwarding, while the count, the finger's return and the copy's removal go on as usual.
TEST_F(GuideTest, TargetGoneBeforeUseSkipsOnlyTheForwarding) {
    auto* button = Control<engine::Button>("Gone");
    int real = 0;
    button->onClick()->AddListener(
        engine::Callback<void()>::FromFunctor([&real] { ++real; }, &real));
    guide->setTarget(RectOf(button), -1, GuideFollowTarget::kButton);
    SceneObject* copy = Copy();
    // An immediate destroy makes the target disappear before the click below, without waiting for
    // a frame to end.
    engine::Object::DestroyImmediate(button->sceneObject());
    copy->GetComponent<engine::Button>()->onClick()->Invoke();
    EXPECT_EQ(real, 0);
    EXPECT_EQ(clicks, 1);
    StepFrame();
    EXPECT_FALSE(guide->cloneTarget.alive());
    ExpectFingerHome();
}

// A new setTarget does not remove the earlier copy; it moves the finger and makes cloneTarget
// point to the new one. The old copy stays clickable, so its clean-up must leave alone what now
// belongs to its successor.
TEST_F(GuideTest, ASecondCopyTakesTheFingerAndTheFirstLeavesItThere) {
    auto* first = Control<engine::Button>("First");
    auto* second = Control<engine::Button>("Second");
    guide->setTarget(RectOf(first), -1, GuideFollowTarget::kButton);
    SceneObject* firstCopy = Copy();
    guide->setTarget(RectOf(second), -1, GuideFollowTarget::kButton);
    SceneObject* secondCopy = Copy();
    EXPECT_NE(firstCopy, secondCopy);
    EXPECT_EQ(guide->target.get(), RectOf(second));
    ExpectFingerOn(secondCopy);

    // The first copy counts its click and goes, but the finger is on the second copy and must
    // neither be sent home nor be destroyed.
    firstCopy->GetComponent<engine::Button>()->onClick()->Invoke();
    EXPECT_EQ(clicks, 1);
    StepFrame();
    ExpectFingerOn(secondCopy);
    EXPECT_TRUE(guide->cloneTarget.alive());

    // The finger comes home at once, while the copy is checked as gone after a frame.
    guide->DestroyTargetClone();
    ExpectFingerHome();
    StepFrame();
    EXPECT_FALSE(guide->cloneTarget.alive());
    EXPECT_TRUE(guide->finger.alive());
    guide->DestroyTargetClone();  // no copy: only the finger comes back
    ExpectFingerHome();

    // After the clean-up the same guide can be given a target again, and the finger goes out as
    // before.
    guide->setTarget(RectOf(first), -1, GuideFollowTarget::kButton);
    ExpectFingerOn(Copy());
}

// Two separate lacks are tried. Without an overlay setTarget throws before it copies anything;
// without a finger the wake already fails, but that error is logged and the component is still
// returned, so the later setTarget is what throws.
TEST_F(GuideTest, MissingOverlayOrFingerRaisesTheMissingObjectError) {
    auto* button = Control<engine::Button>("Lonely");
    guide->targetCloneParent = nullptr;
    EXPECT_THROW(guide->setTarget(RectOf(button), -1, GuideFollowTarget::kButton),
                 engine::NullReferenceError);
    EXPECT_EQ(SceneObject::Find("Lonely(Clone)"), nullptr) << "nothing copied";

    auto* bare = MakeRect("Bare", canvas_->transform(), {10, 10});
    // The count is taken just before the component is added, so the next check measures the wake
    // alone.
    const size_t logged = errors.size();
    auto* fingerless = bare->sceneObject()->AddComponent<GuideFollowTarget>();
    EXPECT_EQ(errors.size(), logged + 1) << "the wake's failure is logged";
    EXPECT_THROW(fingerless->setTarget(RectOf(button), -1, GuideFollowTarget::kButton),
                 engine::NullReferenceError);
}

// Notes when each search ends, by success or by time-out, on the virtual clock. Times are whole
// tenths of a second, which lets the tests compare them exactly.
class GuideSearchTest : public GuideTest {
protected:
    void SetUp() override {
        GuideTest::SetUp();
        guide->onTargetFound.AddListener(engine::Callback<void(SceneObject*)>::FromFunctor(
            [this](SceneObject* go) { found.emplace_back(go->name(), Now()); }, this));
        guide->onTimeout.AddListener(
            engine::Callback<void()>::FromFunctor([this] { timeouts.push_back(Now()); }, this));
    }
    // The added 0.5 rounds to the nearest tenth. Summed frames may give 1.1999 s, which becomes
    // 12.499 and so 12; plain truncation would say 11.
    static int Now() { return static_cast<int>(engine::Time::timeAsDouble() * 10 + 0.5); }
    // Frames of 0.1 s up to `tenths` tenths of a second.
    void RunUntil(int tenths) {
        // The argument is a point on the clock, not a duration: RunUntil(50) after RunUntil(49)
        // steps a single frame.
        while (Now() < tenths) {
            StepFrame(0.1f);
        }
    }

    std::vector<std::pair<std::string, int>> found;  // name, tenths of a second
    std::vector<int> timeouts;
};

// A search waits 0.2 s, then looks. Early appears at 1.1 s and is found at 1.2 s. The look-up at
// exactly 5.0 s still counts, but the next wait ends at 5.2 s, past the limit, so the remaining
// search reports its time-out at 52 tenths.
TEST_F(GuideSearchTest, LooksEveryFifthOfASecondUntilTheTimeOut) {
    // The three searches run side by side on one guide; finding one object does not end the
    // others, and a search that succeeded raises no time-out.
    guide->searchTarget("/Early");
    guide->searchTarget("/Edge");
    guide->searchTarget("/Never");
    RunUntil(11);
    SceneObject::Create("Early");
    RunUntil(49);
    SceneObject::Create("Edge");  // found by the 25th look-up, at 5.0 s
    RunUntil(50);
    SceneObject::Create("Never");  // too late: the 26th wait ends past the time-out
    RunUntil(60);
    EXPECT_THAT(found, ElementsAre(Pair("Early", 12), Pair("Edge", 50)));
    EXPECT_THAT(timeouts, ElementsAre(52));
}

// The limit is checked after the wait and before the look-up. The first wait ends at 0.2 s,
// already past 0, so even an object that exists from the start is not found.
TEST_F(GuideSearchTest, ZeroTimeOutGivesUpAfterTheFirstWaitWithoutLooking) {
    SceneObject::Create("Present");
    guide->setTimeout(0.0f);
    guide->searchTarget("/Present");
    RunUntil(10);
    EXPECT_TRUE(found.empty());
    EXPECT_THAT(timeouts, ElementsAre(2));
}

class GuideManagerTest : public engine::testing::UiTest {};

TEST_F(GuideManagerTest, TheCameraDrawsIntoAScreenSizedTextureTheImageShows) {
    // The size is set before the manager is added, because the texture takes the screen's size as
    // it is when the manager starts.
    engine::Screen::Configure(1280, 720, engine::ScreenOrientation::LandscapeLeft, 160.0f);
    auto object = SceneObject::Create("OverlayCamera");
    object->AddComponent<RectTransform>();
    auto* camera = object->AddComponent<engine::Camera>();
    auto* image = object->AddComponent<engine::RawImage>();
    // The test keeps its own reference to the earlier texture, so it can still ask about its state
    // after the camera has been given another one.
    auto former = std::make_shared<engine::RenderTexture>(64, 64, 0);
    camera->set_targetTexture(Handle<engine::Object>(std::shared_ptr<engine::Object>(former)));
    object->AddComponent<GuideManager>();
    StepFrame();
    auto* texture = dynamic_cast<engine::RenderTexture*>(image->texture());
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width(), 1280);
    EXPECT_EQ(texture->height(), 720);
    EXPECT_EQ(texture->depth(), 8);
    // Camera and image must share one texture, or the image would not show what the camera draws.
    EXPECT_EQ(camera->targetTexture().get(), texture);
    EXPECT_FALSE(former->IsCreated());
    EXPECT_EQ(camera->pixelWidth(), 1280);

    // A later change of screen size is not followed: the image keeps the same texture at its first
    // width of 1280.
    engine::Screen::Configure(800, 600, engine::ScreenOrientation::LandscapeLeft, 160.0f);
    StepFrame();
    EXPECT_EQ(image->texture(), texture);
    EXPECT_EQ(texture->width(), 1280);
    EXPECT_TRUE(errors.empty());

    // Without a camera the manager's start fails, and that failure shows up as one logged error.
    // The check that errors was empty just above makes the count of 1 exact.
    auto bare = SceneObject::Create("NoCamera");
    bare->AddComponent<GuideManager>();
    StepFrame();
    EXPECT_EQ(errors.size(), 1u);
}

}  // namespace
