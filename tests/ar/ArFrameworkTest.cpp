// The simulated AR framework: raycasts through the main camera against plane outlines, the
// tracker's planes and detection mode, and the availability check on the frame clock.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Object.h"
#include "platform/core/Time.h"
#include "platform/middleware/ar/ArPlane.h"
#include "tests/ar/ArSceneFixture.h"

namespace {

using middleware::ar::ArPlane;
using middleware::ar::ArRaycastHit;
using middleware::ar::ArSession;
using middleware::ar::PlaneDetectionMode;
using middleware::ar::SessionState;

class ArFrameworkTest : public ar_testing::ArSceneTest {};

TEST_F(ArFrameworkTest, ARayHitsTheTrackedPlanesInsideTheirOutlinesNearestFirst) {
    std::vector<ArRaycastHit> hits;
    ASSERT_TRUE(raycaster->Raycast(ScreenOf({0.3f, 0, 0.2f}), hits));
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_NEAR(hits[0].pose.position.x, 0.3f, 1e-4f);
    EXPECT_NEAR(hits[0].pose.position.y, 0.0f, 1e-4f);
    EXPECT_NEAR(hits[0].pose.position.z, 0.2f, 1e-4f);
    // Measured from the near plane, where the ray starts.
    const float fromNear = 1.0f - camera->nearClipPlane() / kHeight;
    EXPECT_NEAR(hits[0].distance, std::sqrt(kHeight * kHeight + 0.13f) * fromNear, 1e-4f);
    EXPECT_EQ(hits[0].trackable.get(), plane);

    // Outside the outline: no hit, and the caller's list is emptied.
    EXPECT_FALSE(raycaster->Raycast(ScreenOf({0.8f, 0, 0}), hits));
    EXPECT_TRUE(hits.empty());

    // A raised, turned plane above the first: it comes first, with its own rotation.
    const engine::Quaternion turned = engine::Quaternion::Euler(0, 30, 0);
    ArPlane* upper = tracker->AddPlane({0, 0.5f, 0}, turned, Square(0.2f));
    ASSERT_TRUE(raycaster->Raycast(ScreenOf({0, 0, 0}), hits));
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].trackable.get(), upper);
    EXPECT_TRUE(hits[0].pose.rotation == turned);
    EXPECT_NEAR(hits[0].distance, 1.0f - camera->nearClipPlane(), 1e-4f);
    EXPECT_EQ(hits[1].trackable.get(), plane);

    // The turned square's corner region: inside the axis square of the same size, outside it.
    // (0.19, 0.19) in world lies at a radius of 0.27, past the turned square's edge along 45-30.
    EXPECT_TRUE(raycaster->Raycast(ScreenOf({0.19f, 0.5f, 0.19f}), hits));
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].trackable.get(), plane);

    // Hidden planes are still tracked and hit; without a main camera nothing is hit.
    upper->sceneObject()->SetActive(false);
    EXPECT_TRUE(raycaster->Raycast(ScreenOf({0, 0, 0}), hits));
    EXPECT_EQ(hits.size(), 2u);
    camera->set_enabled(false);
    EXPECT_FALSE(raycaster->Raycast(ScreenOf({0, 0, 0}), hits));
}

TEST_F(ArFrameworkTest, OutlinesFollowTheEvenOddRule) {
    ArPlane* shape = tracker->AddPlane({}, engine::Quaternion::identity, {});
    // An L: the square (0..2, 0..2) without its upper right quarter.
    shape->set_outline({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
    struct Case {
        engine::Vector2 point;
        bool inside;
    };
    for (const Case& c : std::vector<Case>{{{0.5f, 0.5f}, true},
                                           {{1.5f, 0.5f}, true},
                                           {{0.5f, 1.5f}, true},
                                           {{1.5f, 1.5f}, false},
                                           {{2.5f, 0.5f}, false},
                                           {{-0.1f, 1.0f}, false}}) {
        EXPECT_EQ(shape->Contains(c.point), c.inside) << c.point.x << ", " << c.point.y;
    }
    shape->set_outline({{0, 0}, {1, 1}});
    EXPECT_FALSE(shape->Contains({0.5f, 0.5f}));
}

TEST_F(ArFrameworkTest, PlanesAreShownChildrenOfTheTrackerUntilRemoved) {
    EXPECT_EQ(tracker->requestedDetectionMode(), PlaneDetectionMode::Horizontal);
    plane->sceneObject()->SetActive(false);
    ArPlane* second = tracker->AddPlane({1, 0, 0}, engine::Quaternion::identity, Square(0.5f));
    EXPECT_TRUE(second->sceneObject()->activeSelf());
    EXPECT_EQ(second->sceneObject()->parent(), origin.get());
    EXPECT_EQ(tracker->trackablesCount(), 2);

    const engine::Handle<ArPlane> removed = engine::HandleOf(plane);
    tracker->RemovePlane(plane);
    EXPECT_EQ(tracker->trackables(), std::vector<ArPlane*>{second});
    EXPECT_FALSE(removed.alive());
    tracker->RemovePlane(plane);  // no longer tracked: nothing happens

    // A plane whose object someone else destroyed is no longer tracked either.
    engine::Object::DestroyImmediate(second->sceneObject());
    EXPECT_EQ(tracker->trackablesCount(), 0);
}

TEST_F(ArFrameworkTest, TheAvailabilityCheckCompletesAfterItsFrames) {
    EXPECT_EQ(ArSession::state(), SessionState::None);
    ArSession::SetAvailability(SessionState::Ready, 2);
    StepFrame();
    (void)ArSession::CheckAvailability();
    EXPECT_EQ(ArSession::state(), SessionState::CheckingAvailability);
    StepFrame();
    EXPECT_EQ(ArSession::state(), SessionState::CheckingAvailability);
    StepFrame();
    EXPECT_EQ(ArSession::state(), SessionState::Ready);
    // A settled state is not checked again.
    (void)ArSession::CheckAvailability();
    EXPECT_EQ(ArSession::state(), SessionState::Ready);

    ArSession::SetState(SessionState::SessionTracking);
    EXPECT_EQ(static_cast<int>(ArSession::state()), 7);
    session->Reset();
    session->Reset();
    EXPECT_EQ(session->resetCount(), 2);
}

}  // namespace
