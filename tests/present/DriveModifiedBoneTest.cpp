// The corrective bone driver: the swing weights against glm-built rotations, the assist bones,
// blend shapes and assist group it drives, and its place before the frame's animation.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "host/present/bonedriver/DriveModifiedBone.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Animator.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "tests/core/EngineFixture.h"
#include "tests/present/PresentGlm.h"

namespace {

using engine::Quaternion;
using engine::Vector3;
using Drive = DriveModifiedBone::Drive;

// Turns one bone, steps a frame and compares what the driver computed with values worked out by
// hand or with glm. The fixture makes a bone that carries the driver, and its rotation at that
// moment is the rest pose from which swings are measured. Most tests go through WeightsAt, which
// sets the pose and returns the four weights; the driven transforms and blend shapes are then read
// directly. The animation test steps frames itself, because there the order within a frame is the
// subject.
class DriveModifiedBoneTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        bone = engine::SceneObject::Create("shoulder");
        driver = bone->AddComponent<DriveModifiedBone>();
    }
    // The bone turned to `rotation` (local), then one frame.
    std::array<float, 4> WeightsAt(const Quaternion& rotation) {
        // The pose has to be set before the step, because the driver reads it during that frame.
        bone->transform()->set_localRotation(rotation);
        engine::FrameLoop::Step(0.02f);
        return driver->weights;
    }

    // Keeps the object alive for the whole test; driver is a plain pointer to a component on it.
    std::shared_ptr<engine::SceneObject> bone;
    DriveModifiedBone* driver = nullptr;
};

TEST_F(DriveModifiedBoneTest, SwingWeightsFollowTheAimAxisDirection) {
    using present_test::AngleAxis;
    struct Case {
        const char* name;
        Quaternion rotation;
        std::array<float, 4> weights;  // up, down, right, left
    };
    const float sixth = 1.0f / 6.0f;
    // The weights add up to the swing angle divided by 180, shared out by direction. 90 degrees to
    // the right gives 90 / 180 = 0.5 on right alone; 60 degrees up-right gives 1/3, split evenly
    // into 1/6 for up and 1/6 for right. A turn about Z leaves the aim axis where it was, so a
    // pure twist weighs nothing.
    const Case cases[] = {
        {"rest", Quaternion::identity, {0, 0, 0, 0}},
        {"90 right", AngleAxis(90, {0, 1, 0}), {0, 0, 0.5f, 0}},
        {"90 down", AngleAxis(90, {1, 0, 0}), {0, 0.5f, 0, 0}},
        // Exactly 180 degrees: the projected aim is exactly zero, its direction counts as 0.
        {"180 exact", Quaternion(1, 0, 0, 0), {1, 0, 0, 0}},
        {"60 up-right", AngleAxis(60, {-1, 1, 0}), {sixth, 0, sixth, 0}},
        {"twist", AngleAxis(70, {0, 0, 1}), {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const auto weights = WeightsAt(c.rotation);
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_NEAR(weights[i], c.weights[i], 1e-5f) << c.name << " weight " << i;
        }
    }
    // The rest pose is the local rotation at enabling.
    bone->transform()->set_localRotation(AngleAxis(90, {0, 1, 0}));
    // Enabling again captures the current rotation as the new rest, so the same 90 degree turn
    // that gave 0.5 above now gives 0.
    driver->set_enabled(false);
    driver->set_enabled(true);
    EXPECT_NEAR(WeightsAt(AngleAxis(90, {0, 1, 0}))[2], 0.0f, 1e-6f);
}

TEST_F(DriveModifiedBoneTest, AssistBonesAreSetAbsolutelyWithLaterRotationDrivesOutermost) {
    auto assist = engine::SceneObject::Create("assist");
    DriveModifiedBone::AssistBone entry;
    entry.bone = engine::HandleOf(assist->transform());
    entry.position = Vector3(0, 1, 0);
    entry.rotation = present_test::Euler(0, 0, 10);
    entry.scale = Vector3(2, 2, 2);
    DriveModifiedBone::AssistBoneDrive first;
    first.drive = Drive::right;
    first.hasDriveRotation = true;
    first.driveRotation = Vector3(0, 0, 90);
    first.hasDrivePosition = true;
    first.drivePosition = Vector3(0.4f, 0, 0);
    // The copy also takes over the direction and the position offset, so both drives push the bone
    // along X and their offsets add up.
    DriveModifiedBone::AssistBoneDrive second = first;
    second.driveRotation = Vector3(90, 0, 0);
    second.hasDriveScale = true;
    second.driveScale = Vector3(3, 1, 1);
    entry.assistBoneDrives = {first, second};
    driver->assistBones = {entry};

    // 90 degrees right: right weight 0.5.
    const Quaternion swing = present_test::AngleAxis(90, {0, 1, 0});
    WeightsAt(swing);
    // glm takes w first, so this is the identity; the engine's Quaternion(1, 0, 0, 0) in the cases
    // above has x first and is a half turn about X.
    const glm::quat id(1, 0, 0, 0);
    // Each drive's rotation is blended from the identity by the weight and normalized. At 0.5 the
    // 90 degree turn becomes 45 degrees.
    const glm::quat a =
        glm::normalize(glm::mix(id, present_test::ToGlm(present_test::Euler(0, 0, 90)), 0.5f));
    const glm::quat b =
        glm::normalize(glm::mix(id, present_test::ToGlm(present_test::Euler(90, 0, 0)), 0.5f));
    // Read from the right: the base rotation, then the first drive, then the second outermost.
    const Quaternion expected = present_test::FromGlm(b * a * present_test::ToGlm(entry.rotation));
    const Quaternion reversed = present_test::FromGlm(a * b * present_test::ToGlm(entry.rotation));
    engine::Transform* t = assist->transform();
    EXPECT_SAME_ROTATION(t->localRotation(), expected, 0.01f);
    // The two orders must differ clearly, otherwise the check against the expected order would
    // prove nothing.
    EXPECT_GT(present_test::AngleBetween(t->localRotation(), reversed), 1.0f);
    EXPECT_EQ(t->localPosition(), Vector3(0.4f, 1, 0));  // two drives of 0.4 * 0.5, plus the base
    EXPECT_EQ(t->localScale(), Vector3(4, 2, 2));        // (1 + 2 * 0.5) * 2

    // The same pose again gives the same values: nothing accumulates.
    const Quaternion before = t->localRotation();
    WeightsAt(swing);
    EXPECT_EQ(t->localRotation(), before);
    EXPECT_EQ(t->localPosition(), Vector3(0.4f, 1, 0));
    EXPECT_EQ(t->localScale(), Vector3(4, 2, 2));
}

TEST_F(DriveModifiedBoneTest, BlendShapesFollowTheWeightsAndAMissingShapeIsSkipped) {
    auto face = engine::SceneObject::Create("face");
    auto* mesh = face->AddComponent<engine::SkinnedMeshRenderer>();
    // The position in this list is the index used below: shoulderUp is 1 and shoulderRight is 2.
    mesh->LoadFields({{"blendShapes", {"a", "shoulderUp", "shoulderRight"}}});
    DriveModifiedBone::AssistBS set;
    set.meshRenderer = engine::HandleOf(mesh);
    set.assistBsDrives = {{Drive::right, "shoulderRight", 80.0f},
                          {Drive::left, "missing", 50.0f},
                          {Drive::up, "shoulderUp", 100.0f}};
    driver->assistBSs = {set};
    WeightsAt(present_test::AngleAxis(90, {0, 1, 0}));
    // Right weight 0.5 times the drive's 80 gives 40. The up weight is 0 for this swing, so shape
    // 1 stays at 0.
    EXPECT_NEAR(mesh->GetBlendShapeWeight(2), 40.0f, 1e-4f);
    EXPECT_EQ(mesh->GetBlendShapeWeight(1), 0.0f);
    EXPECT_TRUE(errors.empty());
}

TEST_F(DriveModifiedBoneTest, AssistGroupKeepsTheRestTurnedByAFractionOfTheSwing) {
    auto group = engine::SceneObject::Create("group");
    // With false the group keeps its local pose under the bone, here the identity, which is its
    // rest.
    group->transform()->SetParent(bone->transform(), false);
    driver->assistGroup = engine::HandleOf(group->transform());
    driver->rotationWeight = 0.5f;
    const Quaternion swing = present_test::AngleAxis(90, {0, 1, 0});
    WeightsAt(swing);
    // inverse(swing) * rest * (45 degrees about aim x new aim = +Y).
    const Quaternion expected =
        present_test::FromGlm(glm::inverse(present_test::ToGlm(swing)) *
                              glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0)));
    // The inverse swing cancels the turn inherited from the parent bone, so in the world the group
    // turns by 45 of the 90 degrees.
    EXPECT_SAME_ROTATION(group->transform()->localRotation(), expected, 0.01f);
}

