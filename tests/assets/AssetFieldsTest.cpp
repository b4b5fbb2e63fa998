// Fields that name assets of the file's own container ({"$asset": name}): a bundle prefab and a
// bundle scene receive the bundle's assets, a built-in scene and a resources template the
// resources folder's, each kept alive until the component holds it; a name the container does
// not hold fails the file naming the asset, and resources naming each other stop.
#include <gtest/gtest.h>

#include "platform/assets/AssetBundle.h"
#include "platform/assets/BundlePacker.h"
#include "platform/assets/JsonDocument.h"
#include "platform/assets/ObjectTreeReader.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneLoading.h"
#include "platform/assets/TextAsset.h"
#include "platform/core/SceneObject.h"
#include "tests/assets/AssetTestSupport.h"

namespace engine {
namespace {

// Holds the assets its fields name, as components that keep an asset do.
class AssetHolder : public Component {
public:
    void LoadFields(const nlohmann::json& fields) override {
        if (fields.contains("note"))
            note = HandleOf(ReferencedObject<TextAsset>(fields["note"]));
        if (fields.contains("list")) {
            for (const auto& item : fields["list"])
                list.push_back(HandleOf(ReferencedObject<Object>(item)));
        }
    }
    Handle<TextAsset> note;
    std::vector<Handle<Object>> list;
};

class AssetFields : public AssetTest {
protected:
    AssetFields() { ComponentRegistry::Register<AssetHolder>("AssetHolder"); }

    std::shared_ptr<AssetBundle> Bundle() {
        temp.Write("src/notes.txt", "hello");
        temp.Write("src/other.txt", "world");
        temp.Write("src/Panel.prefab", R"({"name": "Panel", "components": [{"type": "AssetHolder",
            "fields": {"note": {"$asset": "notes"}, "list": [{"$asset": "other"}]}}]})");
        temp.Write("src/Broken.prefab", R"({"name": "B", "components": [{"type": "AssetHolder",
            "fields": {"note": {"$asset": "missing"}}}]})");
        temp.Write("src/Lobby.scene", R"({"roots": [{"name": "World", "components": [
            {"type": "AssetHolder", "fields": {"note": {"$asset": "other"}}}]}]})");
        PackBundleFolder(temp.path() + "/src", temp.path() + "/a.bundle",
                         {.name = "a", .dependencies = std::nullopt});
        return AssetBundle::LoadFromFile(temp.path() + "/a.bundle");
    }
};

TEST_F(AssetFields, BundlePrefabsAndScenesReceiveTheirBundlesAssets) {
    auto bundle = Bundle();
    ASSERT_TRUE(bundle);
    auto prefab = bundle->LoadAsset<SceneObject>("Panel");
    ASSERT_TRUE(prefab);
    auto* holder = prefab->GetComponent<AssetHolder>();
    ASSERT_TRUE(holder->note);
    EXPECT_EQ(holder->note->text(), "hello");
    EXPECT_EQ(holder->note.get(), bundle->LoadAsset<TextAsset>("notes").get());
    ASSERT_EQ(holder->list.size(), 1u);
    EXPECT_EQ(dynamic_cast<TextAsset*>(holder->list[0].get())->text(), "world");

    auto operation = SceneLoading::LoadSceneAsync("Lobby", LoadSceneMode::Single);
    ASSERT_TRUE(operation);
    NextFrame();
    ASSERT_TRUE(operation->isDone());
    auto* world = SceneObject::Find("World");
    ASSERT_NE(world, nullptr);
    ASSERT_TRUE(world->GetComponent<AssetHolder>()->note);
    EXPECT_EQ(world->GetComponent<AssetHolder>()->note->text(), "world");
}

TEST_F(AssetFields, AMissingAssetFailsTheFileNamingIt) {
    auto bundle = Bundle();
    LogCapture log;
    EXPECT_FALSE(bundle->LoadAsset("Broken"));
    EXPECT_TRUE(log.Contains("asset \"missing\" names nothing")) << log.text();
    // Without a container (a tree read on its own) every "$asset" field fails the same way.
    EXPECT_THROW(BuildObjectTree(nlohmann::json::parse(R"({"components": [{"type": "AssetHolder",
        "fields": {"note": {"$asset": "notes"}}}]})"), "tree"), AssetFormatError);
}

TEST_F(AssetFields, BuiltInScenesAndResourcesTemplatesNameResources) {
    temp.Write("pkg/resources/Text/notes.txt", "from resources");
    temp.Write("pkg/resources/UI/Panel.prefab", R"({"name": "P", "components": [
        {"type": "AssetHolder", "fields": {"note": {"$asset": "Text/notes"}}}]})");
    temp.Write("pkg/resources/UI/Loop.prefab", R"({"name": "L", "components": [
        {"type": "AssetHolder", "fields": {"list": [{"$asset": "UI/Loop"}]}}]})");
    temp.Write("pkg/scenes/Overlay.scene", R"({"roots": [{"name": "Top", "components": [
        {"type": "AssetHolder", "fields": {"note": {"$asset": "Text/notes"}}}]}]})");
    Package::Open(temp.path() + "/pkg");

    auto panel = Resources::Load<SceneObject>("UI/Panel");
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->GetComponent<AssetHolder>()->note->text(), "from resources");
    {
        LogCapture log;
        EXPECT_FALSE(Resources::Load("UI/Loop"));
        EXPECT_TRUE(log.Contains("in a loop")) << log.text();
    }
    auto overlay = SceneLoading::LoadSceneAsync("Overlay", LoadSceneMode::Single);
    ASSERT_TRUE(overlay);
    NextFrame();
    ASSERT_TRUE(overlay->isDone());
    EXPECT_EQ(SceneObject::Find("Top")->GetComponent<AssetHolder>()->note->text(),
              "from resources");
}

}  // namespace
}  // namespace engine
