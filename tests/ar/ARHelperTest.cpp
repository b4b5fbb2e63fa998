// Plane placement on the simulated framework, driven by injected touches on the virtual clock:
// the long press, the first-placement distance, turning and dragging, the per-frame reports,
// detection modes and plane display, reset and pause, and a scene that lacks what it needs.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/sdk/ar/ARHelper.h"
#include "host/sdk/ar/ARTexts.h"
#include "platform/core/Errors.h"
#include "platform/core/Object.h"
#include "tests/ar/ArSceneFixture.h"

namespace {

using engine::Input;
using engine::Vector2;
using engine::Vector3;
using middleware::ar::PlaneDetectionMode;

// 0 for equal angles in degrees, whatever turns apart.
float AngleGap(float a, float b) {
    // For 359.9 and 0.1 the difference is 359.8, and the shorter way round gives 0.2. Comparing
    // the raw angles would fail near the wrap from 360 to 0.
    const float d = std::fmod(std::fabs(a - b), 360.0f);
    return std::min(d, 360.0f - d);
}

// Adds a helper to the simulated scene of the base fixture and records what its callbacks report,
// so tests can check both how often they fire and with which values.
class ARHelperTest : public ar_testing::ArSceneTest {
protected:
    void SetUp() override {
        ArSceneTest::SetUp();
        host = engine::SceneObject::Create("ARHost");
        helper = host->AddComponent<ARHelper>();
        helper->tplObject = engine::HandleOf(tpl.get());
        helper->planeCountCB = callbacks::System_Action_int_bool::FromFunctor(
            [this](int count, bool placed) { counts.emplace_back(count, placed); });
        helper->distanceCB = callbacks::System_Action_float::FromFunctor(
            [this](float d) { distances.push_back(d); });
        helper->insObjectFailCB = callbacks::System_Action::FromFunctor([this] { ++fails; });
        helper->insObjectSuccCB = callbacks::System_Action::FromFunctor([this] { ++successes; });
        // Init comes last, once the template and all four callbacks are in place. No frame is
        // stepped here, so the records are still empty when a test begins.
        helper->Init();
    }

    // Holds finger 0 at `at` for `frames` frames after the one in which it goes down.
    void Hold(Vector2 at, int frames, float seconds = 0.125f) {
        // The frame in which the finger goes down does not count towards the hold. The default
        // step of 0.125 s is exact in binary, so 4 further frames add up to exactly 0.5 s, the
        // default long press, with no rounding.
        Input::BeginTouch(0, at);
        StepFrame(seconds);
        StepFrames(frames, seconds);
    }
    void Release() {
        Input::EndTouch(0);
        StepFrame();
    }
    // A copy placed by a long press at the world point, the finger lifted again.
    engine::SceneObject* Place(const Vector3& world) {
        // Gives null when the press placed nothing, which is why the tests assert on the result
        // before they use it.
        Hold(ScreenOf(world), 4);
        Release();
        return helper->insObject.get();
    }

