// Press, drag threshold and the smoothed look target.
#include <gtest/gtest.h>

#include <limits>

#include "PuppetFixture.h"
#include "platform/core/Vector3.h"

namespace puppet_test {
namespace {

using engine::Vector3;

// Simulated pointer input and single frames drive the character here, and its drag state and look
// position are then compared with values worked out by hand. Press moves the pointer, pushes the
// button and runs a frame, so the press has been handled before a test moves the pointer again.
// Damp repeats the character's smoothing and carries the velocity from call to call, so it has to
// be called once for each frame that eases the look position.
class Puppet2dDragTest : public PuppetFixture {
protected:
    void Press(Vector3 at) {
        PointAt(at);
        engine::Input::PressMouseButton(0);
        Frame();
    }
    // The smoothing the character runs, by hand.
    static Vector3 Damp(Vector3 from, Vector3 target, Vector3& velocity, float time = 0.3f) {
        // No speed limit and a step of 0.02 s: the comparisons hold only while a frame advances by
        // the same step.
        return Vector3::SmoothDamp(from, target, velocity, time,
                                   std::numeric_limits<float>::infinity(), 0.02f);
    }
};

TEST_F(Puppet2dDragTest, DragStartsPastTheThresholdAndFollowsTheAdaptedSize) {
    MakeCameraMgr(2000, 1000);
    MakeCharacter();
    int downs = 0;
    int ups = 0;
    character->SetMouseInputActions(callbacks::System_Action::FromFunctor([&] { ++downs; }, this),
                                    callbacks::System_Action::FromFunctor([&] { ++ups; }, &ups));
    character->screenPos = Vector3(800, 400, 10);
    Press(Vector3(1000, 500, 0));
    EXPECT_EQ(downs, 1);
    EXPECT_TRUE(character->ResponseClick);
    EXPECT_EQ(character->startPos, Vector3(1000, 500, 0));

    // Threshold on 1440 pixels: 1440 / 720 x 1 = 2 against the squared distance.
    PointAt(Vector3(1001.41f, 500, 0));
    // An offset of 1.41 squares to 1.9881, just under 2, so the press still counts as a click.
    Frame();
    EXPECT_FALSE(character->inDrag);
    EXPECT_TRUE(character->ResponseClick);
    EXPECT_EQ(character->reactPos, Vector3::zero);

    // An offset of 1.42 squares to 2.0164, just over 2; the drag starts and the click is given up.
    const Vector3 pointer(1001.42f, 500, 0);
    PointAt(pointer);
    Frame();
    EXPECT_TRUE(character->inDrag);
    EXPECT_FALSE(character->ResponseClick);
    // 5 x (1001.42 - 800) / 2000 and 3 x (500 - 400) / 1000.
    const Vector3 target(5 * 201.42f / 2000, 3 * 100.0f / 1000, 0);
    Vector3 velocity;
    Vector3 expected = Damp(Vector3::zero, target, velocity);
    EXPECT_NEAR(character->reactPos.x, expected.x, 1e-5f);
    EXPECT_NEAR(character->reactPos.y, expected.y, 1e-5f);
    EXPECT_NEAR(character->VelocityVector.x, velocity.x, 1e-4f);
    // The pointer rests, so the target stays the same and only the carried position and velocity
    // move the result on.
    Frame();
    expected = Damp(expected, target, velocity);
    EXPECT_NEAR(character->reactPos.x, expected.x, 1e-5f);

    engine::Input::ReleaseMouseButton(0);
    Frame();
    EXPECT_FALSE(character->inDrag);
    EXPECT_EQ(ups, 1);
}

TEST_F(Puppet2dDragTest, AnAxisWithoutSizeAndNoCameraManagerGiveZero) {
    MakeCameraMgr(2000, 0);
    MakeCharacter();
    Press(Vector3(1000, 500, 0));
    // The adapted height is 0, so the y share must come out as zero instead of a division by it.
    PointAt(Vector3(1100, 600, 0));
    Frame();
    ASSERT_TRUE(character->inDrag);
    EXPECT_GT(character->reactPos.x, 0.0f);
    EXPECT_EQ(character->reactPos.y, 0.0f);

    engine::Object::DestroyImmediate(managerObject.get());
    ASSERT_EQ(CameraMgr::instance(), nullptr);
    // 100 frames of 0.02 s make 2 s, many times the 0.3 s smoothing time, so what is left of x
    // falls below the tolerance.
    for (int i = 0; i < 100; ++i) {
        Frame();
    }
    EXPECT_TRUE(std::isfinite(character->reactPos.x));
    EXPECT_NEAR(character->reactPos.x, 0.0f, 1e-4f);  // the target is zero on both axes
}

TEST_F(Puppet2dDragTest, NoDragStartsWhileNotReactingAndTheTargetEasesHome) {
    MakeCameraMgr(2000, 1000);
    MakeCharacter();
    character->SetReactMotions({1, 2});
    character->reactPos = Vector3(0.5f, 0.2f, 0);
    character->SetAction(9);  // not a reacting motion
    ASSERT_FALSE(character->react);
    Press(Vector3(1000, 500, 0));
    Vector3 velocity;
    // Press has already run one frame, hence one smoothing step before the loop.
    Vector3 expected = Damp(Vector3(0.5f, 0.2f, 0), Vector3::zero, velocity);
    for (int i = 0; i < 5; ++i) {
        // The first move alone is 50 pixels, 2500 when squared, so only the react flag can hold
        // the drag back.
        PointAt(Vector3(1000 + 50.0f * (i + 1), 500, 0));
        Frame();
        expected = Damp(expected, Vector3::zero, velocity);
        EXPECT_FALSE(character->inDrag);
        EXPECT_NEAR(character->reactPos.x, expected.x, 1e-5f) << i;
        EXPECT_NEAR(character->reactPos.y, expected.y, 1e-5f) << i;
    }
}

TEST_F(Puppet2dDragTest, AStartedDragGoesOnAfterReactTurnsFalse) {
    MakeCameraMgr(2000, 1000);
    MakeCharacter();
    Press(Vector3(1000, 500, 0));
    PointAt(Vector3(1100, 500, 0));
    Frame();
    ASSERT_TRUE(character->inDrag);
    // No react motions were set, so any action clears the flag.
    character->SetAction(4);
    ASSERT_FALSE(character->react);
    const float before = character->reactPos.x;
    Frame();
    EXPECT_TRUE(character->inDrag);
    EXPECT_GT(character->reactPos.x, before);  // still pulled towards the drag target
    // A new press ends the drag and re-arms the click; no drag starts while not reacting.
    engine::Input::ReleaseMouseButton(0);
    Frame();
    Press(Vector3(1000, 500, 0));
    PointAt(Vector3(1200, 500, 0));
    Frame();
    EXPECT_FALSE(character->inDrag);
    EXPECT_TRUE(character->ResponseClick);
}

}  // namespace
}  // namespace puppet_test
