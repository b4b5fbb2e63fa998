/*
 * Writes a prefab and a scene as JSON, packs them into a bundle and checks what comes back: the
 * object tree, the references inside it, the lifecycle calls and the way faults are reported. The
 * test component takes its values from the JSON, and the fixture registers it by name before a
 * test body runs, since a tree naming an unregistered type fails to load. Scene tests go on to
 * start asynchronous loads and unloads, which take effect only when a frame is stepped. Scenes and
 * load listeners are shared static state, so the order of creating, loading and stepping matters.
 */
#include <gtest/gtest.h>

#include "platform/assets/AssetBundle.h"
#include "platform/assets/BundlePacker.h"
#include "platform/assets/JsonDocument.h"
#include "platform/assets/ObjectTreeReader.h"
#include "platform/assets/SceneLoading.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "tests/assets/AssetTestSupport.h"
#include "tests/assets/ZipFixture.h"

namespace engine {
namespace {

// A component whose fields hold a number and references to objects and components of its file.
class Holder : public Component {
public:
    // Counts calls instead of setting a flag, so a second call on the same component would show up
    // as 2.
    void Awake() override { ++awakened; }
    void LoadFields(const nlohmann::json& fields) override {
        // Checked before the read below because the JSON library would turn 1.5 into 1 without
        // complaint, and would report a string with its own exception type instead of this one.
        if (fields.contains("count") && !fields["count"].is_number_integer()) {
            throw ArgumentError("count must be an integer");
        }
        count = fields.value("count", 0);
        // The pointer is stored at once, so the object it names must already exist when fields are
        // loaded, even one that comes later in the file. A missing key leaves the pointer null.
        if (fields.contains("target"))
            target = ReferencedObject<SceneObject>(fields["target"]);
        if (fields.contains("buddy"))
            buddy = ReferencedObject<Holder>(fields["buddy"]);
        // Entries are appended in file order, so the list matches the JSON only if it was empty
        // before.
        if (fields.contains("list")) {
            for (const auto& item : fields["list"])
                list.push_back(ReferencedObject<SceneObject>(item));
        }
    }
    // Only the count is written. A component rebuilt from this JSON would have null pointers and
    // an empty list.
    nlohmann::json SaveFields() const override { return {{"count", count}}; }

    int awakened = 0;
    int count = 0;
    // The pointers below do not own their objects; they are good only while the tree they point
    // into is alive.
    SceneObject* target = nullptr;
    Holder* buddy = nullptr;
    std::vector<SceneObject*> list;
};

// Reference paths start with the root's own name, and "#Holder" picks a component instead of the
// object. The references reach a child, a grandchild and the root itself. "Ok" is inactive and its
// component disabled, so both flags have to be read from the file.
constexpr const char* kPrefab = R"({"name": "Panel", "layer": 5, "tag": "UI",
  "transform": {"localPosition": [1, 2, 3]},
  "components": [{"type": "Holder", "fields": {
      "count": 7, "target": {"$ref": "Panel/Ok"}, "buddy": {"$ref": "Panel/Ok#Holder"},
      "list": [{"$ref": "Panel"}, {"$ref": "Panel/Ok/Icon"}]}}],
  "children": [{"name": "Ok", "active": false,
                "components": [{"type": "Holder", "enabled": false, "fields": {"count": 1}}],
                "children": [{"name": "Icon"}]}]})";

// "World" refers to an object under a later root, so references must work across roots and forward
// in the file.
constexpr const char* kScene = R"({"name": "Lobby", "roots": [
  {"name": "World", "components": [{"type": "Holder", "fields": {"target": {"$ref": "Hud/Bar"}}}]},
  {"name": "Hud", "children": [{"name": "Bar"}]}]})";

class ScenesAndPrefabs : public AssetTest {
protected:
    ScenesAndPrefabs() { ComponentRegistry::Register<Holder>("Holder"); }

    // A bundle holding the prefab and the scene, packed by the tool.
    std::shared_ptr<AssetBundle> Bundle(const std::string& scene = kScene) {
        // The whole source folder is packed, so files a test writes there before this call end up
        // in the bundle too.
        temp.Write("src/Panel.prefab", kPrefab);
        temp.Write("src/Lobby.scene", scene);
        // The bundle is written beside the source folder, not into it, which keeps the output out
        // of its own input.
        PackBundleFolder(temp.path() + "/src", temp.path() + "/scenes.bundle",
                         {.name = "scenes/lobby", .dependencies = std::nullopt});
        return AssetBundle::LoadFromFile(temp.path() + "/scenes.bundle");
    }
};

