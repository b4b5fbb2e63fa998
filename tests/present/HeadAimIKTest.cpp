// Head and eye aim: the damping, the body and head turns against glm, the limit, the eye
// weights of the aimed and the random 2D mode, the wandering target, the blink cycle, the
// visibility switch and the checked blend-shape indices.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>

#include "host/present/headaim/HeadAimIK.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Animator.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "tests/core/EngineFixture.h"
#include "tests/present/PresentGlm.h"

namespace {

using engine::Quaternion;
using engine::Vector3;
using Axis = HeadAimIK::Axis;

// Shapes: 0 +X, 1 -X, 2 +Y, 3 -Y, 4 blink, 5 and 6 cleared while blinking.
constexpr int kPX = 0, kNX = 1, kPY = 2, kNY = 3, kBlink = 4;

// Steps a small bone chain, hero, body, head and eye, whose hero carries an animator, a mesh with
// seven blend shapes and the aiming component. In a frame the pose source puts body and head back
// to rest, the aim turns them from there, and then eye and blink weights go to the mesh. Tests
// change fields on the aim, step, and read rotations or weights back. The component is already
// awake when SetUp fills its fields, so a value that is read on enabling needs a disable and
// enable afterwards.
class HeadAimIKTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        hero = engine::SceneObject::Create("hero");
        body = engine::SceneObject::Create("body");
        head = engine::SceneObject::Create("head");
        eye = engine::SceneObject::Create("eye");
        target = engine::SceneObject::Create("target");
        body->transform()->SetParent(hero->transform(), false);
        head->transform()->SetParent(body->transform(), false);
        eye->transform()->SetParent(head->transform(), false);
        mesh = hero->AddComponent<engine::SkinnedMeshRenderer>();
        // Seven names give the valid indices 0 to 6. The tests for bad indices depend on 7 being
        // the first one outside.
        mesh->LoadFields({{"blendShapes", {"px", "nx", "py", "ny", "blink", "m1", "m2"}}});
        // The animated pose: both bones back to the rest each frame.
        animator = hero->AddComponent<engine::Animator>();
        // Without this reset the aim would turn bones that still carry the last frame's turn, and
        // the angles would add up from frame to frame instead of matching the expected ones.
        animator->SetPoseSource([this](engine::Animator&) {
            body->transform()->set_localRotation(Quaternion::identity);
            head->transform()->set_localRotation(Quaternion::identity);
        });
        aim = hero->AddComponent<HeadAimIK>();
        aim->BodyTransform = engine::HandleOf(body->transform());
        aim->HeadTransform = engine::HandleOf(head->transform());
        aim->EyeTransform = engine::HandleOf(eye->transform());
        aim->blendshapeEyeMesh = engine::HandleOf(mesh);
        aim->EyeAsixX = Axis::X;  // eye forward = X x Y = +Z
        aim->EyeAsixY = Axis::Y;
        aim->positiveXAxis = kPX;
        aim->negativeXAxis = kNX;
        aim->positiveYAxis = kPY;
        aim->negativeYAxis = kNY;
        aim->blinkerEyes = kBlink;
        // Blinking is off unless a test asks for it, so eye weights can be checked without a blink
        // starting in between.
        aim->blinkable = false;
    }
    // The target is a root object, so its position is not moved by the bones that turn towards it.
    // Calling this again only moves the same target.
    void AimAt(const Vector3& point) {
        target->transform()->set_position(point);
        aim->AimTarget = engine::HandleOf(target->transform());
    }
    // Returns +X, +Y, -X, -Y, which is not the order of the shape indices (0, 2, 1, 3). Expected
    // arrays in the tests follow this order.
    std::array<float, 4> EyeWeights() const {
        return {mesh->GetBlendShapeWeight(kPX), mesh->GetBlendShapeWeight(kPY),
                mesh->GetBlendShapeWeight(kNX), mesh->GetBlendShapeWeight(kNY)};
    }

    std::shared_ptr<engine::SceneObject> hero, body, head, eye, target;
    engine::SkinnedMeshRenderer* mesh = nullptr;
    engine::Animator* animator = nullptr;
    HeadAimIK* aim = nullptr;
};

