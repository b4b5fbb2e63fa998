// The expression configuration: lookups built from the entry list (duplicates, empty names,
// edits, sorting, clearing), the paths, the settings JSON of docs/characters.md read from a test
// package, and the controllers' set-up and root bone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/present/facial/CharacterExpTexConfig.h"
#include "host/present/facial/FacialExpression.h"
#include "host/present/facial/FacialTexts.h"
#include "host/present/facial/NormalFacialExpression.h"
#include "platform/assets/Package.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SettingsAsset.h"
#include "platform/codec/ImageCodec.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture2D.h"
#include "tests/assets/TempFolder.h"
#include "tests/core/EngineFixture.h"
#include "tests/support/DocExamples.h"

namespace FacialExpression {
namespace {

using engine::Vector4;

// Builds expression entries in memory, or reads them from a temporary package, and checks what the
// configuration's lookups return. Entry makes one record, with a 1x1 texture unless told
// otherwise, and the fixture supplies a configuration whose own character is "Hero". Tests fill
// infoList directly; the first GetInfo builds the lookup from it, and later changes count after
// the lookup is marked dirty and built again. The last two tests attach the facial controllers to
// scene objects.
std::shared_ptr<ExpTexInfo> Entry(std::string chara, std::string part, int32_t index,
                                  Vector4 st = {1, 1, 0, 0}, bool withTexture = true) {
    auto info = std::make_shared<ExpTexInfo>();
    info->chara = std::move(chara);
    info->part = std::move(part);
    info->index = index;
    info->st = st;
    if (withTexture) {
        info->tex = engine::Handle<engine::Object>(std::make_shared<engine::Texture2D>(1, 1));
    }
    return info;
}

class ExpressionConfigTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        config = std::make_shared<CharacterExpTexConfig>();
        // Sets the character's own name, which GetInfo(false, ...) searches by.
        config->InitializeCharacterExpStrings("Hero");
    }
    std::shared_ptr<CharacterExpTexConfig> config;
};

TEST_F(ExpressionConfigTest, DuplicatesKeepTheFirstAndNameItByteForByte) {
    auto first = Entry("Hero", "eye", 3, {0.5f, 0.25f, 0.75f, 1});
    auto second = Entry("Hero", "eye", 3, {2, 2, 2, 2});
    // The null between the two entries checks that building the lookup skips empty slots.
    config->infoList = {first, nullptr, second};
    EXPECT_EQ(config->GetInfo(false, "eye", 3), first);
    // The one error comes from building the lookup in GetInfo above. It prints the scale-offset of
    // the entry that is kept, 0.50, 0.25 and so on, not the 2, 2, 2, 2 of the rejected one.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0],
              "[error] [CharacterExpTexConfig]存在相同索引的Tex配置：chara:Hero, part:eye, "
              "index:3, st:(0.50, 0.25, 0.75, 1.00)");
    EXPECT_EQ(config->infoList.size(), 3u);  // the later one stays in the list
}

TEST_F(ExpressionConfigTest, LookupsByCommonOrOwnNameAndEmptyNames) {
    config->commonName = "";
    // The entry with an empty name is there on purpose: it matches an empty search name exactly
    // and still must not be found.
    config->infoList = {Entry("", "eye", 0), Entry("Hero", "eye", 0), Entry("Common", "eye", 0)};
    EXPECT_EQ(config->GetInfo(true, "eye", 0), nullptr);  // an empty common name finds nothing
    EXPECT_EQ(config->GetInfo("", "eye", 0), nullptr);
    EXPECT_EQ(config->GetInfo(false, "eye", 0), config->infoList[1]);
    // The new common name works without a call to Dirty, since it only selects which character is
    // searched.
    config->commonName = "Common";
    EXPECT_EQ(config->GetInfo(true, "eye", 0), config->infoList[2]);
    // An unknown index, part or character each gives null, with no entry made on the way.
    EXPECT_EQ(config->GetInfo(false, "eye", 1), nullptr);
    EXPECT_EQ(config->GetInfo(false, "mouth", 0), nullptr);
    EXPECT_EQ(config->GetInfo("Nobody", "eye", 0), nullptr);
}