TEST_F(DriveModifiedBoneTest, ReadsThePoseFromBeforeThatFramesAnimation) {
    auto* animator = bone->AddComponent<engine::Animator>();
    int frame = 0;
    // The pose source turns the bone in its first call and puts it back afterwards. A driver that
    // ran after the animation would report 0.5 and then 0; one that runs before it reports 0 and
    // then 0.5.
    animator->SetPoseSource([&](engine::Animator& a) {
        ++frame;
        a.transform()->set_localRotation(frame == 1 ? present_test::AngleAxis(90, {0, 1, 0})
                                                    : Quaternion::identity);
    });
    engine::FrameLoop::Step(0.02f);  // the driver ran on the rest pose, then animation turned it
    EXPECT_NEAR(driver->weights[2], 0.0f, 1e-6f);
    engine::FrameLoop::Step(0.02f);  // it sees frame 1's animated pose
    EXPECT_NEAR(driver->weights[2], 0.5f, 1e-5f);
}

TEST_F(DriveModifiedBoneTest, FieldsLoadFromSceneDataAndBadValuesAreRefused) {
    auto assist = engine::SceneObject::Create("assist");
    driver->LoadFields(
        {{"rotationWeight", 0.25},
         {"assistBones",
          {{{"bone", {{"instanceID", assist->GetInstanceID()}}},
            {"position", {0, 1, 0}},
            {"assistBoneDrives",
             {{{"drive", 2}, {"hasDrivePosition", true}, {"drivePosition", {1, 0, 0}}}}}}}}});
    EXPECT_EQ(driver->rotationWeight, 0.25f);
    ASSERT_EQ(driver->assistBones.size(), 1u);
    EXPECT_EQ(driver->assistBones[0].bone.get(), assist->transform());
    // Number 2 in the data is right, the same position it has in the weights array.
    EXPECT_EQ(driver->assistBones[0].assistBoneDrives[0].drive, Drive::right);
    // The drive number is checked for range as well as type: 4 is refused although it is an
    // integer.
    EXPECT_THROW(driver->LoadFields({{"assistBones", {{{"assistBoneDrives", {{{"drive", 4}}}}}}}}),
                 engine::ArgumentError);
    EXPECT_THROW(driver->LoadFields({{"rotationWeight", "x"}}), engine::ArgumentError);
}

}  // namespace