// Damp returns the share of a value to apply in one frame: value * (1 - exp(-4.6051702 * delta /
// dampTime)). The constant is ln 100, so 1/100 of the way remains after dampTime. With value 2,
// dampTime 0.25 and delta 0.1 the exponent is -1.842 and the result about 1.683. A dampTime of 0
// skips the formula, which would divide by zero, and returns the whole value.
TEST(HeadAimIKStatics, DampAndConvertAxis) {
    EXPECT_EQ(HeadAimIK::Damp(1, 0, 0.016f), 1.0f);
    EXPECT_EQ(HeadAimIK::Damp(2.5f, 0, 0), 2.5f);  // dampTime 0 wins over delta 0
    EXPECT_EQ(HeadAimIK::Damp(1, 1, 0), 0.0f);
    EXPECT_EQ(HeadAimIK::Damp(0, 1, 0.1f), 0.0f);
    for (float t : {0.25f, 1.0f, 3.0f}) {
        const double expected = (1.0 - std::exp(-4.6051702 * 0.1 / t)) * 2.0;
        EXPECT_NEAR(HeadAimIK::Damp(2, t, 0.1f), expected, 1e-6) << t;
    }
    EXPECT_NEAR(HeadAimIK::Damp(1, 1, 1), 0.99f, 1e-6);  // 99 % of the way in dampTime
    const std::pair<Axis, Vector3> axes[] = {
        {Axis::X, {1, 0, 0}},
        {Axis::Y, {0, 1, 0}},
        {Axis::Z, {0, 0, 1}},
        {Axis::NEG_X, {-1, 0, 0}},
        {Axis::NEG_Y, {0, -1, 0}},
        {Axis::NEG_Z, {0, 0, -1}},
        {static_cast<Axis>(9), {0, 0, 1}},
    };
    // The last row casts a number that is no listed axis and expects +Z, so an unknown value falls
    // back to a usable direction instead of a zero vector.
    for (const auto& [axis, vector] : axes) {
        EXPECT_EQ(HeadAimIK::ConvertAxis(axis), vector) << static_cast<int>(axis);
    }
}

TEST_F(HeadAimIKTest, WithoutDampingTheBodyTurnsItsWeightOfTheAngleThenTheHead) {
    // With no damping the full turn is applied in a single step, so the angles can be checked
    // exactly after one frame.
    aim->DampTime = 0;
    const float a = glm::radians(40.0f);
    AimAt(Vector3(5 * std::cos(a), 0, 5 * std::sin(a)));  // 40 degrees off the body's +X
    engine::FrameLoop::Step(0.02f);
    EXPECT_TRUE(aim->needAim);
    // Turned towards the target: about -Y by 0.2 * 40 = 8 degrees, then the head by half the
    // remaining 32 degrees on top.
    EXPECT_SAME_ROTATION(body->transform()->rotation(), present_test::AngleAxis(8, {0, -1, 0}),
                         1e-3f);
    EXPECT_NEAR(present_test::AngleBetween(body->transform()->rotation(), Quaternion::identity),
                8.0f, 1e-3f);
    // The head is the body's child, so its world angle is the sum: 8 degrees from the body plus
    // 0.5 * 32 = 16 of its own, 24 in all.
    EXPECT_SAME_ROTATION(head->transform()->rotation(), present_test::AngleAxis(24, {0, -1, 0}),
                         1e-3f);
}

// The damped turn is kept in lastBodyRotation as an offset from the animated pose. It therefore
// survives the pose reset of each frame, grows towards the aim and shrinks again when the aim is
// given up.
TEST_F(HeadAimIKTest, DampedOffsetRidesOnTheAnimatedPoseAndHoldsAtZeroDelta) {
    const float a = glm::radians(40.0f);
    AimAt(Vector3(5 * std::cos(a), 0, 5 * std::sin(a)));
    engine::FrameLoop::Step(0.1f);
    const float turned =
        present_test::AngleBetween(body->transform()->rotation(), Quaternion::identity);
    // One step of 0.1 covers 1 - exp(-0.4605) = 0.369 of the way, so the body has turned about
    // 2.95 of its 8 degrees.
    EXPECT_NEAR(turned, 8.0f * (1.0f - std::exp(-0.46051702f)), 1e-3f);
    const Quaternion offset = aim->lastBodyRotation;
    // At delta 0 the damped share is 0, so a paused frame must leave the offset exactly as it is;
    // the components are compared without tolerance for that reason.
    engine::FrameLoop::Step(0.0f);
    EXPECT_EQ(aim->lastBodyRotation.x, offset.x);
    EXPECT_EQ(aim->lastBodyRotation.y, offset.y);
    EXPECT_EQ(aim->lastBodyRotation.z, offset.z);
    EXPECT_EQ(aim->lastBodyRotation.w, offset.w);

    // A target 90 degrees to the side is outside the limit: the bones ease back to the
    // animated pose, while the eyes follow it.
    AimAt(Vector3(5, 0, 0));
    // The angle has to shrink in each of the five steps. A jump straight back to the animated pose
    // would leave nothing to shrink in the second one and fail there.
    float last = turned;
    for (int i = 0; i < 5; ++i) {
        engine::FrameLoop::Step(0.1f);
        EXPECT_FALSE(aim->needAim);
        const float now =
            present_test::AngleBetween(body->transform()->rotation(), Quaternion::identity);
        EXPECT_LT(now, last);
        last = now;
    }
    // Right at 90 degrees: 10 * 0.9, give or take the little turn the head still has.
    EXPECT_NEAR(EyeWeights()[0], 9.0f, 0.5f);
}

