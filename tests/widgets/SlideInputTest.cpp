// The slide surface and the swipe detector over injected touches and event records: the
// frame's last drag movement, failing relays, the click pass-through to what lies beneath (and
// the surface reached through a child, or found again below itself), and swipes by distance.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/ui/input/HorizontalSlip.h"
#include "host/ui/input/SlideController.h"
#include "platform/lua/LuaLog.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "tests/ui/UiFixture.h"

namespace {

using engine::Input;
using engine::Vector2;

// Lays a full-screen slide surface over a button and drives it in two ways: injected touches that
// travel through the event system, and handlers called directly with prepared records. The direct
// calls give control over the record's fields, while the touches show that the same paths are
// reached in real use. Clicks on the button, movements reported per frame and script errors are
// collected in the fixture for comparison. A second, smaller fixture checks the swipe detector,
// which is driven by touches alone.
class SlideControllerTest : public engine::testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Keeps error lines alone, so other log output cannot disturb the exact comparison of
        // messages.
        engine::LuaLog::SetWriter([this](engine::LuaLogLevel level, std::string_view text) {
            if (level == engine::LuaLogLevel::Error) {
                scriptErrors.emplace_back(text);
            }
        });
        eventSystem_ = MakeEventSystem();
        canvas_ = MakeCanvas();
        // A button at the centre, beneath the full-screen surface.
        under = MakeRect<engine::Button>("Under", canvas_->transform(), {200, 200});
        // The button needs a graphic to be hit by a raycast at all.
        under->sceneObject()->AddComponent<engine::Image>();
        under->onClick()->AddListener(
            engine::Callback<void()>::FromFunctor([this] { ++clicks; }, this));
        // Created after the button under the same canvas, so the surface is drawn above it and
        // receives the touch first.
        auto* surfaceImage = MakeRect<engine::Image>("Surface", canvas_->transform(), {800, 600});
        surface = surfaceImage->sceneObject()->AddComponent<SlideController>();
        surface->SetStickFunc(nullptr);
        StepFrame();
    }
    void TearDown() override {
        // The writer captures this fixture, so it is removed before the fixture goes away.
        engine::LuaLog::SetWriter({});
        UiTest::TearDown();
    }

    engine::EventSystem* system() const { return engine::EventSystem::current(); }
    // The record is held by a shared_ptr, the form in which the relays receive it.
    std::shared_ptr<engine::PointerEventData> Record(Vector2 at) {
        auto record = std::make_shared<engine::PointerEventData>(system());
        record->position = at;
        return record;
    }
    // Collects what the surface reports in its per-frame call, zero movements included.
    void ListenToDeltas() {
        surface->updateFunc = SlideController_DeltaCall::FromFunctor(
            [this](Vector2 delta) { deltas.push_back(delta); }, this);
    }

    std::shared_ptr<engine::SceneObject> eventSystem_;
    engine::Canvas* canvas_ = nullptr;
    engine::Button* under = nullptr;
    SlideController* surface = nullptr;
    int clicks = 0;
    std::vector<Vector2> deltas;
    std::vector<std::string> scriptErrors;
};

TEST_F(SlideControllerTest, TheFramesLastDragMovementThenZeroWhileTheFingerRests) {
    ListenToDeltas();
    auto record = Record({400, 300});
    record->delta = {5, 0};
    surface->OnDrag(*record);
    // A second drag before the frame replaces the first: {7, 1} is reported, not the sum {12, 1}.
    // The frame after that has no drag and reports zero.
    record->delta = {7, 1};
    surface->OnDrag(*record);
    StepFrame();
    StepFrame();
    EXPECT_EQ(deltas, (std::vector<Vector2>{{7, 1}, {0, 0}}));

    // A real drag through the event system: begin, then the movement of the frame.
    deltas.clear();
    Input::BeginTouch(0, {100, 100});
    StepFrame();
    // The way from (100, 100) to (130, 110) appears as {30, 10} in the second of the three
    // reports.
    Input::MoveTouch(0, {130, 110});
    StepFrame();
    EXPECT_TRUE(surface->isDrag);
    Input::EndTouch(0);
    StepFrame();
    EXPECT_FALSE(surface->isDrag);
    ASSERT_EQ(deltas.size(), 3u);
    EXPECT_EQ(deltas[0], Vector2::zero);
    EXPECT_EQ(deltas[1], (Vector2{30, 10}));
    EXPECT_EQ(deltas[2], Vector2::zero);  // the end of a drag clears the movement
    EXPECT_EQ(clicks, 0);                 // a drag is no click
}

