// Quaternions: the Z-X-Y Euler order, angle read-back in [0, 360), look rotations, interpolation.
#include <gtest/gtest.h>

#include "platform/core/Math.h"
#include "tests/corebase/ExpectNear.h"

namespace engine {
namespace {

using corebase_test::ExpectNear;

// Most tests turn an axis vector by a rotation and compare where it lands, which avoids depending
// on quaternion components. Angles are in degrees, and in a product the rightmost factor acts
// first. EulerReadBack runs one body over a table of angle triples: it builds the rotation, reads
// the angles back and rebuilds the rotation from them.
TEST(Quaternion, EulerAppliesZThenXThenY) {
    Quaternion composed = Quaternion::AngleAxis(30, Vector3::up) *
                          Quaternion::AngleAxis(20, Vector3::right) *
                          Quaternion::AngleAxis(10, Vector3::forward);
    // Euler takes its arguments as x, y, z although they are applied z, x, y, so 20 belongs to
    // right, 30 to up and 10 to forward.
    EXPECT_EQ(Quaternion::Euler(20, 30, 10), composed);
    // z first: right turns to up, and the later y turn leaves up alone.
    ExpectNear(Quaternion::Euler(0, 90, 90) * Vector3::right, Vector3::up);
}

TEST(Quaternion, PositiveAnglesTurnTheEngineWay) {
    ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::forward, Vector3::right);
    ExpectNear(Quaternion::Euler(90, 0, 0) * Vector3::forward, Vector3::down);
    ExpectNear(Quaternion::Euler(0, 0, 90) * Vector3::right, Vector3::up);
}

// `set` goes into Euler and `read` is what eulerAngles must return; the two differ where several
// triples describe one rotation.
struct EulerCase {
    Vector3 set;
    Vector3 read;
};

class EulerReadBack : public ::testing::TestWithParam<EulerCase> {};

TEST_P(EulerReadBack, GettersLieInZeroTo360) {
    const EulerCase& c = GetParam();
    Quaternion q = Quaternion::Euler(c.set);
    Vector3 read = q.eulerAngles();
    ExpectNear(read, c.read, 2e-3f);
    // The rebuilt rotation must match the first one, which shows that a differing triple is
    // another name for the same turn.
    EXPECT_LT(Quaternion::Angle(Quaternion::Euler(read), q), 0.05f);
}

// Negative and oversized angles wrap, so -10 reads as 350 and 400 as 40. In the last row, at a
// pitch of 90, only yaw minus roll matters: 10 - 20 = -10, read as 350 with a roll of 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, EulerReadBack,
    ::testing::Values(EulerCase{{10, 20, 30}, {10, 20, 30}},
                      EulerCase{{-10, -20, -30}, {350, 340, 330}},
                      EulerCase{{400, 0, 0}, {40, 0, 0}}, EulerCase{{0, 0, 0}, {0, 0, 0}},
                      EulerCase{{0, 180, 0}, {0, 180, 0}},
                      // Beyond 90 degrees of pitch the same rotation reads back unflipped.
                      EulerCase{{120, 0, 0}, {60, 180, 180}},
                      // Gimbal lock: the roll folds into the yaw.
                      EulerCase{{90, 10, 20}, {90, 350, 0}}));

TEST(Quaternion, LookRotationBuildsTheBasis) {
    EXPECT_EQ(Quaternion::LookRotation(Vector3::right), Quaternion::Euler(0, 90, 0));
    // A zero direction has no heading, so the answer is the identity.
    EXPECT_EQ(Quaternion::LookRotation(Vector3::zero), Quaternion::identity);
    Quaternion q = Quaternion::LookRotation(Vector3(1, 1, 1), Vector3::up);
    ExpectNear(q * Vector3::forward, Vector3(1, 1, 1).normalized());
    // With world up as the hint, the right axis stays level even though forward points upwards.
    EXPECT_NEAR((q * Vector3::right).y, 0.0f, 1e-5f);
    // Up parallel to forward still gives a valid rotation.
    Quaternion straightUp = Quaternion::LookRotation(Vector3::up, Vector3::up);
    ExpectNear(straightUp * Vector3::forward, Vector3::up);
}

TEST(Quaternion, InverseAngleAndFromTo) {
    Quaternion q = Quaternion::Euler(15, 70, -40);
    EXPECT_EQ(q * Quaternion::Inverse(q), Quaternion::identity);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, Quaternion::Euler(0, 90, 0)), 90.0f, 1e-3f);
    EXPECT_EQ(Quaternion::Angle(q, q), 0.0f);
    ExpectNear(Quaternion::FromToRotation(Vector3::up, Vector3::right) * Vector3::up,
               Vector3::right);
    // Opposite vectors have a zero cross product and so no unique turning axis; only the end
    // direction is checked.
    ExpectNear(Quaternion::FromToRotation(Vector3::up, Vector3::down) * Vector3::up, Vector3::down);
    float angle;
    Vector3 axis;
    // The axis has length 2 on purpose: it must be normalized on the way in, and comes back as a
    // unit vector.
    Quaternion::AngleAxis(60, Vector3(0, 2, 0)).ToAngleAxis(angle, axis);
    EXPECT_NEAR(angle, 60.0f, 1e-3f);
    ExpectNear(axis, Vector3::up);
    EXPECT_EQ(Quaternion::AngleAxis(60, Vector3::zero), Quaternion::identity);
}

TEST(Quaternion, InterpolationTakesTheShortArc) {
    Quaternion a = Quaternion::Euler(0, 10, 0);
    Quaternion b = Quaternion::Euler(0, 350, 0);
    // 10 and 350 are 20 degrees apart through 0, so the midpoint is 0; the long way round would
    // give 180.
    ExpectNear(Quaternion::Slerp(a, b, 0.5f).eulerAngles(), Vector3::zero, 1e-3f);
    ExpectNear(Quaternion::Lerp(a, b, 0.5f).eulerAngles(), Vector3::zero, 1e-3f);
    // A factor of 2 is clamped to 1, so the result stops at 90 and does not run on to 180.
    ExpectNear(
        Quaternion::Slerp(Quaternion::identity, Quaternion::Euler(0, 90, 0), 2.0f).eulerAngles(),
        Vector3(0, 90, 0), 1e-3f);
    Quaternion towards =
        Quaternion::RotateTowards(Quaternion::identity, Quaternion::Euler(0, 90, 0), 30);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, towards), 30.0f, 1e-2f);
}

TEST(Quaternion, EqualityMeansTheSameRotation) {
    Quaternion q = Quaternion::Euler(10, 20, 30);
    Quaternion negated{-q.x, -q.y, -q.z, -q.w};
    // The engine compares with the dot product, so the double cover reads unequal.
    EXPECT_NE(q, negated);
    // Both quaternions turn every vector alike, and Angle sees that where == does not. Use Angle
    // to ask whether two rotations are the same.
    EXPECT_EQ(Quaternion::Angle(q, negated), 0.0f);
    EXPECT_EQ(Quaternion::Normalize(Quaternion(0, 0, 0, 0)), Quaternion::identity);
}

}  // namespace
}  // namespace engine