// An aimed eye gets 0.1 of weight per degree, split by axis, and only the shape on the target's
// side is raised. The cases run on one mesh, so they also show that a weight raised by an earlier
// case returns to 0.
TEST_F(HeadAimIKTest, AimedEyeWeights) {
    aim->enableIk = false;  // the head stays put, so the eye axes do
    struct Case {
        Vector3 point;
        std::array<float, 4> weights;  // +X, +Y, -X, -Y
    };
    // (5, 0, 5) lies 45 degrees to the side, which gives 4.5 on +X. (-5, 5, 5) gives 4.5 on both
    // -X and +Y, because each axis is measured on its own and not by the full angle of about 55
    // degrees.
    const Case cases[] = {
        {{0, 0, 5}, {0, 0, 0, 0}},
        {{5, 0, 5}, {4.5f, 0, 0, 0}},
        {{0, -5, 5}, {0, 0, 0, 4.5f}},
        {{-5, 5, 5}, {0, 4.5f, 4.5f, 0}},
    };
    for (const Case& c : cases) {
        AimAt(c.point);
        engine::FrameLoop::Step(0.02f);
        const auto weights = EyeWeights();
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_NEAR(weights[i], c.weights[i], 1e-4f) << c.point.ToString() << " " << i;
        }
    }
}

// Without a target the glance values are multiplied by 10 and written to both shapes of a pair
// with opposite signs: 0.5 becomes 5 and -5, -0.3 becomes -3 and 3. The aimed mode, in contrast,
// leaves the opposite shape at 0.
TEST_F(HeadAimIKTest, WithoutTargetTheGlanceWritesBothPairs) {
    aim->_2DTargetX = 0.5f;
    aim->_2DTargetY = -0.3f;
    engine::FrameLoop::Step(0.02f);
    const auto weights = EyeWeights();
    EXPECT_NEAR(weights[0], 5.0f, 1e-5f);
    EXPECT_NEAR(weights[1], -3.0f, 1e-5f);
    EXPECT_NEAR(weights[2], -5.0f, 1e-5f);
    EXPECT_NEAR(weights[3], 3.0f, 1e-5f);

    // The random mode approaches a new glance inside x in [-1, 1], y in [-0.5, 0.5].
    engine::Random::InitState(7);
    aim->random2DEyes = true;
    aim->random2DEyesTime = {0.5f, 1.0f};
    // A hundred steps of 0.1 cover 10 seconds, many times the pauses of 0.5 to 1, so the bounds
    // are checked over several glances and not just the first.
    for (int i = 0; i < 100; ++i) {
        engine::FrameLoop::Step(0.1f);
        EXPECT_LE(std::fabs(aim->_2DTargetX), 1.0f);
        EXPECT_LE(std::fabs(aim->_2DTargetY), 0.5f + 1e-6f);
    }
    EXPECT_GT(aim->m_2DBlinkIntervaler, 0.0f);
    aim->random2DEyesTime = {0.5f};  // the pause bounds read checked
    engine::FrameLoop::Step(0.1f);
    EXPECT_FALSE(errors.empty());
}