TEST_F(ScenesAndPrefabs, PrefabIsADetachedTreeWithResolvedReferences) {
    auto bundle = Bundle();
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->GetAllScenePaths(), std::vector<std::string>{"Lobby"});
    auto prefab = bundle->LoadAsset<SceneObject>("Panel");
    ASSERT_TRUE(prefab);
    EXPECT_FALSE(prefab->isLive());
    EXPECT_EQ(prefab->layer(), 5);
    EXPECT_EQ(prefab->tag(), "UI");
    EXPECT_FLOAT_EQ(prefab->transform()->localPosition().y, 2.0f);
    auto* holder = prefab->GetComponent<Holder>();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->awakened, 0);  // detached: no lifecycle calls
    EXPECT_EQ(holder->count, 7);
    ASSERT_EQ(prefab->children().size(), 1u);
    SceneObject* ok = prefab->children()[0].get();
    // Comparing addresses shows that the reference leads to the very object in this tree, not to
    // an equal copy.
    EXPECT_EQ(holder->target, ok);
    EXPECT_EQ(holder->buddy, ok->GetComponent<Holder>());
    // The lookup has to find the component although it is disabled and its object inactive.
    EXPECT_FALSE(ok->GetComponent<Holder>()->enabled());
    EXPECT_FALSE(ok->activeSelf());
    ASSERT_EQ(holder->list.size(), 2u);
    EXPECT_EQ(holder->list[0], prefab.get());
    EXPECT_EQ(holder->list[1], ok->children()[0].get());

    // A scene is created before the copy is made, because the copy, unlike the prefab, is expected
    // to be live and awake.
    SceneManager::CreateScene("Main");
    auto copy = SceneObject::Instantiate(*prefab);
    EXPECT_TRUE(copy->isLive());
    EXPECT_EQ(copy->GetComponent<Holder>()->awakened, 1);
    EXPECT_EQ(copy->GetComponent<Holder>()->count, 7);
}

// One faulty tree: a label that becomes the test's name, the JSON to read, and a piece of text the
// error message must contain.
struct BadTree {
    const char* what;
    const char* json;
    const char* expected;
};

// Deriving from the fixture gets the component registered. Without that, the "dangling ref" and
// "bad field" cases would stop at an unknown type and never reach their own fault.
class BadTreeTest : public ScenesAndPrefabs, public testing::WithParamInterface<BadTree> {};

