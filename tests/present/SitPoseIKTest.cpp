// Seated pose IK: the root pulled onto the seat, the feet pinned through the animator's goals
// and blended in and out by smooth damping, and the ground-following placement.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "host/present/sitpose/SitPoseIK.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Mathf.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/render/Animator.h"
#include "tests/core/EngineFixture.h"

namespace {

using engine::IKGoal;
using engine::Vector3;

class SitPoseIKTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        hero = engine::SceneObject::Create("hero");
        leftFoot = engine::SceneObject::Create("LeftFoot");
        rightFoot = engine::SceneObject::Create("RightFoot");
        leftFoot->transform()->SetParent(hero->transform(), false);
        rightFoot->transform()->SetParent(hero->transform(), false);
        leftFoot->transform()->set_localPosition(Vector3(-0.2f, 0.1f, 0));
        rightFoot->transform()->set_localPosition(Vector3(0.2f, 0.1f, 0));
        animator = hero->AddComponent<engine::Animator>();
        animator->SetBoneTransform(5, leftFoot->transform());
        animator->SetBoneTransform(6, rightFoot->transform());
        ik = hero->AddComponent<SitPoseIK>();
        seat = engine::SceneObject::Create("seat");
        leftTarget = engine::SceneObject::Create("leftTarget");
        rightTarget = engine::SceneObject::Create("rightTarget");
        seat->transform()->set_position(Vector3(1, 0.5f, 2));
        leftTarget->transform()->set_position(Vector3(0.8f, 0, 2.4f));
        rightTarget->transform()->set_position(Vector3(1.2f, 0, 2.4f));
    }

    std::shared_ptr<engine::SceneObject> hero, leftFoot, rightFoot, seat, leftTarget, rightTarget;
    engine::Animator* animator = nullptr;
    SitPoseIK* ik = nullptr;
};

TEST_F(SitPoseIKTest, AnUndampedSeatTakesTheRootInOnePassAndADampedOneEasesIt) {
    ik->BodyBindTarget = engine::HandleOf(seat->transform());
    ik->bodyOffset = Vector3(0, 0.1f, 0);
    ik->bodyDampTime = 0.00005f;
    engine::FrameLoop::Step(0.1f);
    EXPECT_EQ(hero->transform()->position(), Vector3(1, 0.6f, 2));

    hero->transform()->set_position(Vector3::zero);
    ik->bodyDampTime = 1;
    engine::FrameLoop::Step(0.1f);
    const float k = 1.0f - std::exp(-4.60517f * 0.1f);
    EXPECT_EQ(hero->transform()->position(), Vector3(1, 0.6f, 2) * k);

    // Off: the pull stops at once.
    ik->enableIk = false;
    const Vector3 held = hero->transform()->position();
    engine::FrameLoop::Step(0.1f);
    EXPECT_EQ(hero->transform()->position(), held);
}

TEST_F(SitPoseIKTest, FeetArePinnedOnlyWithBothTargets) {
    ik->LeftFootBindTarget = engine::HandleOf(leftTarget->transform());
    engine::FrameLoop::Step(0.1f);
    EXPECT_EQ(animator->ikWritesInLastPass(), 0);
    EXPECT_EQ(ik->_footBlendValue, 0.0f);

    ik->RightFootBindTarget = engine::HandleOf(rightTarget->transform());
    engine::FrameLoop::Step(0.1f);
    EXPECT_EQ(animator->ikWritesInLastPass(), 4);
    EXPECT_EQ(animator->GetIKPosition(IKGoal::LeftFoot), Vector3(0.8f, 0, 2.4f));
    EXPECT_EQ(animator->GetIKPosition(IKGoal::RightFoot), Vector3(1.2f, 0, 2.4f));
    EXPECT_GT(ik->_footBlendValue, 0.0f);
    EXPECT_EQ(animator->GetIKPositionWeight(IKGoal::LeftFoot), ik->_footBlendValue);
    EXPECT_EQ(animator->GetIKPositionWeight(IKGoal::RightFoot), ik->_footBlendValue);
    EXPECT_EQ(animator->GetIKRotationWeight(IKGoal::LeftFoot), 0.0f);  // rotations not set
}