// The first frame creates the target, places it at the eye and makes it the aim target; it starts
// to wander only in the following frame, which is why the position can be compared exactly here.
TEST_F(HeadAimIKTest, RandomEyesMakeAWanderingTargetAtTheEye) {
    eye->transform()->set_position(Vector3(0.1f, 1.6f, 0.2f));
    aim->randomEyes = true;
    engine::FrameLoop::Step(0.02f);
    engine::SceneObject* made = aim->randomizerTarget.get();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->name(), "RNDTRG");
    EXPECT_EQ(aim->AimTarget.get(), made->transform());
    EXPECT_EQ(made->transform()->position(), Vector3(0.1f, 1.6f, 0.2f));
    // Seeded after the target exists, so the five steps below draw the same numbers in each run.
    engine::Random::InitState(3);
    for (int i = 0; i < 5; ++i) {
        const Vector3 before = made->transform()->position();
        engine::FrameLoop::Step(0.02f);
        const float step = Vector3::Distance(before, made->transform()->position());
        // The length of a step is bounded by the fixed time step divided by randomCompressor, not
        // by the frame's delta. The small addend absorbs rounding.
        EXPECT_LE(step, engine::Time::fixedDeltaTime() / aim->randomCompressor + 1e-6f);
        EXPECT_GT(step, 0.0f);
    }
    EXPECT_TRUE(errors.empty());
}

// Records forty frames first and then walks through the curve: waiting, closing, opening, back to
// 0. A blink starts by game time, but its weights here move by a share of the remaining way each
// frame.
TEST_F(HeadAimIKTest, BlinkClosesThenOpensOnceAnIntervalHasPassed) {
    aim->blinkable = true;
    aim->moveableEyes = false;
    std::vector<float> written;
    std::vector<float> times;
    std::vector<bool> blinking;
    // Forty steps of 0.25 make 10 seconds: about 8 frames of waiting, 13 of closing and 11 of
    // opening, so the whole blink fits and the searches below find its end.
    for (int i = 0; i < 40; ++i) {
        engine::FrameLoop::Step(0.25f);
        written.push_back(mesh->GetBlendShapeWeight(kBlink));
        times.push_back(engine::Time::time());
        blinking.push_back(aim->isBlinking || aim->isBlinkedFull || aim->isBlinkinged);
    }
    // The first blink starts once game time passes 2 s (minz starts at -1).
    size_t first = 0;
    while (first < written.size() && written[first] == 0.0f) {
        ++first;
    }
    ASSERT_LT(first, written.size());
    EXPECT_GT(times[first], 2.0f);
    EXPECT_LE(times[first - 1], 2.0f);
    // Each frame closes 30 % of what is left to 100: 0 + 0.3 * 100 = 30, 30 + 0.3 * 70 = 51, 51 +
    // 0.3 * 49 = 65.7. This nears 100 without reaching it, so the turn to opening comes at 99 or
    // above, after 13 such steps.
    EXPECT_NEAR(written[first], 30.0f, 1e-4f);
    EXPECT_NEAR(written[first + 1], 51.0f, 1e-4f);
    EXPECT_NEAR(written[first + 2], 65.7f, 1e-4f);
    size_t peak = first;
    while (written[peak + 1] > written[peak]) {
        ++peak;
    }
    EXPECT_GE(written[peak], 99.0f);
    size_t open = peak + 1;
    EXPECT_NEAR(written[open], written[peak] * 0.7f, 1e-3f);
    // Opening keeps 70 % of the weight per frame. A product that is no longer above 2 is written
    // as 0 instead, which ends the blink: about 2.8 * 0.7 = 1.96 becomes 0.
    while (written[open + 1] != 0.0f) {
        EXPECT_NEAR(written[open + 1], written[open] * 0.7f, 1e-3f);
        EXPECT_GT(written[open + 1], 2.0f);
        ++open;
    }
    EXPECT_TRUE(blinking[open]);
    EXPECT_FALSE(blinking[open + 1]);  // the frame that writes 0 clears the three flags
}

