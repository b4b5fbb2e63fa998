// The animator's frame step (pose sources, then the IK pass, between the updates and the late
// updates), its parameters, humanoid bones and IK goals; animation events delivered by method
// name; the seedable random source.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/core/AnimationEventMethods.h"
#include "platform/core/Errors.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Animator.h"
#include "tests/core/EngineFixture.h"

namespace engine {
namespace {

using testing::Note;

// Notes its update, late update and IK calls, and sets the left foot goal in its IK handler.
class IKListener : public Component {
public:
    void Update() override { Note(name + ".Update"); }
    void LateUpdate() override { Note(name + ".LateUpdate"); }
    // Runs once per IK layer, so with goals on, each layer makes two writes: the position and the
    // weight.
    void OnAnimatorIK(int layer) override {
        Note(name + ".IK" + std::to_string(layer));
        if (auto* animator = GetComponent<Animator>(); animator && setGoal) {
            animator->SetIKPosition(IKGoal::LeftFoot, Vector3(1, 2, 3));
            animator->SetIKPositionWeight(IKGoal::LeftFoot, 0.5f);
        }
        // The throw comes after the note, so a failing handler still leaves its line in the
        // expected order.
        if (fail) {
            throw std::runtime_error("handler broke");
        }
    }
    std::string name = "c";
    bool setGoal = false;
    bool fail = false;
};

class AnimatorStepTest : public testing::EngineTest {};

TEST_F(AnimatorStepTest, PoseSourceThenIKPassRunBetweenUpdateAndLateUpdate) {
    auto object = SceneObject::Create("hero");
    auto* listener = object->AddComponent<IKListener>();
    auto* animator = object->AddComponent<Animator>();
    // The source changes no pose; its note only marks when the animator called it.
    animator->SetPoseSource([](Animator&) { Note("pose"); });
    FrameLoop::Step(0.02f);
    // With the default of one IK layer the handler gets a single call, for layer 0.
    EXPECT_EQ(Take(), (testing::Lines{"c.Update", "pose", "c.IK0", "c.LateUpdate"}));

    // Two IK layers: two calls per pass; a disabled component gets none; a throwing handler is
    // logged and the pass goes on.
    animator->set_ikLayerCount(2);
    auto* second = object->AddComponent<IKListener>();
    second->name = "d";
    second->fail = true;
    FrameLoop::Step(0.02f);
    // The pass goes layer by layer, not component by component: both handlers get layer 0 before
    // either gets layer 1.
    EXPECT_EQ(Take(), (testing::Lines{"c.Update", "d.Update", "pose", "c.IK0", "d.IK0", "c.IK1",
                                      "d.IK1", "c.LateUpdate", "d.LateUpdate"}));
    // "d" throws once in each of the two layers, and the calls after each throw still took place.
    EXPECT_EQ(errors.size(), 2u);
    listener->set_enabled(false);
    second->set_enabled(false);
    FrameLoop::Step(0.02f);
    // The pose source belongs to the animator, so it runs even when no component is left to take
    // the IK calls.
    EXPECT_EQ(Take(), (testing::Lines{"pose"}));

    // A disabled animator runs neither.
    animator->set_enabled(false);
    FrameLoop::Step(0.02f);
    EXPECT_TRUE(Take().empty());
    // A pass counts once whatever its number of layers, and also when no handler is enabled: the
    // first three steps count, the one with the animator disabled does not.
    EXPECT_EQ(animator->ikPassCount(), 3);
}

TEST_F(AnimatorStepTest, GoalsStartFromTheAnimatedFeetAndKeepWhatTheHandlersSet) {
    auto object = SceneObject::Create("hero");
    auto foot = SceneObject::Create("LeftFoot");
    // The parent is at the origin, so the foot's local position below is also the position
    // expected of the goal.
    foot->transform()->SetParent(object->transform(), false);
    foot->transform()->set_localPosition(Vector3(0.2f, 0.1f, 0));
    auto* listener = object->AddComponent<IKListener>();
    auto* animator = object->AddComponent<Animator>();
    // Bones are keyed by their number written as text, "5" for the left foot, and refer to a
    // transform by its instance ID.
    animator->LoadFields({{"humanBones", {{"5", {{"instanceID", foot->transform()->GetInstanceID()}}}}}});
    ASSERT_EQ(animator->GetBoneTransform(HumanBone::LeftFoot), foot->transform());
    EXPECT_EQ(animator->GetBoneTransform(HumanBone::RightFoot), nullptr);
    // A bone number out of range gives null, just as a bone that was not assigned does.
    EXPECT_EQ(animator->GetBoneTransform(99), nullptr);

    FrameLoop::Step(0.02f);
    // No handler has set a goal yet, so the left foot's goal is where its bone stands, with weight
    // 0.
    EXPECT_EQ(animator->GetIKPosition(IKGoal::LeftFoot), Vector3(0.2f, 0.1f, 0));
    EXPECT_EQ(animator->GetIKPositionWeight(IKGoal::LeftFoot), 0.0f);
    EXPECT_EQ(animator->ikWritesInLastPass(), 0);

    listener->setGoal = true;
    FrameLoop::Step(0.02f);
    // The handler's values replace the position taken from the bone at the start of the pass.
    EXPECT_EQ(animator->GetIKPosition(IKGoal::LeftFoot), Vector3(1, 2, 3));
    EXPECT_EQ(animator->GetIKPositionWeight(IKGoal::LeftFoot), 0.5f);
    // The right foot has neither a bone nor a handler setting it, so its goal stays at zero.
    EXPECT_EQ(animator->GetIKPosition(IKGoal::RightFoot), Vector3::zero);
    // One layer with one SetIKPosition and one SetIKPositionWeight makes 2 writes.
    EXPECT_EQ(animator->ikWritesInLastPass(), 2);
    // Unlike a bone lookup, a goal outside the enum throws.
    EXPECT_THROW(animator->GetIKPosition(static_cast<IKGoal>(4)), IndexOutOfRangeError);

    // Bad bone data is refused.
    EXPECT_THROW(animator->LoadFields({{"humanBones", {{"x", 1}}}}), ArgumentError);
    // "70" is a number, unlike "x" above, but is no bone; both kinds of key are refused.
    EXPECT_THROW(animator->LoadFields({{"humanBones", {{"70", {{"instanceID", 1}}}}}}),
                 ArgumentError);
    EXPECT_THROW(animator->LoadFields({{"ikLayers", -1}}), ArgumentError);
}

TEST_F(AnimatorStepTest, ParametersSetAndReadByNameOrHash) {
    auto object = SceneObject::Create("hero");
    auto* animator = object->AddComponent<Animator>();
    // Parameters that were never set read as 0 or false and raise no error.
    EXPECT_EQ(animator->GetFloat("speed"), 0.0f);
    EXPECT_FALSE(animator->GetBool("jump"));
    animator->SetFloat("speed", 1.5f);
    animator->SetInteger("state", 3);
    animator->SetBool("grounded", true);
    animator->SetTrigger("jump");
    // Set by name and read by hash: both reach the same value.
    EXPECT_EQ(animator->GetFloat(Animator::StringToHash("speed")), 1.5f);
    EXPECT_EQ(animator->GetInteger("state"), 3);
    EXPECT_TRUE(animator->GetBool("grounded"));
    // A trigger is read as a bool and stays true until it is reset here, as no frame step runs in
    // this test.
    EXPECT_TRUE(animator->GetBool("jump"));
    animator->ResetTrigger("jump");
    EXPECT_FALSE(animator->GetBool("jump"));
}

// Publishes three methods, each in one of the three forms.
class EventReceiver : public Component {
public:
    void OnStep() { Note("step"); }
    void OnCount(int n) { Note("count " + std::to_string(n)); }
    // An event without an object is noted as "none" and not dereferenced. std::to_string writes
    // six decimals, so 0.25 appears as 0.250000.
    void OnRecord(const AnimationEvent& e) {
        Note("record " + e.stringParameter + " " + std::to_string(e.floatParameter) + " " +
             (e.objectReferenceParameter ? e.objectReferenceParameter->name() : "none"));
    }
};
// Publishes nothing, so that delivery has a component to pass over.
class OtherComponent : public Component {};

// The table of published methods is static and outlives a test, so it is cleared both before
// filling it and after use, or entries would leak into other tests.
class AnimationEventTest : public testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        AnimationEventMethods::Clear();
        AnimationEventMethods::Publish<EventReceiver>("OnStep", &EventReceiver::OnStep);
        AnimationEventMethods::Publish<EventReceiver>("OnCount", &EventReceiver::OnCount);
        AnimationEventMethods::Publish<EventReceiver>("OnRecord", &EventReceiver::OnRecord);
    }
    void TearDown() override {
        AnimationEventMethods::Clear();
        EngineTest::TearDown();
    }
};