    std::shared_ptr<engine::SceneObject> host;
    ARHelper* helper = nullptr;
    std::vector<std::pair<int, bool>> counts;
    std::vector<float> distances;
    int fails = 0;
    int successes = 0;
};

TEST_F(ARHelperTest, ALongPressPlacesOnceTheFingerHasRestedLongEnoughInPlace) {
    // The timings and distances in the other tests rest on these two defaults.
    EXPECT_FLOAT_EQ(ARHelper().longPressTimeDef, 0.5f);
    EXPECT_FLOAT_EQ(ARHelper().minDisDef, 0.3f);
    const Vector3 spot{0.4f, 0.0f, 0.1f};

    // Too short by one frame. The next hold lasts 0.375 s, and if the released press still
    // counted, the sum of 0.775 s would already have placed a copy.
    Hold(ScreenOf(spot), 4, 0.1f);  // 0.4 s
    EXPECT_FALSE(helper->IsHaveInsObject());
    Release();

    Hold(ScreenOf(spot), 3);  // 0.375 s
    EXPECT_FALSE(helper->IsHaveInsObject());
    StepFrame();  // 0.5 s
    ASSERT_TRUE(helper->IsHaveInsObject());
    engine::SceneObject* copy = helper->insObject.get();
    EXPECT_TRUE(copy->activeSelf());
    EXPECT_NE(copy, tpl.get());
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(fails, 0);
    EXPECT_NEAR(Vector3::Distance(copy->transform()->position(), spot), 0.0f, 1e-4f);
    EXPECT_TRUE(copy->transform()->rotation() == plane->transform()->rotation());
    EXPECT_EQ(helper->curARPlane.get(), plane);
}

TEST_F(ARHelperTest, AFingerThatDriftedPastTwoPixelsDoesNotPlace) {
    struct Case {
        float drift;
        bool places;
    };
    // A drift of exactly 2 pixels is still a press in place. That case also shows that twelve
    // frames are long enough, so the second one fails because of the drift and not the time.
    for (const Case c : {Case{2.0f, true}, Case{3.0f, false}}) {
        SCOPED_TRACE(c.drift);
        const Vector2 start = ScreenOf({0.4f, 0, 0});
        Input::BeginTouch(0, start);
        StepFrame();
        Input::MoveTouch(0, {start.x + c.drift, start.y});
        StepFrames(12);
        EXPECT_EQ(helper->IsHaveInsObject(), c.places);
        Release();
        // Removes the copy of the first case; otherwise IsHaveInsObject would still be true in the
        // second.
        helper->ResetAll();
    }
}

TEST_F(ARHelperTest, TheMouseAloneNeverPlacesOrTurns) {
    engine::SceneObject* copy = Place({0.4f, 0, 0});
    ASSERT_NE(copy, nullptr);
    const Vector3 at = copy->transform()->position();
    // A finger at this screen point turns the copy, as a later test shows, so a mouse treated as a
    // touch would be noticed here.
    Input::SetMousePosition({20, 20, 0});
    Input::PressMouseButton(0);
    StepFrames(6);
    Input::SetMousePosition({400, 300, 0});
    StepFrames(6);
    Input::ReleaseMouseButton(0);
    StepFrame();
    EXPECT_TRUE(copy->transform()->position() == at);
    EXPECT_NEAR(copy->transform()->eulerAngles().y, 0.0f, 1e-3f);

    // The second half tries the long press: with no copy in the scene, a held mouse button must
    // not place one. The single success counted is the touch placement at the top.
    helper->ResetAll();
    Input::PressMouseButton(0);
    StepFrames(8);
    EXPECT_FALSE(helper->IsHaveInsObject());
    EXPECT_EQ(successes, 1);
}

TEST_F(ARHelperTest, AFirstPlacementTooCloseToTheCameraInThePlaneIsRefused) {
    // The point is 0.25 from the camera's foot point, below the default limit of 0.3, while the
    // 0.35 used next is above it. The hold is long enough, so the distance alone causes the
    // refusal.
    Hold(ScreenOf({0.25f, 0, 0}), 4);
    EXPECT_EQ(fails, 1);
    EXPECT_FALSE(helper->IsHaveInsObject());
    Release();

    engine::SceneObject* copy = Place({0.35f, 0, 0});
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(successes, 1);
    // Dragged to 0.3 to the side of the camera's foot point: the height does not count.
    Input::BeginTouch(0, ScreenOf({0.35f, 0, 0}));
    StepFrame();
    Input::MoveTouch(0, ScreenOf({0.3f, 0, 0}));
    StepFrame();
    // Drops the reports up to and including the frame of the move, so the next frame leaves
    // exactly one.
    distances.clear();
    StepFrame();
    ASSERT_EQ(distances.size(), 1u);
    EXPECT_NEAR(distances[0], 0.3f, 1e-4f);
}

TEST_F(ARHelperTest, APressOnEmptySpaceTurnsTheCopyAboutTheVerticalAxisOnly) {
    engine::SceneObject* copy = Place({0.4f, 0, 0});
    ASSERT_NE(copy, nullptr);
    // The start is tilted on purpose. Moving the finger 20 pixels takes the vertical angle from
    // 350 to 370, which is 10, and the tilts of 10 and 5 must come out as 0, so the turn leaves
    // only the vertical angle.
    copy->transform()->set_rotation(engine::Quaternion::Euler(10, 350, 5));
    const Vector3 at = copy->transform()->position();
    const Vector2 empty{20, 20};
    Input::BeginTouch(0, empty);
    StepFrame();
    // The press alone selects turning, before the finger has moved.
    EXPECT_TRUE(helper->isRotating);
    Input::MoveTouch(0, {empty.x + 20, empty.y});
    StepFrame();
    const Vector3 angles = copy->transform()->eulerAngles();
    EXPECT_LT(AngleGap(angles.y, 10), 1e-3f);
    EXPECT_LT(AngleGap(angles.x, 0), 1e-3f);
    EXPECT_LT(AngleGap(angles.z, 0), 1e-3f);
    EXPECT_TRUE(copy->transform()->position() == at);
    Release();
    EXPECT_FALSE(helper->isRotating);
    EXPECT_FALSE(helper->isPressed);
}

TEST_F(ARHelperTest, APressOnTheCopyOrOnAPlaneDragsItButAChildsColliderTurnsIt) {
    // The collider reaches past the plane's edge, so a press there is on the copy alone.
    auto* box = tpl->GetComponent<engine::BoxCollider>();
    // Changed on the template before Place, because the copy gets its collider from there.
    box->set_center({0.4f, 0, 0});
    engine::SceneObject* copy = Place({0.4f, 0, 0});
    ASSERT_NE(copy, nullptr);
    const engine::Quaternion turn = engine::Quaternion::Euler(0, 40, 0);
    copy->transform()->set_rotation(turn);
    // Turned by 40 degrees, the local offset of 0.4 adds about 0.31 to x, so the point lies near x
    // = 0.71. The assertion below makes sure that this is beyond the plane's edge.
    const Vector3 onBox = copy->transform()->TransformPoint({0.4f, 0.1f, 0});
    ASSERT_GT(onBox.x, kHalf);

    Input::BeginTouch(0, ScreenOf(onBox));  // on the collider, off the plane
    StepFrame();
    EXPECT_FALSE(helper->isRotating);
    Input::MoveTouch(0, ScreenOf({-0.2f, 0, 0.3f}));
    StepFrame();
    // The copy's origin goes to the point under the finger: the offset between the grabbed spot
    // and the origin is not kept.
    EXPECT_NEAR(Vector3::Distance(copy->transform()->position(), {-0.2f, 0, 0.3f}), 0, 1e-4f);
    EXPECT_TRUE(copy->transform()->rotation() == turn);
    Release();

    Input::BeginTouch(0, ScreenOf({0.1f, 0, -0.4f}));  // on the plane: the copy jumps there
    StepFrame();
    EXPECT_FALSE(helper->isRotating);
    EXPECT_NEAR(Vector3::Distance(copy->transform()->position(), {0.1f, 0, -0.4f}), 0, 1e-4f);
    Release();

    // The same collider on a child of the template's root does not count as the copy.
    helper->ResetAll();
    // With the root's collider centered again, only the child reaches out to the point pressed
    // below.
    box->set_center({});
    auto child = engine::SceneObject::Create("Handle");
    child->transform()->SetParent(tpl->transform(), false);
    child->transform()->set_localPosition({0.4f, 0, 0});
    child->AddComponent<engine::BoxCollider>()->set_size({0.2f, 0.2f, 0.2f});
    copy = Place({0.4f, 0, 0});
    ASSERT_NE(copy, nullptr);
    // The copy stands at x = 0.4 and the child 0.4 further, which gives 0.8; half the child's
    // height of 0.2 puts its top at 0.1.
    Input::BeginTouch(0, ScreenOf({0.8f, 0.1f, 0}));
    StepFrame();
    EXPECT_TRUE(helper->isRotating);
}

TEST_F(ARHelperTest, PlaneCountsEveryFrameAndDistancesOnlyWhilePlaced) {
    StepFrames(2);
    EXPECT_EQ(counts, (std::vector<std::pair<int, bool>>{{1, false}, {1, false}}));
    EXPECT_TRUE(distances.empty());
    tracker->AddPlane({0, 0, 3}, engine::Quaternion::identity, Square(1));
    // Its distance from the camera's foot point is the root of 0.16 + 0.09, which is the 0.5
    // expected at the end.
    Place({0.4f, 0, 0.3f});
    // Only the counts are cleared. The distances keep the entry from the release frame, so they
    // number one more than the counts.
    counts.clear();
    StepFrames(3);
    EXPECT_EQ(counts, (std::vector<std::pair<int, bool>>(3, {2, true})));
    ASSERT_EQ(distances.size(), 4u);  // from the frame after the placement: release, then 3
    EXPECT_NEAR(distances.back(), 0.5f, 1e-4f);
}

TEST_F(ARHelperTest, PlaneDisplayAndDetectionModes) {
    auto second = tracker->AddPlane({0, 0, 3}, engine::Quaternion::identity, Square(1));
    helper->ShowAllPlane(false);
    EXPECT_FALSE(plane->sceneObject()->activeSelf());
    EXPECT_FALSE(second->sceneObject()->activeSelf());
    // Hiding applies to the planes present at the call; one found afterwards shows up as usual.
    auto later = tracker->AddPlane({0, 0, -3}, engine::Quaternion::identity, Square(1));
    EXPECT_TRUE(later->sceneObject()->activeSelf());
    helper->ShowAllPlane(true);
    EXPECT_TRUE(plane->sceneObject()->activeSelf());

    struct Case {
        void (*call)(ARHelper&);
        const char* line;
        PlaneDetectionMode mode;
    };
    for (const Case& c : {Case{[](ARHelper& h) { h.StopPlaneCheck(); },
                               ar_texts::kPlaneCheckStopped, PlaneDetectionMode::None},
                          Case{[](ARHelper& h) { h.ResumePlaneCheck(); },
                               ar_texts::kPlaneCheckResumed, PlaneDetectionMode::Horizontal},
                          Case{[](ARHelper& h) { h.SetPlaneCheck(2); },
                               ar_texts::kPlaneCheckModeSet, PlaneDetectionMode::Vertical}}) {
        // Each call must log exactly one line, so the lines of the previous case have to go first.
        logLines.clear();
        c.call(*helper);
        ASSERT_EQ(logLines.size(), 1u);
        EXPECT_NE(logLines[0].find(c.line), std::string::npos) << logLines[0];
        EXPECT_EQ(tracker->requestedDetectionMode(), c.mode);
    }
    // The loop above compares the log with the constants, so it would not notice a change to them.
    // These two lines pin the text itself.
    EXPECT_STREQ(ar_texts::kPlaneCheckStopped, "AR_____________停止平面检测");
    EXPECT_STREQ(ar_texts::kPaused, "AR____________暂停");
}

TEST_F(ARHelperTest, ResetAllRemovesTheCopyAtOnceAndTheNextLongPressPlacesAnother) {
    // A handle can still be asked whether its object is alive after the object is destroyed, which
    // a plain pointer cannot.
    const engine::Handle<engine::SceneObject> first = engine::HandleOf(Place({0.4f, 0, 0}));
    ASSERT_TRUE(first.alive());
    // The reset happens with the finger down, so the cleared press state must come from ResetAll
    // and not from a release.
    Input::BeginTouch(0, ScreenOf({0.4f, 0, 0}));
    StepFrame();
    ASSERT_TRUE(helper->isPressed);
    helper->ResetAll();
    // No frame is stepped after ResetAll, so the copy has to be gone as soon as the call returns.
    EXPECT_FALSE(first.alive());
    EXPECT_FALSE(helper->IsHaveInsObject());
    EXPECT_FALSE(helper->isPressed);
    EXPECT_EQ(helper->startPressTime, 0.0f);
    EXPECT_FALSE(helper->curARPlane.alive());
    EXPECT_EQ(session->resetCount(), 1);
    Release();

    engine::SceneObject* second = Place({0.0f, 0, 0.45f});
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first.raw());
    EXPECT_EQ(successes, 2);
}