// With one frame of closing, a weight of 100 marks the start of a blink, so the distances between
// starts can be compared with the interval directly.
TEST_F(HeadAimIKTest, BlinksStartAtMostOncePerIntervalAndTheRangeIsClearedWhileClosing) {
    mesh->SetBlendShapeWeight(5, 40);
    mesh->SetBlendShapeWeight(6, 60);
    aim->blinkable = true;
    aim->moveableEyes = false;
    aim->blinkSpeed = 1;  // closes in one frame, opens in the next
    aim->resetWhenBlink = true;
    // The second bound is exclusive: {5, 7} clears shapes 5 and 6, and 7 is never used as an
    // index.
    aim->resetBlinkIndex = {5, 7};
    aim->set_enabled(false);
    // The weights 40 and 60 have to be on the mesh before this, since the values saved here are
    // the ones put back when the blink opens.
    aim->set_enabled(true);  // saves the range
    std::vector<float> starts;
    for (int i = 0; i < 48; ++i) {
        engine::FrameLoop::Step(0.25f);
        if (mesh->GetBlendShapeWeight(kBlink) == 100.0f) {
            starts.push_back(engine::Time::time());
            EXPECT_EQ(mesh->GetBlendShapeWeight(5), 0.0f);
            EXPECT_EQ(mesh->GetBlendShapeWeight(6), 0.0f);
        } else {
            EXPECT_EQ(mesh->GetBlendShapeWeight(kBlink), 0.0f);
            EXPECT_EQ(mesh->GetBlendShapeWeight(5), 40.0f);
            EXPECT_EQ(mesh->GetBlendShapeWeight(6), 60.0f);
        }
    }
    ASSERT_GE(starts.size(), 2u);
    for (size_t i = 1; i < starts.size(); ++i) {
        EXPECT_GE(starts[i] - starts[i - 1], aim->blinkInterval) << i;
    }
}

// Visibility changes of the mesh switch the component. The last step matters most: the notice must
// still arrive while the component is disabled, or it would never come back.
TEST_F(HeadAimIKTest, InvisibleDisablesVisibleEnables) {
    mesh->SetVisible(true);
    EXPECT_TRUE(aim->enabled());
    mesh->SetVisible(false);
    EXPECT_FALSE(aim->enabled());
    mesh->SetVisible(true);
    EXPECT_TRUE(aim->enabled());
}

TEST_F(HeadAimIKTest, IndicesOutsideTheMeshFailTheStepAndWriteNothing) {
    struct Case {
        const char* name;
        std::function<void(HeadAimIK&)> set;
    };
    // Each case breaks one index in its own way: 7 is one past the last shape, -1 lies below the
    // first, {5} has no end bound, and {5, 9} runs on from valid shapes into 7.
    const Case cases[] = {
        {"eye index", [](HeadAimIK& a) { a.positiveXAxis = 7; }},
        {"blink index",
         [](HeadAimIK& a) {
             a.blinkable = true;
             a.blinkerEyes = -1;
         }},
        {"one range entry",
         [](HeadAimIK& a) {
             a.blinkable = true;
             a.resetWhenBlink = true;
             a.resetBlinkIndex = {5};
         }},
        {"range past the mesh",
         [](HeadAimIK& a) {
             a.blinkable = true;
             a.resetWhenBlink = true;
             a.resetBlinkIndex = {5, 9};
         }},
    };
    for (const Case& c : cases) {
        // A fresh hero for each case keeps one case's bad index out of the next. The errors are
        // cleared afterwards, since an old entry would satisfy the check below.
        SetUp();
        errors.clear();
        c.set(*aim);
        aim->_2DTargetX = 0.5f;
        // Twelve steps of 0.25 reach 3 seconds, past the 2 seconds after which the first blink
        // starts; with fewer frames the blink cases would never touch their indices.
        for (int i = 0; i < 12; ++i) {
            engine::FrameLoop::Step(0.25f);
        }
        EXPECT_FALSE(errors.empty()) << c.name;
        EXPECT_NE(errors.back().find("Index was outside the bounds of the array."),
                  std::string::npos)
            << c.name;
        TearDown();
    }
}

// The failing body turn ends the step in each of the twelve frames, hence exactly twelve errors.
// The glance would otherwise have given +X a weight of 5, and 3 seconds would have been enough for
// a blink to begin.
TEST_F(HeadAimIKTest, WithoutBodyTheStepFailsBeforeEyesAndBlink) {
    aim->BodyTransform = {};
    aim->blinkable = true;
    aim->_2DTargetX = 0.5f;
    for (int i = 0; i < 12; ++i) {
        engine::FrameLoop::Step(0.25f);
    }
    EXPECT_EQ(errors.size(), 12u);
    EXPECT_EQ(EyeWeights()[0], 0.0f);
    EXPECT_EQ(mesh->GetBlendShapeWeight(kBlink), 0.0f);
}

}  // namespace
