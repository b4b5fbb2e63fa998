// Keyframed curves against hand-computed Hermite values, their wrap modes and their template
// form; the animator stand-in's record of what it was told.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/core/AnimationCurve.h"
#include "platform/core/Errors.h"
#include "platform/render/Animator.h"
#include "tests/core/EngineFixture.h"
#include "tests/support/DocExamples.h"

namespace engine {
namespace {

// Keys (0, 0, out 1), (1, 2, in 0, out -2), (3, 1, in 0.5): the segments' Hermite values by
// hand. On [0, 1]: h00*0 + h10*1*1 + h01*2 + h11*1*0 at s = 0.5: 0.125 + 1 = 1.125.
// On [1, 3] (dt 2): h00*2 + h10*2*(-2) + h01*1 + h11*2*0.5 at s = 0.5:
// 0.5*2 + 0.125*(-4) + 0.5*1 + (-0.125)*1 = 1 - 0.5 + 0.5 - 0.125 = 0.875;
// at s = 0.25 (t = 1.5): h00 = 0.84375, h10 = 0.140625, h01 = 0.15625, h11 = -0.046875:
// 1.6875 - 0.5625 + 0.15625 - 0.046875 = 1.234375.
AnimationCurve ThreeKeys() {
    // The arguments are time, value, in tangent and out tangent. The keys are given out of order
    // on purpose, so each test using them also depends on the curve sorting them.
    return AnimationCurve({Keyframe(1, 2, 0, -2), Keyframe(0, 0, 0, 1), Keyframe(3, 1, 0.5f, 0)});
}

TEST(AnimationCurveTest, HermiteBetweenKeysMatchesHandValues) {
    const AnimationCurve curve = ThreeKeys();
    // An assert, so that a wrong count ends the test before the keys are indexed.
    ASSERT_EQ(curve.length(), 3);
    EXPECT_FLOAT_EQ(curve.keys()[0].time, 0.0f);  // sorted by time
    struct Case {
        float time, value;
    } cases[] = {{0, 0}, {0.5f, 1.125f}, {1, 2}, {1.5f, 1.234375f}, {2, 0.875f}, {3, 1}};
    // Times 0, 1 and 3 fall on the keys and must give their exact values; the others lie inside
    // the two segments.
    for (const Case& c : cases) {
        EXPECT_NEAR(curve.Evaluate(c.time), c.value, 1e-5f) << "t = " << c.time;
    }
}

TEST(AnimationCurveTest, WrapModesOutsideTheKeys) {
    AnimationCurve curve = ThreeKeys();
    // Clamp (the default) on both sides.
    EXPECT_FLOAT_EQ(curve.Evaluate(-5), 0.0f);
    // 7 lies past the last key at time 3, whose value 1 is held.
    EXPECT_FLOAT_EQ(curve.Evaluate(7), 1.0f);
    // Loop: the range 0..3 repeats.
    curve.preWrapMode = CurveWrapMode::Loop;
    // Each side has its own mode, so both are set before times on both sides are tried.
    curve.postWrapMode = CurveWrapMode::Loop;
    // 3.5 - 3 = 0.5, the middle of the first segment.
    EXPECT_NEAR(curve.Evaluate(3.5f), 1.125f, 1e-5f);
    EXPECT_NEAR(curve.Evaluate(-2.5f), 1.125f, 1e-5f);  // -2.5 + 3 = 0.5
    EXPECT_NEAR(curve.Evaluate(8.0f), 0.875f, 1e-5f);   // 8 - 6 = 2
    // Ping-pong: forth 0..3, back 3..0.
    curve.preWrapMode = CurveWrapMode::PingPong;
    curve.postWrapMode = CurveWrapMode::PingPong;
    // A full cycle is 2 * 3 = 6 long: 4 maps to 6 - 4 = 2, 5.5 to 6 - 5.5 = 0.5, and 6.5 to 6.5 -
    // 6 = 0.5.
    EXPECT_NEAR(curve.Evaluate(4.0f), 0.875f, 1e-5f);   // back at 2
    EXPECT_NEAR(curve.Evaluate(5.5f), 1.125f, 1e-5f);   // back at 0.5
    EXPECT_NEAR(curve.Evaluate(6.5f), 1.125f, 1e-5f);   // forth again at 0.5
    EXPECT_NEAR(curve.Evaluate(-0.5f), 1.125f, 1e-5f);  // mirrored at 0.5
}

TEST(AnimationCurveTest, NoKeyGivesZeroAndOneKeyItsValueEverywhere) {
    AnimationCurve curve;
    EXPECT_EQ(curve.Evaluate(0.3f), 0.0f);
    // AddKey returns the index the key got, 0 in an empty curve.
    EXPECT_EQ(curve.AddKey(2.0f, 7.5f), 0);
    // With one key the range to repeat has length zero, so the wrapping must not divide by it. 55
    // takes this path, while -100 is clamped.
    curve.postWrapMode = CurveWrapMode::PingPong;
    for (float t : {-100.0f, 0.0f, 2.0f, 55.0f}) {
        EXPECT_EQ(curve.Evaluate(t), 7.5f);
    }
}

TEST(AnimationCurveTest, AddAndRemoveKeysKeepTimeOrder) {
    AnimationCurve curve = ThreeKeys();
    // The keys are at 0, 1 and 3, so time 2 goes in at index 2 and moves the last key to 3.
    EXPECT_EQ(curve.AddKey(Keyframe(2, 5)), 2);
    EXPECT_EQ(curve.AddKey(Keyframe(2, 9)), -1);  // a key at that time exists
    EXPECT_EQ(curve.length(), 4);
    // The value is 5 and not 9: the refused key did not overwrite the one already there.
    EXPECT_FLOAT_EQ(curve.Evaluate(2), 5.0f);
    // The argument is an index, not a time; here both happen to be 2. The segment from 1 to 3 is
    // whole again, so its middle gives 0.875 as before.
    curve.RemoveKey(2);
    EXPECT_NEAR(curve.Evaluate(2), 0.875f, 1e-5f);
    // Three keys are left, so 3 is one past the last index. Both refused calls leave the curve as
    // it was.
    EXPECT_THROW(curve.RemoveKey(3), IndexOutOfRangeError);
    EXPECT_THROW(curve.RemoveKey(-1), IndexOutOfRangeError);
    EXPECT_EQ(curve.length(), 3);
}

TEST(AnimationCurveTest, InfiniteTangentHoldsTheValue) {
    const float inf = std::numeric_limits<float>::infinity();
    // An infinite slope put into the Hermite sum would give no finite value, so such a segment is
    // a step instead: 1 up to the next key, then 4 at that key.
    AnimationCurve curve({Keyframe(0, 1, 0, inf), Keyframe(1, 4, 0, 0)});
    EXPECT_EQ(curve.Evaluate(0.99f), 1.0f);
    EXPECT_EQ(curve.Evaluate(1.0f), 4.0f);
}

TEST(AnimationCurveTest, TemplateFormRoundTripsAndRejectsBadInput) {
    // A key is an array of time, value, in tangent and out tangent, where null stands for an
    // infinite tangent. The missing preWrapMode falls back to Clamp.
    auto curve = AnimationCurve::FromJson(nlohmann::json::parse(
        R"({"keys": [[0, 0, 0, 1], [1, 2, 0, -2], [3, 1, 0.5, null]], "postWrapMode": 1})"));
    EXPECT_EQ(curve->postWrapMode, CurveWrapMode::Loop);
    EXPECT_EQ(curve->preWrapMode, CurveWrapMode::Clamp);
    EXPECT_TRUE(std::isinf(curve->keys()[2].outTangent));
    auto copy = AnimationCurve::FromJson(curve->ToJson());
    // 3.5 gives 1.125 only if the Loop mode survived the round trip; clamped, it would give the
    // last key's value 1.
    EXPECT_NEAR(copy->Evaluate(3.5f), 1.125f, 1e-5f);
    // In turn: no object at the top, keys that are no array, a key with three numbers, a text for
    // a number, a time beyond the range of float (about 3.4e38), an unknown mode and a fractional
    // mode.
    for (const char* bad :
         {R"([])", R"({"keys": 3})", R"({"keys": [[0, 1, 2]]})", R"({"keys": [[0, "a", 0, 0]]})",
          R"({"keys": [[1e300, 0, 0, 0]]})", R"({"preWrapMode": 3})", R"({"postWrapMode": 1.5})"}) {
        EXPECT_THROW(AnimationCurve::FromJson(nlohmann::json::parse(bad)), ArgumentError) << bad;
    }
}

TEST(AnimationCurveTest, TheFormatPagesExampleLoadsAsItSays) {
    // The example is read from the page itself, so changing either the page or the loader alone
    // makes this test fail.
    const auto blocks = test_support::FencedBlocks(
        std::string(GAMEHOST_SOURCE_DIR) + "/docs/formats.md", "json example=curve");
    // Exactly one block must carry the tag; with none, blocks[0] below would be out of range.
    ASSERT_EQ(blocks.size(), 1u);
    auto curve = AnimationCurve::FromJson(nlohmann::json::parse(blocks[0]));
    EXPECT_EQ(curve->length(), 3);
    EXPECT_FLOAT_EQ(curve->Evaluate(0.5f), 1.0f);
    EXPECT_FLOAT_EQ(curve->Evaluate(1.5f), curve->Evaluate(0.5f));  // looped after the end
    EXPECT_FLOAT_EQ(curve->Evaluate(-3.0f), 0.0f);                  // clamped before the start
}

class AnimatorTest : public testing::EngineTest {};

TEST_F(AnimatorTest, RecordsThePlayAndSpeedItWasToldAndHashesNames) {
    // With no characters to mix in, the hash is the FNV-1a start value. The cast is needed because
    // the hash is signed: 2166136261 becomes -2128831035.
    EXPECT_EQ(Animator::StringToHash(""), static_cast<int32_t>(2166136261u));
    // FNV-1a of "a": (2166136261 ^ 0x61) * 16777619 mod 2^32 = 0xe40c292c.
    EXPECT_EQ(Animator::StringToHash("a"), static_cast<int32_t>(0xe40c292cu));
    EXPECT_EQ(Animator::StringToHash("scroll"), -582041044);  // as docs/ui.md gives it

    auto object = SceneObject::Create("cell");
    auto* animator = object->AddComponent<Animator>();
    EXPECT_EQ(animator->speed(), 1.0f);
    EXPECT_EQ(animator->playCount(), 0);
    animator->Play("scroll", -1, 0.25f);
    animator->set_speed(0.0f);
    // The state is kept as a hash, so a name is compared by hashing it the same way.
    EXPECT_EQ(animator->lastPlay().stateNameHash, Animator::StringToHash("scroll"));
    EXPECT_EQ(animator->lastPlay().layer, -1);
    EXPECT_EQ(animator->lastPlay().normalizedTime, 0.25f);
    EXPECT_EQ(animator->playCount(), 1);
    // Setting the speed after Play changed neither the recorded play nor its count.
    EXPECT_EQ(animator->speed(), 0.0f);
    // Loaded fields replace the speed set in code, here 0 by 2.
    animator->LoadFields(nlohmann::json::parse(R"({"speed": 2})"));
    EXPECT_EQ(animator->speed(), 2.0f);
    EXPECT_THROW(animator->LoadFields(nlohmann::json::parse(R"({"speed": "x"})")), ArgumentError);
}

}  // namespace
}  // namespace engine