TEST_F(ExpressionConfigTest, EditsChangeOnlyTheScaleOffsetAndRebuildTheLookupOnce) {
    auto held = Entry("Hero", "eye", 1);
    config->infoList = {Entry("Hero", "eye", 0), held};
    EXPECT_EQ(config->GetInfo(false, "eye", 1), held);
    EXPECT_EQ(config->lookupBuilds(), 1);

    // Remembered to show that the edit leaves the texture as it is.
    engine::Object* texture = held->tex.get();
    // An existing entry is changed in place, so anyone holding the pointer sees the new
    // scale-offset. The lookup is not rebuilt yet, which is why the count below is still 1.
    config->AddInfo(false, "eye", 1, Vector4(3, 3, 3, 3));
    EXPECT_EQ(config->infoList.size(), 2u);
    EXPECT_EQ(config->infoList[1], held);
    EXPECT_EQ(held->st, Vector4(3, 3, 3, 3));
    EXPECT_EQ(held->tex.get(), texture);
    EXPECT_EQ(config->lookupBuilds(), 1);
    EXPECT_EQ(config->GetInfo(false, "eye", 1), held);
    EXPECT_NE(config->GetInfo(false, "eye", 0), nullptr);
    EXPECT_EQ(config->lookupBuilds(), 2);  // rebuilt once after the edit

    config->AddInfo(false, "eye", 7, Vector4(1, 1, 0, 0));  // a new entry, without texture
    ASSERT_EQ(config->infoList.size(), 3u);
    // With false for common, the new entry gets the configuration's own character name.
    EXPECT_EQ(config->infoList[2]->chara, "Hero");
    EXPECT_EQ(config->infoList[2]->tex.get(), nullptr);
    EXPECT_NE(config->GetInfo(false, "eye", 7), nullptr);
    EXPECT_NE(config->GetInfo(false, "eye", 0), nullptr);
    EXPECT_EQ(config->lookupBuilds(), 3);

    auto copy = Entry("Hero", "eye", 0, {9, 9, 9, 9});
    config->AddInfo(copy);  // found: only its scale-offset is taken over, the copy not added
    EXPECT_EQ(config->infoList.size(), 3u);
    EXPECT_EQ(config->GetInfo(false, "eye", 0)->st, Vector4(9, 9, 9, 9));
    EXPECT_NE(config->GetInfo(false, "eye", 0), copy);
    EXPECT_EQ(config->lookupBuilds(), 4);
    // Marking dirty builds nothing by itself; the first lookup after it rebuilds and the second
    // reuses the result, so the count goes from 4 to 5.
    config->Dirty();
    config->GetInfo(false, "eye", 0);
    config->GetInfo(false, "eye", 0);
    EXPECT_EQ(config->lookupBuilds(), 5);
}

TEST_F(ExpressionConfigTest, ListsSortByIndexClearingDropsInvalidEntriesAndPathsFollowTheFormats) {
    // One valid pair, 5 and 1, among entries that each break one rule: a negative index, a null, a
    // missing texture and an empty name.
    config->infoList = {
        Entry("Hero", "eye", 5), Entry("Hero", "eye", -2),           nullptr,
        Entry("Hero", "eye", 1), Entry("Hero", "eye", 3, {}, false), Entry("", "eye", 4)};
    auto list = config->GetInfoList("Hero", "eye");
    ASSERT_TRUE(list.has_value());
    std::vector<int32_t> indices;
    for (const auto& info : *list) {
        indices.push_back(info->index);
    }
    // The list for a part is more lenient than the clearing below: a negative index and an entry
    // without a texture are still included. The null is left out, and the nameless entry belongs
    // to no character.
    EXPECT_EQ(indices, (std::vector<int32_t>{-2, 1, 3, 5}));
    // Without a matching character or part the result is no list at all, not an empty one.
    EXPECT_FALSE(config->GetInfoList("Hero", "mouth").has_value());
    EXPECT_FALSE(config->GetInfoList("Nobody", "eye").has_value());

    config->ClearInvalidInfo();
    indices.clear();
    for (const auto& info : config->infoList) {
        ASSERT_NE(info, nullptr);
        indices.push_back(info->index);
    }
    // Clearing keeps the list's own order, so 5 stays before 1; sorting applies to what
    // GetInfoList returns.
    EXPECT_EQ(indices, (std::vector<int32_t>{5, 1}));
    EXPECT_TRUE(config->dirty);

    config->InitializeCharacterExpStrings("Hero");
    ExpTexInfo eye;
    eye.chara = "Hero";
    eye.part = "eye";
    eye.index = 3;
    // Character, part and index are filled into the format; the bundle path below is in lower
    // case, character name included.
    EXPECT_EQ(config->GetAssetPath(eye),
              "Assets/Vidi3Z/Character/Hero/Expression/Texture/eye/tex_3.tga");
    EXPECT_EQ(config->GetABPath(eye), "vidi3z/character/hero/expression");
    EXPECT_EQ(config->GetCharacterName(true), "Common");
    // A placeholder beyond the arguments and one that is not a number both throw. Doubled braces
    // stand for a single literal one, so "{{{0}}}" is a brace, the argument and a brace.
    EXPECT_THROW(FormatComposite("{2}", {"a"}), engine::ArgumentError);
    EXPECT_THROW(FormatComposite("{x}", {"a"}), engine::ArgumentError);
    EXPECT_EQ(FormatComposite("{{{0}}}", {"a"}), "{a}");
}