TEST_F(ARHelperTest, DestroyPausesTheFrameWorkAndInitResumesIt) {
    engine::SceneObject* copy = Place({0.4f, 0, 0});
    ASSERT_NE(copy, nullptr);
    logLines.clear();
    // This is the helper's own method and not the removal of its object: the helper stays usable
    // and the copy stays in the scene.
    helper->Destroy();
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("AR____________暂停"), std::string::npos);
    counts.clear();
    // On a working helper this press on the plane would move the copy, so its unchanged position
    // below shows that input is ignored too.
    Input::BeginTouch(0, ScreenOf({-0.3f, 0, 0.3f}));
    StepFrames(3);
    EXPECT_TRUE(counts.empty());
    EXPECT_TRUE(helper->IsHaveInsObject());
    EXPECT_NEAR(Vector3::Distance(copy->transform()->position(), {0.4f, 0, 0}), 0, 1e-4f);
    Release();

    helper->Init();
    StepFrame();
    // One report for one frame, with the placed flag still true because the copy outlived the
    // pause.
    EXPECT_EQ(counts, (std::vector<std::pair<int, bool>>{{1, true}}));
}

TEST_F(ARHelperTest, AMissingSessionIsLoggedAndTheFrameWorkWaits) {
    engine::Object::DestroyImmediate(sessionObject.get());
    errors.clear();
    helper->Init();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("AR/AR Session"), std::string::npos) << errors[0];
    // Five frames at a valid spot and then a move to empty space would place or turn a copy if the
    // frame work ran.
    Input::BeginTouch(0, ScreenOf({0.4f, 0, 0}));
    StepFrames(5);
    Input::MoveTouch(0, {20, 20});
    StepFrames(4);
    Release();
    EXPECT_TRUE(counts.empty());
    EXPECT_FALSE(helper->IsHaveInsObject());
    // Both calls have to work without a session; the detection mode still reaches the tracker.
    helper->ResetAll();
    helper->StopPlaneCheck();
    EXPECT_EQ(tracker->requestedDetectionMode(), PlaneDetectionMode::None);

    // A missing component on a found object is named too.
    engine::Object::DestroyImmediate(raycaster);
    errors.clear();
    helper->Init();
    // One error for the session, which is still absent, and one for the raycaster.
    EXPECT_EQ(errors.size(), 2u);
}