TEST_F(AnimationEventTest, DeliveredByNameToEveryPublishingComponentDisabledOnesIncluded) {
    auto object = SceneObject::Create("hero");
    object->AddComponent<OtherComponent>();
    auto* first = object->AddComponent<EventReceiver>();
    object->AddComponent<EventReceiver>();
    auto* animator = object->AddComponent<Animator>();
    first->set_enabled(false);

    AnimationEvent event;
    event.functionName = "OnCount";
    event.intParameter = 7;
    // The result is the number of components that took the event: both receivers, the disabled one
    // included, but not OtherComponent.
    EXPECT_EQ(animator->FireEvent(event), 2);
    EXPECT_EQ(Take(), (testing::Lines{"count 7", "count 7"}));

    event.functionName = "OnRecord";
    event.stringParameter = "hit";
    event.floatParameter = 0.25f;
    // The event refers to the object itself, whose name "hero" ends the note.
    event.objectReferenceParameter = Handle<Object>(object);
    EXPECT_EQ(animator->FireEvent(event), 2);
    EXPECT_EQ(Take(), (testing::Lines{"record hit 0.250000 hero", "record hit 0.250000 hero"}));

    event.functionName = "OnMissing";
    // A name that nobody publishes is no error; it just reaches 0 components.
    EXPECT_EQ(animator->FireEvent(event), 0);
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(AnimationEventMethods::Publishes(*first, "OnStep"));
    // Publishing goes by component type, so the animator on the same object does not have the
    // receivers' method.
    EXPECT_FALSE(AnimationEventMethods::Publishes(*animator, "OnStep"));
}

