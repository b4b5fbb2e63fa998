// Bullet rotation: the turn and the product against glm, the cases along the view axis and the
// world right and left, one pass per frame for the last velocity, disabled and early bullets,
// a second manager, and a manager without a main camera.
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>
#include <random>

#include "PresentFixture.h"
#include "host/present/bullets/BulletRotationMgr.h"
#include "platform/core/Quaternion.h"

namespace {

using engine::Quaternion;
using engine::Vector3;

glm::quat ToGlm(const Quaternion& q) {
    return glm::quat(q.w, q.x, q.y, q.z);
}

// The same rotation (q and -q are one rotation).
void ExpectSameRotation(const Quaternion& actual, const glm::quat& expected, float tolerance) {
    const float dot = std::fabs(glm::dot(ToGlm(actual), glm::normalize(expected)));
    EXPECT_NEAR(dot, 1.0f, tolerance) << actual.x << " " << actual.y << " " << actual.z << " "
                                      << actual.w;
}

class BulletRotationTest : public PresentFixture {
protected:
    // The main camera's object, turned as given, and the manager on an entry object.
    BulletRotationMgr* StartWithCamera(const Quaternion& cameraTurn) {
        camera = Make("MainCamera");
        camera->transform()->set_rotation(cameraTurn);
        return Make("GameMain")->AddComponent<BulletRotationMgr>();
    }

    BulletRotation* Bullet() { return Make("bullet")->AddComponent<BulletRotation>(); }

    engine::SceneObject* camera = nullptr;
};

TEST_F(BulletRotationTest, TurnAndProductMatchGlmForRandomDirectionsAndCameras) {
    std::mt19937 random(56);
    std::uniform_real_distribution<float> part(-1.0f, 1.0f);
    std::uniform_real_distribution<float> angle(-180.0f, 180.0f);
    for (int round = 0; round < 200; ++round) {
        const Quaternion cameraTurn = Quaternion::Euler(angle(random), angle(random), angle(random));
        const Vector3 forward = cameraTurn * Vector3::forward;
        const Vector3 speed(part(random) * 10, part(random) * 10, part(random) * 10);

        // The direction in the view plane and the shortest turn from world right onto it.
        const glm::vec3 f(forward.x, forward.y, forward.z);
        const glm::vec3 v(speed.x, speed.y, speed.z);
        const glm::vec3 p = v - f * glm::dot(v, f);
        if (glm::length(p) < 1e-3f || glm::dot(glm::normalize(p), glm::vec3(1, 0, 0)) < -0.99f) {
            continue;  // the closed form's own cases are tested below
        }
        const glm::vec3 d = glm::normalize(p);
        const glm::quat turn = glm::rotation(glm::vec3(1, 0, 0), d);
        const Quaternion q = BulletRotationMgr::TurnOf(Vector3(d.x, d.y, d.z), forward);
        ExpectSameRotation(q, turn, 1e-5f);
        ExpectSameRotation(BulletRotationMgr::Product(q, cameraTurn), turn * ToGlm(cameraTurn),
                           1e-5f);
    }
}

TEST_F(BulletRotationTest, ManagerTurnsAFlaggedBulletOnTheNextFrame) {
    const Quaternion cameraTurn = Quaternion::Euler(30, 40, 10);
    StartWithCamera(cameraTurn);
    BulletRotation* bullet = Bullet();
    const Vector3 forward = cameraTurn * Vector3::forward;
    const Vector3 up = cameraTurn * Vector3::up;
    bullet->SetSpeed(up * 3.0f + forward * 2.0f);
    EXPECT_EQ(bullet->transform()->rotation(), Quaternion::identity);
    Frames(1);
    EXPECT_FALSE(bullet->needRefresh);
    // The turn applied after the camera's rotation carries world right onto the camera's up.
    const Quaternion turn =
        bullet->transform()->rotation() * Quaternion::Inverse(cameraTurn);
    EXPECT_NEAR(Vector3::Distance(turn * Vector3::right, up), 0.0f, 1e-5f);
    ExpectSameRotation(bullet->transform()->rotation(),
                       ToGlm(BulletRotationMgr::Product(
                           BulletRotationMgr::TurnOf(up, forward), cameraTurn)),
                       1e-6f);
    EXPECT_NEAR(Vector3::Distance(bullet->speed, up), 0.0f, 1e-5f);
    EXPECT_EQ(bullet->lastSpeed, bullet->speed);
    EXPECT_TRUE(Failures().empty());
}

TEST_F(BulletRotationTest, ViewAxisRightAndLeftGiveTheCameraTurnAndItsHalfTurn) {
    // Pitched only: world right lies in the view plane.
    const Quaternion cameraTurn = Quaternion::Euler(35, 0, 0);
    StartWithCamera(cameraTurn);
    const Vector3 forward = cameraTurn * Vector3::forward;
    BulletRotation* along = Bullet();
    BulletRotation* right = Bullet();
    BulletRotation* left = Bullet();
    along->SetSpeed(forward * 4.0f);
    right->SetSpeed(Vector3(2, 0, 0));
    left->SetSpeed(Vector3(-2, 0, 0));
    Frames(1);

    EXPECT_EQ(along->transform()->rotation(), cameraTurn);
    EXPECT_EQ(along->lastSpeed, Vector3::zero);
    EXPECT_EQ(along->speed, Vector3::zero);
    EXPECT_EQ(right->transform()->rotation(), cameraTurn);
    ExpectSameRotation(left->transform()->rotation(),
                       glm::angleAxis(glm::pi<float>(), glm::vec3(forward.x, forward.y, forward.z)) *
                           ToGlm(cameraTurn),
                       1e-6f);

    // Along the view axis lastSpeed stays zero, so the next velocity turns the bullet again.
    along->SetSpeed(Vector3(1, 0, 0));
    Frames(1);
    EXPECT_EQ(along->transform()->rotation(), cameraTurn);
    EXPECT_EQ(along->lastSpeed, Vector3(1, 0, 0));
}

TEST_F(BulletRotationTest, OnePassUsesTheLastVelocityAndALengthChangeOnlyStoresTheDirection) {
    StartWithCamera(Quaternion::identity);
    BulletRotation* bullet = Bullet();
    bullet->SetSpeed(Vector3(0, 1, 0));
    bullet->SetSpeed(Vector3(-1, 1, 0));
    Frames(1);
    const Quaternion turned = bullet->transform()->rotation();
    ExpectSameRotation(turned, glm::angleAxis(glm::radians(135.0f), glm::vec3(0, 0, 1)), 1e-6f);

    // Nothing new: not processed. A longer velocity of the same direction: no turn written.
    bullet->transform()->set_rotation(Quaternion::identity);
    Frames(1);
    EXPECT_EQ(bullet->transform()->rotation(), Quaternion::identity);
    bullet->SetSpeed(Vector3(-5, 5, 0));
    Frames(1);
    EXPECT_EQ(bullet->transform()->rotation(), Quaternion::identity);
    EXPECT_FALSE(bullet->needRefresh);
    EXPECT_NEAR(bullet->speed.x, -std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(bullet->speed.y, std::sqrt(0.5f), 1e-6f);
}

TEST_F(BulletRotationTest, ADisabledBulletWaitsAndTurnsAfterItsReEnabling) {
    BulletRotationMgr* mgr = StartWithCamera(Quaternion::identity);
    BulletRotation* bullet = Bullet();
    Frames(1);
    bullet->set_enabled(false);
    EXPECT_EQ(mgr->bullets.count(bullet), 0u);
    bullet->SetSpeed(Vector3(0, 1, 0));
    Frames(2);
    EXPECT_TRUE(bullet->needRefresh);
    EXPECT_EQ(bullet->transform()->rotation(), Quaternion::identity);
    bullet->set_enabled(true);
    Frames(1);
    EXPECT_FALSE(bullet->needRefresh);
    ExpectSameRotation(bullet->transform()->rotation(),
                       glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)), 1e-6f);
}