TEST_F(ARHelperTest, APlaneRemovedAfterThePlacementStopsTheDistance) {
    engine::SceneObject* copy = Place({0.4f, 0, 0});
    ASSERT_NE(copy, nullptr);
    // This is the plane the distance was measured on. With no other plane in the scene, the
    // touches below hit nothing that could replace it.
    tracker->RemovePlane(plane);
    distances.clear();
    Input::BeginTouch(0, ScreenOf({0.4f, 0, 0}));
    StepFrames(3);
    Input::MoveTouch(0, ScreenOf({0.1f, 0, 0}));
    StepFrames(2);
    Release();
    EXPECT_TRUE(distances.empty());
    EXPECT_TRUE(helper->IsHaveInsObject());
    // A new plane's hit picks the measuring plane again.
    tracker->AddPlane({0, 0, 0}, engine::Quaternion::identity, Square(kHalf));
    Input::BeginTouch(0, ScreenOf({0.2f, 0, 0}));
    StepFrame();
    Release();
    EXPECT_FALSE(distances.empty());
    // The press also moves the copy to 0.2. That is under the limit of 0.3 but accepted, since the
    // limit holds for a first placement only.
    EXPECT_NEAR(distances.back(), 0.2f, 1e-4f);
}

TEST_F(ARHelperTest, WithoutATemplateNothingIsPlaced) {
    // Covers a handle that was never set and one whose object has died. The destroying case must
    // come second, because it uses up the fixture's template.
    for (const bool destroyed : {false, true}) {
        SCOPED_TRACE(destroyed);
        if (destroyed) {
            helper->tplObject = engine::HandleOf(tpl.get());
            engine::Object::DestroyImmediate(tpl.get());
        } else {
            helper->tplObject = {};
        }
        // Cleared after the template is destroyed, so the first error recorded comes from the
        // press.
        errors.clear();
        Hold(ScreenOf({0.4f, 0, 0}), 4);
        Release();
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors[0].find(ar_texts::kNoTemplate), std::string::npos);
        EXPECT_FALSE(helper->IsHaveInsObject());
        EXPECT_EQ(successes, 0);
    }
}