TEST_F(ExpressionConfigTest, TheDocumentedSettingsJsonServesTheLookups) {
    const auto blocks = test_support::FencedBlocks(GAMEHOST_SOURCE_DIR "/docs/characters.md",
                                                   "json", "Expression configuration");
    ASSERT_EQ(blocks.size(), 1u);
    engine::TempFolder package;
    package.Write("package.json", R"({"startScene": "Start"})");
    package.Write("resources/Face/HeroExp.asset", blocks[0]);
    // A real picture is encoded, because the texture of eye 3 has to be loaded from the package.
    engine::Texture2D picture(2, 2);
    const auto png = engine::EncodeToPNG(picture);
    package.Write("resources/Face/Hero/eye_3.png",
                  std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
    engine::Package::Open(package.path());
    // Drops whatever was cached before, so the loads below are answered from this package.
    engine::Resources::ClearCache();

    // The path is relative to the package's resources folder and has no extension.
    auto asset = engine::Resources::Load<engine::SettingsAsset>("Face/HeroExp");
    ASSERT_NE(asset, nullptr);
    auto read = CharacterExpTexConfig::FromAsset(*asset);
    // Pointers are compared: reading the same asset again returns the same configuration, so edits
    // to it are shared.
    EXPECT_EQ(read, CharacterExpTexConfig::FromAsset(*asset));  // one per asset
    EXPECT_EQ(read->characterName, "Hero");
    ASSERT_EQ(read->infoList.size(), 4u);
    // A null in the JSON list keeps its place as a null entry, so the positions match the
    // document.
    EXPECT_EQ(read->infoList[2], nullptr);
    auto eye = read->GetInfo(false, "eye", 3);
    ASSERT_NE(eye, nullptr);
    EXPECT_NE(eye->tex.get(), nullptr);
    EXPECT_EQ(read->GetInfo(false, "eye", 1)->st, Vector4(0.5f, 0.5f, 0.5f, 0));
    EXPECT_EQ(read->GetInfo(false, "eye", 1)->tex.get(), nullptr);
    auto cheek = read->GetInfo(true, "cheek", 0);
    ASSERT_NE(cheek, nullptr);
    EXPECT_EQ(cheek->tex.get(), nullptr);  // its picture is not in the package

    // A string where the index should be a number is refused with an error and not read as 0.
    engine::SettingsAsset bad("Bad", nlohmann::json{{"infoList", {{{"index", "x"}}}}});
    EXPECT_THROW(CharacterExpTexConfig::FromAsset(bad), engine::ArgumentError);
    // The cache and the open package are shared state, so both are reset before the temporary
    // folder goes out of scope.
    engine::Resources::ClearCache();
    engine::Package::Close();
}

TEST_F(ExpressionConfigTest, AnEmptyPartListSetsUpAndUpdatesNothing) {
    auto model = engine::SceneObject::Create("model");
    auto* controller = model->AddComponent<FacialExpression>();
    // With no parts there is nothing left to set up, so the controller counts as complete at once.
    EXPECT_TRUE(controller->AllSetup());
    EXPECT_NE(model->GetComponent<engine::Renderer>(), nullptr);  // added with it
    // Without a configuration the name is empty; once one is assigned, it comes from there.
    EXPECT_EQ(controller->character(), "");
    controller->characterExpTexConfig = config;
    EXPECT_EQ(controller->character(), "Hero");
    engine::FrameLoop::Step(0.02f);
    controller->set_enabled(false);
    // Disabling undoes the set-up, even with an empty part list.
    EXPECT_FALSE(controller->AllSetup());
    EXPECT_TRUE(errors.empty());
}

TEST_F(ExpressionConfigTest, RootBoneSearchStopsAfterTenSteps) {
    auto all = engine::SceneObject::Create("all");
    auto bip = engine::SceneObject::Create("Bip001");
    bip->transform()->SetParent(all->transform(), false);
    engine::Transform* node = all->transform();
    // Holds the nodes in creation order: n1, the inner Bip001, then n2 to n11. So n10 is second to
    // last, n11 is last, and the inner Bip001 is at index 1.
    std::vector<std::shared_ptr<engine::SceneObject>> chain;
    for (int level = 1; level <= 11; ++level) {
        auto child = engine::SceneObject::Create("n" + std::to_string(level));
        child->transform()->SetParent(node, false);
        node = child->transform();
        chain.push_back(child);
        if (level == 1) {  // a Bip001 right below the first level: found from 11 levels down
            auto inner = engine::SceneObject::Create("Bip001");
            inner->transform()->SetParent(node, false);
            chain.push_back(inner);
        }
    }
    // Ten levels below "all": reached in ten steps.
    auto* ten = chain[chain.size() - 2]->AddComponent<NormalFacialExpression>();
    // The climb passes n1 on its ninth step without stopping at the Bip001 there; the one below
    // the node where it ends is taken.
    EXPECT_EQ(ten->GetRootBone(), bip->transform());
    // Eleven levels below: ten steps end on level 1, whose Bip001 is found.
    auto* eleven = chain.back()->AddComponent<NormalFacialExpression>();
    EXPECT_EQ(eleven->GetRootBone(), chain[1]->transform());
    EXPECT_TRUE(eleven->AllSetup());
    // Without the node: nothing.
    auto lone = engine::SceneObject::Create("lone");
    // The object has neither a parent nor a Bip001 child, so the result is null.
    EXPECT_EQ(lone->AddComponent<NormalFacialExpression>()->GetRootBone(), nullptr);
}

}  // namespace
}  // namespace FacialExpression