TEST_F(SitPoseIKTest, SwitchingOffLetsTheBlendFallByTheSmoothDampThenStopsWriting) {
    ik->LeftFootBindTarget = engine::HandleOf(leftTarget->transform());
    ik->RightFootBindTarget = engine::HandleOf(rightTarget->transform());
    // Frames of 0.25 s: the smoothing then reaches 0 exactly (at 0.1 s it would settle on the
    // smallest float above 0 and keep writing the goals at that weight).
    float value = 0.0f;
    float velocity = 0.0f;
    for (int i = 0; i < 10; ++i) {
        engine::FrameLoop::Step(0.25f);
        value =
            engine::Mathf::SmoothDamp(value, 1.0f, velocity, 0.5f, engine::Mathf::Infinity, 0.25f);
        EXPECT_EQ(ik->_footBlendValue, value) << i;
    }
    ik->enableIk = false;
    int frames = 0;
    while (value > 0.0f && frames < 1000) {
        engine::FrameLoop::Step(0.25f);
        value =
            engine::Mathf::SmoothDamp(value, 0.0f, velocity, 0.5f, engine::Mathf::Infinity, 0.25f);
        ASSERT_EQ(ik->_footBlendValue, value) << frames;
        EXPECT_EQ(animator->ikWritesInLastPass(), 4);
        ++frames;
    }
    ASSERT_LE(value, 0.0f);
    engine::FrameLoop::Step(0.25f);
    EXPECT_EQ(animator->ikWritesInLastPass(), 0);
}

TEST_F(SitPoseIKTest, GroundVariantFollowsTheGroundAndBlendsOutWithoutIt) {
    engine::FrameLoop::Step(0.1f);  // started: the animator is found
    ik->useFootIKRotation = true;
    ik->environmentLayer = 1;  // the default layer
    ik->footOffset = Vector3(0, 0.05f, 0);

    // No ground under either foot: the feet blend out although IK is on, and each goal keeps
    // the animator's own position.
    ik->_footBlendValue = 1.0f;
    ik->MoveFleet();
    EXPECT_LT(ik->_footBlendValue, 1.0f);
    EXPECT_EQ(ik->_leftFootIkPosition, Vector3::zero);
    EXPECT_EQ(animator->GetIKPositionWeight(IKGoal::LeftFoot), ik->_footBlendValue);
    EXPECT_EQ(animator->GetIKPosition(IKGoal::LeftFoot), Vector3(-0.2f, 0.1f, 0));

    // A floor under both: the ray from 1.2 above the root hits its top at -0.5.
    auto floor = engine::SceneObject::Create("floor");
    floor->transform()->set_position(Vector3(0, -1, 0));
    floor->AddComponent<engine::BoxCollider>();
    ik->_footBlendValue = 0.5f;
    ik->_footBlendDampValue = 0.0f;
    const float before = ik->_footBlendValue;
    ik->MoveFleet();
    EXPECT_GT(ik->_footBlendValue, before);
    EXPECT_EQ(ik->_rightFootIkPosition, Vector3(0.2f, -0.45f, 0));
    EXPECT_EQ(animator->GetIKPosition(IKGoal::RightFoot), Vector3(0.2f, -0.45f, 0));
    EXPECT_EQ(animator->GetIKRotation(IKGoal::RightFoot), engine::Quaternion::identity);

    // Off and blended out: nothing is touched.
    ik->enableIk = false;
    ik->_footBlendValue = 0.0f;
    ik->_rightFootIkPosition = Vector3::zero;
    ik->MoveFleet();
    EXPECT_EQ(ik->_rightFootIkPosition, Vector3::zero);
}

}  // namespace