TEST_F(ARHelperTest, SceneFieldsSetTheTemplateAndTheLimits) {
    // Loading needs no scene object around the helper, so plain local instances do.
    ARHelper loaded;
    loaded.LoadFields({{"tplObject", {{"instanceID", tpl->GetInstanceID()}}},
                       {"longPressTimeDef", 0.25},
                       {"minDisDef", 0.5}});
    EXPECT_EQ(loaded.tplObject.get(), tpl.get());
    EXPECT_FLOAT_EQ(loaded.longPressTimeDef, 0.25f);
    EXPECT_FLOAT_EQ(loaded.minDisDef, 0.5f);
    ARHelper copy;
    // A round trip: what SaveFields writes must be accepted by LoadFields and restore the same
    // values.
    copy.LoadFields(loaded.SaveFields());
    EXPECT_EQ(copy.tplObject.get(), tpl.get());
    EXPECT_FLOAT_EQ(copy.longPressTimeDef, 0.25f);

    // In order: text for a number, a number beyond the range of float (about 3.4e38), a number
    // where an object reference belongs, and an array in place of the object.
    for (const nlohmann::json& bad :
         {nlohmann::json{{"longPressTimeDef", "long"}}, nlohmann::json{{"minDisDef", 1e300}},
          nlohmann::json{{"tplObject", 3}}, nlohmann::json::array()}) {
        EXPECT_THROW(copy.LoadFields(bad), engine::ArgumentError) << bad.dump();
    }
    // The limit loaded earlier survives the rejected 1e300.
    EXPECT_FLOAT_EQ(copy.minDisDef, 0.5f);
}

}  // namespace