TEST_F(SlideControllerTest, RelaysGetTheObjectAndRecordAndAFailureIsOneErrorWithItsText) {
    std::vector<std::string> heard;
    // Builds a relay that writes its label, the object's name and the record's x. The labels are
    // string literals, so the captured pointer stays valid.
    auto note = [&heard](const char* what) {
        return SlideController_PointerCall::FromFunctor(
            [&heard, what](std::shared_ptr<engine::SceneObject> object,
                           std::shared_ptr<engine::PointerEventData> record) {
                heard.push_back(std::string(what) + " " + object->name() + " " +
                                std::to_string(static_cast<int>(record->position.x)));
            },
            what);
    };
    surface->AddBeginDragFunc(note("begin"));
    surface->AddDragEndFunc(note("end"));
    surface->AddDragFunc(SlideController_PointerCall::FromFunctor(
        [](std::shared_ptr<engine::SceneObject>, std::shared_ptr<engine::PointerEventData>) {
            // This relay fails between two working ones. The error must not leave OnDrag, and the
            // end relay must still be called.
            throw std::runtime_error("drag broke");
        }));
    auto record = Record({42, 0});
    surface->OnBeginDrag(*record);
    surface->OnDrag(*record);
    surface->OnEndDrag(*record);
    EXPECT_EQ(heard, (std::vector<std::string>{"begin Surface 42", "end Surface 42"}));
    // The logged text is the handler's name, a colon and the exception's own message.
    EXPECT_EQ(scriptErrors, std::vector<std::string>{"OnDrag:drag broke"});

    surface->ClearEvents();
    // With the relays cleared a further begin is heard by nobody, so the count stays at two.
    surface->OnBeginDrag(*record);
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(SlideControllerTest, AClickPassesToTheButtonBeneathAndNothingBeneathClearsTheRecord) {
    // Goes the whole way through the event system; the call below goes straight to the handler, so
    // the record can be examined afterwards.
    Tap(0, {400, 300});
    EXPECT_EQ(clicks, 1);

    // The button covers x 300 to 500 and y 200 to 400, so this point lies on it, a little off the
    // centre.
    auto record = Record({410, 290});
    surface->OnPointerClick(*record);
    EXPECT_EQ(clicks, 2);
    // Passing the click on also selects the button and enters it in the record, as if it had been
    // pressed itself.
    EXPECT_EQ(system()->currentSelectedGameObject(), under->sceneObject());
    EXPECT_EQ(record->pointerClick.get(), under->sceneObject());
    EXPECT_EQ(record->pointerPress(), under->sceneObject());
    EXPECT_EQ(record->rawPointerPress.get(), under->sceneObject());
    EXPECT_EQ(record->pointerCurrentRaycast.gameObject.get(), under->sceneObject());

    // Nothing beneath the surface here: the record's objects and the selection are cleared.
    auto empty = Record({50, 50});
    // The record is filled with the button beforehand, so the empty fields checked below are the
    // result of clearing and not just their starting state.
    empty->pointerClick = engine::HandleOf(under->sceneObject());
    empty->rawPointerPress = engine::HandleOf(under->sceneObject());
    empty->set_pointerPress(under->sceneObject());
    empty->pointerCurrentRaycast = record->pointerCurrentRaycast;
    surface->OnPointerClick(*empty);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(system()->currentSelectedGameObject(), nullptr);
    EXPECT_FALSE(empty->pointerClick.alive());
    EXPECT_EQ(empty->pointerPress(), nullptr);
    EXPECT_FALSE(empty->rawPointerPress.alive());
    EXPECT_FALSE(empty->pointerCurrentRaycast.gameObject.alive());

    // During a drag a click is ignored, the record left as it is.
    surface->OnBeginDrag(*record);
    surface->OnPointerClick(*record);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(record->pointerClick.get(), under->sceneObject());
}

TEST_F(SlideControllerTest, ASurfaceReachedThroughAChildOrFoundBelowItselfPassesNoClick) {
    // A surface without a graphic of its own, hit through its child: nothing takes the click.
    auto* ghost = MakeRect("Ghost", canvas_->transform(), {200, 200});
    // Lies over the centre, above both the first surface and the button, so a click passed on by
    // mistake would be counted.
    auto* ghostSurface = ghost->sceneObject()->AddComponent<SlideController>();
    MakeRect<engine::Image>("GhostPad", ghost, {200, 200});
    StepFrame();
    auto record = Record({400, 300});
    ghostSurface->OnPointerClick(*record);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(record->pointerClick.get(), nullptr);

    // A child drawn below the surface (a canvas of its own sorted lower) leads back to the
    // surface, which is passed over instead of clicking itself again.
    auto* back = MakeRect<engine::Image>("Back", surface->transform(), {100, 100}, {-300, -200});
    auto* backCanvas = back->sceneObject()->AddComponent<engine::Canvas>();
    backCanvas->set_overrideSorting(true);
    backCanvas->set_sortingOrder(-1);
    // The nested canvas needs its own raycaster, or the child would not be among the hits.
    back->sceneObject()->AddComponent<engine::GraphicRaycaster>();
    StepFrame();
    auto low = Record({100, 100});
    surface->OnPointerClick(*low);
    // Confirms that the child really was found as the second hit, so the missing click comes from
    // passing it over and not from failing to find it.
    ASSERT_EQ(surface->m_cacheRaycastResults.size(), 2u);
    EXPECT_EQ(surface->m_cacheRaycastResults[1].gameObject.get(), back->sceneObject());
    EXPECT_EQ(low->pointerClick.get(), nullptr);
    EXPECT_EQ(clicks, 0);
}

TEST_F(SlideControllerTest, DestroyingTheSurfaceEmptiesItsCallbacks) {
    // Both callbacks are set first, so finding them empty is the effect of destroying the surface.
    ListenToDeltas();
    surface->AddDragFunc(SlideController_PointerCall::FromFunctor(
        [](std::shared_ptr<engine::SceneObject>, std::shared_ptr<engine::PointerEventData>) {}));
    engine::Object::DestroyImmediate(surface);
    EXPECT_TRUE(surface->updateFunc.empty());
    EXPECT_TRUE(surface->onDrag.empty());
}

class HorizontalSlipTest : public engine::testing::UiTest {};

// The finger also moves 20 upwards in each swipe. For the 49 pixel case the straight distance is
// about 52.9, so its silence shows that the horizontal way alone is measured against the limit of
// 50.
TEST_F(HorizontalSlipTest, ASwipeOfAtLeastTheDistanceByTheFirstTouchCallsItsSide) {
    struct Swipe {
        const char* what;
        float from;
        float to;
        bool cancel;
        // An empty text means that neither side may be called.
        const char* heard;
    };
    const Swipe swipes[] = {
        {"50 to the right", 100, 150, false, "right"},
        {"50 to the left", 150, 100, false, "left"},
        {"49 to the right", 100, 149, false, ""},
        {"back where it began", 100, 100, false, ""},
        {"cancelled", 100, 300, true, ""},
    };
    auto object = engine::SceneObject::Create("Slip");
    auto* slip = object->AddComponent<HorizontalSlip>();
    // Callbacks append to this text, so a side called twice would read "rightright" and fail.
    std::string heard;
    slip->leftSliderFunc =
        HorizontalSlip_SlideCall::FromFunctor([&heard] { heard += "left"; }, "left");
    slip->rightSliderFunc =
        HorizontalSlip_SlideCall::FromFunctor([&heard] { heard += "right"; }, "right");
    for (const Swipe& swipe : swipes) {
        SCOPED_TRACE(swipe.what);
        heard.clear();
        Input::BeginTouch(0, {swipe.from, 300});
        StepFrame();
        Input::MoveTouch(0, {swipe.to, 320});
        StepFrame();
        // The cancelled swipe covers 200 pixels, far over the limit, so the cancel alone keeps it
        // silent.
        swipe.cancel ? Input::CancelTouch(0) : Input::EndTouch(0);
        StepFrame();
        // One more frame after the end would reveal a late or repeated call.
        StepFrame();
        EXPECT_EQ(heard, swipe.heard);
    }

    // Only the first touch counts: a second finger's swipe calls nothing.
    heard.clear();
    // The first finger stays down and still while the second moves 200 to the right and lifts,
    // enough for a swipe had it been the first.
    Input::BeginTouch(0, {400, 100});
    StepFrame();
    Input::BeginTouch(1, {100, 300});
    StepFrame();
    Input::MoveTouch(1, {300, 300});
    StepFrame();
    Input::EndTouch(1);
    StepFrame();
    StepFrame();
    EXPECT_EQ(heard, "");
    // The stored start is still that of the first finger, so the second touch did not overwrite
    // it.
    EXPECT_EQ(slip->firstPoint, (engine::Vector3{400, 100, 0}));
}

}  // namespace