TEST_P(BadTreeTest, FailsNamingTheFileAndTheFault) {
    // A try block instead of EXPECT_THROW, because the message is examined as well. An exception
    // of another type is not caught here and fails the test.
    try {
        ReadObjectTree(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(GetParam().json),
                                                std::strlen(GetParam().json)),
                       "ui/panel.prefab");
        ADD_FAILURE() << "no failure";
    } catch (const AssetFormatError& error) {
        EXPECT_NE(std::string(error.what()).find("ui/panel.prefab"), std::string::npos);
        // In the "bad field" case the text comes from the component's own ArgumentError, so the
        // reader must pass it on inside its format error.
        EXPECT_NE(std::string(error.what()).find(GetParam().expected), std::string::npos)
            << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Trees, BadTreeTest,
    testing::Values(
        BadTree{"unknown type", R"({"name": "A", "components": [{"type": "Hologram"}]})",
                "unknown component type \"Hologram\""},
        BadTree{
            "dangling ref",
            R"({"name": "A", "components": [{"type": "Holder", "fields": {"target": {"$ref": "A/Nope"}}}]})",
            "A/Nope"},
        BadTree{"bad field",
                R"({"name": "A", "components": [{"type": "Holder", "fields": {"count": "x"}}]})",
                "count must be an integer"},
        BadTree{"bad layer", R"({"name": "A", "layer": 99})", "layer"},
        BadTree{"children", R"({"name": "A", "children": 3})", "children"}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so "dangling ref" becomes
        // "dangling_ref".
        std::string name = info.param.what;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST_F(ScenesAndPrefabs, UnknownComponentInABundlePrefabFailsTheLoadWithAClearError) {
    // Written before the bundle is packed, or it would not be in it.
    temp.Write("src/Bad.prefab", R"({"name": "B", "components": [{"type": "Hologram"}]})");
    auto bundle = Bundle();
    LogCapture log;
    // Reading a tree directly throws, but a load through the bundle returns null and puts the
    // fault in the log.
    EXPECT_FALSE(bundle->LoadAsset("Bad"));
    EXPECT_TRUE(log.Contains("Hologram")) << log.text();
    EXPECT_TRUE(log.Contains("Bad.prefab")) << log.text();
}

TEST_F(ScenesAndPrefabs, SceneLoadHoldsActivationAtNinetyPercentThenCompletes) {
    auto bundle = Bundle();
    std::vector<std::string> events;
    auto onLoaded = Callback<SceneLoading::LoadedSignature>::FromFunctor(
        [&](const std::shared_ptr<Scene>& scene, LoadSceneMode mode) {
            events.push_back("loaded " + scene->name() +
                             (mode == LoadSceneMode::Single ? " single" : " additive"));
        });
    auto onUnloaded = Callback<SceneLoading::UnloadedSignature>::FromFunctor(
        [&](const std::shared_ptr<Scene>& scene) {
            events.push_back("unloaded " + scene->name());
        });
    SceneLoading::sceneLoaded().AddListener(onLoaded);
    SceneLoading::sceneUnloaded().AddListener(onUnloaded);
    SceneManager::CreateScene("Boot");

    auto operation = SceneLoading::LoadSceneAsync("Lobby", LoadSceneMode::Single);
    ASSERT_TRUE(operation);
    // Must be cleared before the first frame is stepped, since a single frame is enough to finish
    // a load.
    operation->allowSceneActivation = false;
    EXPECT_FALSE(operation->isDone());
    // Several frames show that the load is really held at 0.9 and not just slow.
    for (int frame = 0; frame < 3; ++frame) {
        NextFrame();
        EXPECT_FLOAT_EQ(operation->progress(), 0.9f);
        EXPECT_FALSE(operation->isDone());
    }
    // While activation is held, the old scene stays active and neither listener has been called.
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Boot");
    operation->allowSceneActivation = true;
    NextFrame();
    ASSERT_TRUE(operation->isDone());
    EXPECT_FLOAT_EQ(operation->progress(), 1.0f);
    // A single load reports the old scene as unloaded before it reports the new one as loaded.
    EXPECT_EQ(events, (std::vector<std::string>{"unloaded Boot", "loaded Lobby single"}));
    auto scene = SceneManager::GetActiveScene();
    EXPECT_EQ(scene, operation->scene());
    EXPECT_EQ(scene->name(), "Lobby");
    ASSERT_EQ(scene->rootCount(), 2);
    SceneObject* world = scene->GetRootObjects()[0];
    EXPECT_TRUE(world->isLive());
    EXPECT_EQ(world->GetComponent<Holder>()->awakened, 1);
    // The reference must lead to the live object that a search by path finds.
    EXPECT_EQ(world->GetComponent<Holder>()->target, SceneObject::Find("Hud/Bar"));

    // Additive load of a built-in scene, then unloads by name.
    temp.Write("pkg/scenes/Overlay.scene", R"({"roots": [{"name": "Top"}]})");
    // The overlay's JSON has no name field, so the name expected below comes from the name it is
    // loaded under.
    Package::Open(temp.path() + "/pkg");
    auto overlay = SceneLoading::LoadSceneAsync("Overlay", LoadSceneMode::Additive);
    ASSERT_TRUE(overlay);
    NextFrame();
    EXPECT_TRUE(overlay->isDone());
    EXPECT_EQ(SceneManager::sceneCount(), 2);
    // An additive load leaves the active scene as it was.
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Lobby");
    auto unload = SceneLoading::UnloadSceneAsync("Overlay");
    ASSERT_TRUE(unload);
    EXPECT_EQ(SceneManager::sceneCount(), 2);  // not inside the call
    NextFrame();
    EXPECT_TRUE(unload->isDone());
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_EQ(events.back(), "unloaded Overlay");

    LogCapture log;
    // Names that cannot be found give null at once, with one error each, hence the 2 below.
    EXPECT_FALSE(SceneLoading::LoadSceneAsync("Nowhere", LoadSceneMode::Additive));
    EXPECT_FALSE(SceneLoading::UnloadSceneAsync("Overlay"));
    EXPECT_EQ(log.errors(), 2);
    // The listeners refer to the local event list, so they must be gone before it goes out of
    // scope.
    SceneLoading::sceneLoaded().RemoveAllListeners();
    SceneLoading::sceneUnloaded().RemoveAllListeners();
}

TEST_F(ScenesAndPrefabs, ABrokenSceneCompletesWithoutASceneAndChangesNothing) {
    // The returned pointer is dropped, yet the load below still finds "Lobby": an open bundle
    // stays known without the caller holding it.
    Bundle(R"({"roots": [{"name": "X", "components": [{"type": "Hologram"}]}]})");
    SceneManager::CreateScene("Boot");
    LogCapture log;
    auto operation = SceneLoading::LoadSceneAsync("Lobby", LoadSceneMode::Single);
    // The request itself succeeds because the scene exists; its bad content shows only once the
    // load runs.
    ASSERT_TRUE(operation);
    NextFrame();
    EXPECT_TRUE(operation->isDone());
    EXPECT_FALSE(operation->scene());
    EXPECT_TRUE(log.Contains("Hologram"));
    // Single mode would replace "Boot", but a failed load must leave it in place and active.
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Boot");
}

}  // namespace
}  // namespace engine
