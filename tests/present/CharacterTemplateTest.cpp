// The character template of docs/characters.md: built by the object-tree reader, its references
// resolve into the animator's bones and the head aim's fields.
#include <gtest/gtest.h>

#include "host/present/bonedriver/DriveModifiedBone.h"
#include "host/present/headaim/HeadAimIK.h"
#include "host/present/sitpose/SitPoseIK.h"
#include "platform/assets/ObjectTreeReader.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/render/Animator.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "tests/core/EngineFixture.h"
#include "tests/support/DocExamples.h"

namespace {

// Builds a hero from the JSON example in the characters document and checks that the references in
// it come out as live pointers. The component types are registered first, then the tree is built
// and its fields are compared. The hero joins a scene last, because the blink check needs the aim
// to have been enabled.
class CharacterTemplateTest : public engine::testing::EngineTest {};

TEST_F(CharacterTemplateTest, TheDocumentedTemplateLoads) {
    engine::Animator::Register();
    engine::SkinnedMeshRenderer::Register();
    bonedriver::RegisterComponents();
    headaim::RegisterComponents();
    sitpose::RegisterComponents();
    const auto blocks = test_support::FencedBlocks(GAMEHOST_SOURCE_DIR "/docs/characters.md",
                                                   "json", "Scene fields");
    // Stops here on a missing or extra block, since blocks[0] is indexed next.
    ASSERT_EQ(blocks.size(), 1u);
    auto hero = engine::BuildObjectTree(nlohmann::json::parse(blocks[0]), "docs/characters.md");
    auto* animator = hero->GetComponent<engine::Animator>();
    auto* aim = hero->GetComponent<HeadAimIK>();
    auto* sit = hero->GetComponent<SitPoseIK>();
    ASSERT_NE(animator, nullptr);
    ASSERT_NE(aim, nullptr);
    ASSERT_NE(sit, nullptr);
    // Pointers are compared, so a bone of the same name elsewhere in the tree would not pass.
    EXPECT_EQ(animator->GetBoneTransform(engine::HumanBone::LeftFoot),
              hero->transform()->Find("LeftFoot"));
    EXPECT_EQ(aim->HeadTransform.get(), hero->transform()->Find("Spine/Head"));
    EXPECT_EQ(aim->blendshapeEyeMesh.get(), hero->GetComponent<engine::SkinnedMeshRenderer>());
    EXPECT_EQ(aim->EyeAsixY, HeadAimIK::Axis::Y);
    EXPECT_EQ(aim->resetBlinkIndex, (std::vector<int32_t>{5, 7}));
    EXPECT_EQ(sit->bodyDampTime, 0.5f);
    // Live: the aim enables and saves the blink range.
    engine::SceneObject::Create("ground");  // makes the active scene
    engine::SceneManager::GetActiveScene()->Adopt(hero);
    EXPECT_EQ(aim->beforeBlinkVal.size(), 7u);
    // Adopting the hero runs the enabling code, so this also covers errors logged while the
    // components go live.
    EXPECT_TRUE(errors.empty());
}

}  // namespace
