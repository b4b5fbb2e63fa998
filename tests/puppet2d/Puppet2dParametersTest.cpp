// Set-up from the physics file, look parameters and their clamp after animation, overrides,
// motions and their animation events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PuppetFixture.h"
#include "platform/core/AnimationEvent.h"
#include "platform/core/Errors.h"
#include "platform/middleware/model2d/PhysicsController.h"

namespace puppet_test {
namespace {

using engine::Vector3;
using Mode = middleware::model2d::ParameterBlendMode;

// The character is built on the fixture's model, then run by whole frames or by direct LateUpdate
// calls, and the parameter values are read back. In a late update the look position is added to
// the destination parameters, the result is clamped, and the stored overrides are applied last, so
// an override can leave the range. Set-up takes the look parameters from the physics file, and a
// broken file leaves them empty. Motions and animation events pass through the animator on the
// same model.
class Puppet2dParametersTest : public PuppetFixture {};

TEST_F(Puppet2dParametersTest, SetUpReadsTheRigAndFindsTheLookParameters) {
    MakeCharacter();
    auto* physics = model->GetComponent<middleware::model2d::PhysicsController>();
    EXPECT_TRUE(character->load);
    EXPECT_EQ(physics->initializeCount(), 1);
    ASSERT_EQ(physics->rig()->settings.size(), 1u);
    EXPECT_EQ(physics->enableCount(), 1);
    Frame();  // the start disables and enables the controller
    EXPECT_EQ(physics->enableCount(), 2);
    ASSERT_EQ(character->Sources().size(), 1u);
    ASSERT_EQ(character->Destinations().size(), 1u);
    EXPECT_EQ(character->Destinations()[0].get(), Parameter("ParamAngleX"));
    // The source is a separate component on the same object as the parameter it feeds.
    EXPECT_EQ(character->Sources()[0]->sceneObject(), Parameter("ParamAngleX")->sceneObject());
    // Names are matched with case, so the lower-case spelling finds nothing.
    EXPECT_EQ(character->GetPuppet2dParameter("paramanglex"), nullptr);
}

TEST_F(Puppet2dParametersTest, AMalformedPhysicsFileFailsTheSetUpWithItsError) {
    // The empty inputs array breaks the lower limit of 1. The error is looked for in the log, as
    // MakeCharacter itself returns normally.
    MakeCharacter(R"({"version": 1, "settings": [{"inputs": []}]})");
    bool named = false;
    for (const auto& message : log.messages) {
        named = named ||
                message.text.find("physics rig: settings[0].inputs must be an array of 1 to 64 entries") !=
                    std::string::npos;
    }
    EXPECT_TRUE(named);
    EXPECT_TRUE(character->Sources().empty());
    EXPECT_EQ(model->GetComponent<middleware::model2d::PhysicsController>()->initializeCount(), 0);
}

TEST_F(Puppet2dParametersTest, LookParametersAreClampedToTheirRange) {
    MakeCharacter();
    auto* angle = Parameter("ParamAngleX");
    struct Case {
        const char* what;
        std::vector<float> range;
        bool react;
        float expected;  // 0 + 30 x reactPos.x 2 = 60, then clamped
    };
    // The cases run in order on one character, so a range that was set stays for the later ones.
    // The three-number case still ends at 30, the parameter's own maximum, and the last case shows
    // that a valid custom range counts only while reacting.
    const Case cases[] = {
        {"own bounds", {}, true, 30},
        {"three numbers are ignored", {-5, 5, 7}, true, 30},
        {"two numbers while reacting", {-5, 5}, true, 5},
        {"two numbers not reacting", {-5, 5}, false, 30},
    };
    for (const Case& c : cases) {
        if (!c.range.empty()) {
            character->SetParaRange("ParamAngleX", c.range);
        }
        character->react = c.react;
        // The look is added to the current value, so a leftover from the case before would shift
        // the sum.
        angle->value = 0;
        character->reactPos = Vector3(2, 0, 0);
        character->LateUpdate();
        EXPECT_FLOAT_EQ(angle->value, c.expected) << c.what;
    }
    // Below the lower bound: raised to it.
    character->react = true;
    angle->value = -100;
    // With no look offset the clamp works alone: -100 is raised to -5, the bound left by the last
    // case.
    character->reactPos = Vector3::zero;
    character->LateUpdate();
    EXPECT_FLOAT_EQ(angle->value, -5);
    angle->value = 100;
    character->FixedReactRange();
    EXPECT_FLOAT_EQ(angle->value, 5);
}

TEST_F(Puppet2dParametersTest, OverridesHoldAfterLookAndClampEveryFrame) {
    MakeCharacter();
    auto* angle = Parameter("ParamAngleX");
    auto* hair = Parameter("ParamHair");
    character->AddParameterValue(angle, 50, Mode::Override);  // beyond its maximum: not clamped
    character->AddParameterValue("ParamHair", 0.5f, Mode::Additive);
    character->AddParameterValue("NoSuchParameter", 1, Mode::Override);  // nothing
    ASSERT_EQ(character->_CustomParameterDic.size(), 2u);
    for (int i = 0; i < 3; ++i) {
        // Stands in for animation writing the parameter anew each frame; the override must win
        // again each time.
        angle->value = 3;
        Frame();
        EXPECT_FLOAT_EQ(angle->value, 50) << i;
    }
    // Replacing value and mode of an existing override; a change without override does nothing.
    character->AddParameterValue(angle, 2, Mode::Multiply);
    ASSERT_EQ(character->_CustomParameterDic.size(), 2u);
    EXPECT_FLOAT_EQ(character->_CustomParameterDic[0].second.value, 2);
    EXPECT_EQ(character->_CustomParameterDic[0].second.blendMode, Mode::Multiply);
    character->removeParameterValue(hair);
    // Hair has no entry any more, and changing it must not create one.
    character->ChangeParameterData(hair, 9);
    EXPECT_EQ(character->_CustomParameterDic.size(), 1u);
    // Only the value changes; the mode stays Multiply, which the 40 x 3 further down relies on.
    character->ChangeParameterData(angle, 3);
    EXPECT_FLOAT_EQ(character->_CustomParameterDic[0].second.value, 3);

    // ignoreReact skips the look and the clamp, while the override still applies.
    character->IgonreReactPos(true);
    character->reactPos = Vector3(2, 0, 0);
    // 40 is above the maximum of 30, so a clamp would show up as 30 x 3 = 90 instead of 120.
    angle->value = 40;
    character->LateUpdate();
    EXPECT_FLOAT_EQ(angle->value, 120);  // 40 x 3, no +60, no clamp
    // Null is accepted here, whereas SetParameterValue throws on it.
    character->removeParameterValue(nullptr);
    character->removeParameterValue(angle);
    EXPECT_TRUE(character->_CustomParameterDic.empty());

    // A value blended at once with weight 1.
    hair->value = 2;
    character->SetParameterValue(hair, 3, Mode::Multiply);
    EXPECT_FLOAT_EQ(hair->value, 6);
    EXPECT_THROW(character->SetParameterValue(nullptr, 3, Mode::Multiply), engine::NullReferenceError);
}

TEST_F(Puppet2dParametersTest, MotionsSetTheAnimatorAndTheReactFlag) {
    MakeCharacter();
    auto* animator = model->GetComponent<engine::Animator>();
    character->SetReactMotions({3, 5});
    character->SetAction(5);
    EXPECT_TRUE(character->react);
    EXPECT_EQ(animator->GetInteger("ActionId"), 5);
    EXPECT_TRUE(animator->GetBool("Trigger"));
    // Cleared by hand, so that the next check proves a motion outside the react list sets the
    // trigger as well.
    animator->ResetTrigger("Trigger");
    character->SetAction(11);
    EXPECT_FALSE(character->react);
    EXPECT_EQ(animator->GetInteger("ActionId"), 11);
    EXPECT_TRUE(animator->GetBool("Trigger"));

    try {
        // The ids are added one at a time and the old list is already gone: 7 and 8 are in when
        // the second 7 throws, and 9 is not reached.
        character->SetReactMotions({7, 8, 7, 9});
        ADD_FAILURE() << "a repeated id was taken";
    } catch (const engine::ArgumentError& e) {
        EXPECT_EQ(std::string(e.what()), "An item with the same key has already been added. Key: 7");
    }
    EXPECT_EQ(character->reactMotions.size(), 2u);
    EXPECT_TRUE(character->reactMotions.contains(8));
    EXPECT_FALSE(character->reactMotions.contains(9));
}

TEST_F(Puppet2dParametersTest, AnimationEventsReachTheCallbacksUntilDestroyed) {
    MakeCharacter();
    auto* animator = model->GetComponent<engine::Animator>();
    std::vector<std::string> got;
    character->EventAction = callbacks::System_Action_int::FromFunctor(
        [&](int key) { got.push_back("event " + std::to_string(key)); }, &got);
    character->FinishAction = callbacks::System_Action_int::FromFunctor(
        [&](int key) { got.push_back("finish " + std::to_string(key)); }, &got);
    engine::AnimationEvent event;
    event.functionName = "OnAnimEvent";
    event.intParameter = 7;
    // The result tells how many receivers took the event: 1 with the character alive, 0 once it is
    // destroyed.
    EXPECT_EQ(animator->FireEvent(event), 1);
    event.functionName = "OnFinishAnim";
    event.intParameter = 8;
    animator->FireEvent(event);
    EXPECT_EQ(got, (std::vector<std::string>{"event 7", "finish 8"}));

    // Leaves an override stored, so that destruction is also run with a filled list.
    character->AddParameterValue(Parameter("ParamHair"), 1, Mode::Override);
    engine::Object::DestroyImmediate(character);
    EXPECT_EQ(animator->FireEvent(event), 0);
    event.functionName = "OnAnimEvent";
    animator->FireEvent(event);
    EXPECT_EQ(got.size(), 2u);
}

}  // namespace
}  // namespace puppet_test