TEST_F(BulletRotationTest, SecondManagerIsIgnoredSilentlyAndEarlyBulletsFail) {
    BulletRotation* early = Bullet();
    ASSERT_EQ(Failures().size(), 1u);  // enabled before any manager: its enabling failed

    BulletRotationMgr* first = StartWithCamera(Quaternion::identity);
    BulletRotationMgr* second = Make("other")->AddComponent<BulletRotationMgr>();
    EXPECT_EQ(BulletRotationMgr::Inst(), first);
    EXPECT_NE(BulletRotationMgr::Inst(), second);
    EXPECT_EQ(Failures().size(), 1u);
    EXPECT_TRUE(first->bullets.empty());

    early->SetSpeed(Vector3(0, 1, 0));
    Frames(1);
    EXPECT_TRUE(early->needRefresh);  // not registered
    early->set_enabled(false);
    early->set_enabled(true);
    EXPECT_EQ(first->bullets.count(early), 1u);
    Frames(1);
    EXPECT_FALSE(early->needRefresh);
    EXPECT_TRUE(second->bullets.empty());
}

TEST_F(BulletRotationTest, WithoutMainCameraTheManagerLogsItsStartAndTurnsNothing) {
    auto* mgr = Make("GameMain")->AddComponent<BulletRotationMgr>();
    BulletRotation* bullet = Bullet();
    bullet->SetSpeed(Vector3(0, 1, 0));
    Frames(2);
    const std::vector<std::string> failures = Failures();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("MainCamera"), std::string::npos) << failures[0];
    EXPECT_EQ(mgr->bullets.count(bullet), 1u);
    EXPECT_TRUE(bullet->needRefresh);
    EXPECT_EQ(bullet->transform()->rotation(), Quaternion::identity);
}

}  // namespace