TEST(RandomTest, SeededSequencesRepeatAndStayInTheirRanges) {
    Random::InitState(42);
    const float a = Random::Range(-2.0f, 3.0f);
    const float b = Random::value();
    const Vector3 c = Random::onUnitSphere();
    // Seeding again restarts the sequence. The calls below must come in the same order as above,
    // since each one moves the same state on.
    Random::InitState(42);
    EXPECT_EQ(Random::Range(-2.0f, 3.0f), a);
    EXPECT_EQ(Random::value(), b);
    EXPECT_EQ(Random::onUnitSphere(), c);
    for (int i = 0; i < 1000; ++i) {
        const float r = Random::Range(-1.0f, 1.0f);
        EXPECT_GE(r, -1.0f);
        EXPECT_LE(r, 1.0f);
        const float v = Random::value();
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 1.0f);
        // Points on the unit sphere have length 1, up to rounding.
        EXPECT_NEAR(Random::onUnitSphere().magnitude(), 1.0f, 1e-5f);
    }
    // A range of zero width gives its only value.
    EXPECT_EQ(Random::Range(2.5f, 2.5f), 2.5f);
    // Reversed bounds are accepted, and the result lies between them all the same.
    const float reversed = Random::Range(3.0f, 1.0f);
    EXPECT_GE(reversed, 1.0f);
    EXPECT_LE(reversed, 3.0f);
}

}  // namespace
}  // namespace engine
