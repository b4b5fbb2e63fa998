// The registered manager, the shader cache, the scene field and the asset hooks of the render
// hook table.
#include <gmock/gmock.h>

#include <nlohmann/json.hpp>

#include "host/shell/resources/AssetLoaderUtils.h"
#include "host/shell/resources/ResourceTexts.h"
#include "platform/assets/Shader.h"
#include "platform/assets/TextAsset.h"
#include "platform/assets/TextFile.h"
#include "platform/core/Errors.h"
#include "tests/resources/ResourceTestSupport.h"

namespace resources_test {
namespace {

using KVRS::Rendering::AOTInterface;
using KVRS::Rendering::HotUpdate::AssetLoaderUtils;
using Asset = std::shared_ptr<engine::Object>;
using Bundle = std::shared_ptr<engine::AssetBundle>;

// The object name written here differs from the asset name in the bundle, and the version tells
// apart two shaders that share an object name.
std::string ShaderFile(const std::string& name, int version) {
    return nlohmann::json{{"name", name}, {"properties", {{"version", version}}}}.dump();
}

TEST_F(ResourceTest, FirstManagerRegistersAndASecondOneWarns) {
    EXPECT_EQ(ResourceMgr::Inst(), nullptr);
    ResourceMgr& first = StartManager();
    EXPECT_EQ(ResourceMgr::Inst(), &first);
    // A mark on the first manager: if starting the second one reset or shared this field, the 5
    // would not survive to the end of the test.
    first._loadingCount = 5;
    auto other = engine::SceneObject::Create("Other");
    ResourceMgr* second = other->AddComponent<ResourceMgr>();
    EXPECT_TRUE(Logged("script", "warning", resource_texts::kResourceMgrSingleton)) << AllLines();
    EXPECT_EQ(ResourceMgr::Inst(), &first);
    EXPECT_EQ(second->_loadingCount, 0);
    EXPECT_EQ(first._loadingCount, 5);
}

TEST_F(ResourceTest, LogLoadComesFromTheSceneFields) {
    ResourceMgr& manager = StartManager();
    EXPECT_FALSE(manager.LogLoad);
    manager.LoadFields(nlohmann::json{{"LogLoad", true}});
    EXPECT_TRUE(manager.LogLoad);
    EXPECT_EQ(manager.SaveFields(), (nlohmann::json{{"LogLoad", true}}));
    // The number 1 is refused with an exception instead of being converted to true.
    EXPECT_THROW(manager.LoadFields(nlohmann::json{{"LogLoad", 1}}), engine::ArgumentError);
}

// Both bundles hold a shader with the object name "Custom/Standard", version 1 in the base bundle
// and version 2 in the extra one, so the version shows which was kept. The text asset "notes"
// checks that only shaders enter the cache.
class ShaderCacheTest : public ResourceTest {
protected:
    void SetUp() override {
        WriteBundle("shaders/base", {},
                    {{"standard", "shader", ShaderFile("Custom/Standard", 1)},
                     {"notes", "text", "not a shader"},
                     {"toon", "shader", ShaderFile("Custom/Toon", 1)}});
        WriteBundle("shaders/extra", {},
                    {{"standard", "shader", ShaderFile("Custom/Standard", 2)},
                     {"water", "shader", ShaderFile("Custom/Water", 2)}});
        StartManager();
    }
    // LoadShaderAndCached, stepping frames until its callback runs.
    void Load(const std::string& path, bool clearRef, bool unloadBundle) {
        int calls = 0;
        mgr->LoadShaderAndCached(path, ActionCallback::FromFunctor([&calls] { ++calls; }), clearRef,
                                 unloadBundle);
        for (int frame = 0; frame < 5 && calls == 0; ++frame) {
            NextFrame();
        }
        // A failed ASSERT returns from this helper only, not from the test that called it. The
        // count must be exactly 1, so a callback that runs twice fails as well.
        ASSERT_EQ(calls, 1) << path;
    }
    static int Version(const std::shared_ptr<engine::Shader>& shader) {
        // Gives 0 for a missing shader, so tests can compare versions without a null check first.
        return shader ? shader->properties().value("version", 0) : 0;
    }
};

TEST_F(ShaderCacheTest, FirstShaderOfANameStaysAndNamesAreWrittenInCachingOrder) {
    const std::string out = temp.path() + "/data/shaders.txt";
    mgr->OutputShaderCached(out);
    EXPECT_EQ(engine::ReadFileText(out), "") << "an empty cache writes an empty file";

    Load("shaders/base", false, false);
    // "Custom/Standard" is already cached at version 1, so this bundle adds only "Custom/Water".
    // With both flags set its entry is dropped afterwards, yet the cached shader can still be
    // fetched.
    Load("shaders/extra", true, true);
    EXPECT_EQ(Version(mgr->GetShader("Custom/Standard")), 1);
    EXPECT_EQ(Version(mgr->GetShader("Custom/Water")), 2);
    EXPECT_EQ(engine::Shader::Find("Custom/Standard"), mgr->GetShader("Custom/Standard"))
        << "cached shaders are found by name";
    EXPECT_EQ(mgr->GetShader("standard"), nullptr) << "shaders are cached by object name";
    EXPECT_EQ(mgr->GetShader("notes"), nullptr);
    EXPECT_EQ(Count("shaders/base"), 1);
    EXPECT_EQ(Count("shaders/extra"), std::nullopt) << "clearRef with the unload flag";

    mgr->OutputShaderCached(out);
    // The names are joined by newlines with none at the end, and the second "Custom/Standard" adds
    // no line of its own.
    EXPECT_EQ(engine::ReadFileText(out), "Custom/Standard\nCustom/Toon\nCustom/Water");
    EXPECT_THROW(mgr->OutputShaderCached(temp.path() + "/missing/folder/shaders.txt"),
                 engine::IoError);
}

TEST_F(ShaderCacheTest, CallbackStillRunsWhenTheBundleCannotBeLoaded) {
    // The callback carries no result, so a caller learns of a failed load only by asking GetShader
    // afterwards.
    Load("shaders/absent", true, false);
    EXPECT_EQ(mgr->GetShader("Custom/Standard"), nullptr);
}

// Unlike the cache tests, this fixture runs Init, so the manager knows from the manifest that
// "ui/login" needs "shared/fonts". Loads and releases through the hooks therefore move both
// counts.
class AssetHooksTest : public ResourceTest {
protected:
    void SetUp() override {
        WriteLoginSet();
        StartManager();
        InitManager();
    }
    std::vector<std::string> Dump() {
        // Clearing discards every message captured so far, so checks on earlier log lines have to
        // come before a call to Dump.
        lines.clear();
        mgr->dumpAssetBundles();
        std::vector<std::string> dumped;
        for (const auto& line : lines) {
            dumped.push_back(line.text);
        }
        return dumped;
    }
};

TEST_F(ResourceTest, HooksCannotBeBoundWithoutAManager) {
    EXPECT_THROW(AssetLoaderUtils::Init(), engine::NullReferenceError);
    // Init fails before it assigns the bundle hook, so nothing is left half bound here.
    EXPECT_TRUE(AOTInterface::loadAssetBundleDel.empty());
}

TEST_F(AssetHooksTest, BundleHookTakesReferencesThatTheReleaseHookGivesBack) {
    AssetLoaderUtils::Init();
    std::vector<Bundle> got;
    AOTInterface::loadAssetBundleDel.Invoke(
        "UI/Login", AssetBundleCallback::FromFunctor([&got](Bundle b) { got.push_back(b); }));
    for (int frame = 0; frame < 4 && got.empty(); ++frame) {
        NextFrame();
    }
    ASSERT_EQ(got.size(), 1u);
    ASSERT_TRUE(got[0]);
    // The manifest bundle loaded by Init stays in the cache without a reference, so it appears in
    // each dump below at 0.
    const std::string dependencies = FullPath("dependencies") + " ref: 0";
    EXPECT_THAT(Dump(),
                ::testing::UnorderedElementsAre(dependencies, FullPath("shared/fonts") + " ref: 1",
                                                FullPath("ui/login") + " ref: 1"));
    // One release of "ui/login" lowers its dependency as well. With the unload flag off, both
    // entries stay in the cache at 0.
    AOTInterface::releaseAssetBundleDel.Invoke("ui/login", false, false);
    EXPECT_THAT(Dump(),
                ::testing::UnorderedElementsAre(dependencies, FullPath("shared/fonts") + " ref: 0",
                                                FullPath("ui/login") + " ref: 0"));
    AOTInterface::releaseAssetBundleDel.Invoke("ui/login", true, false);  // already at 0
    // Dump cleared the log just before, so these two warnings come from the last release alone:
    // one for "ui/login" and one for "shared/fonts". Neither count goes below 0, but the flag
    // still drops both entries.
    EXPECT_EQ(CountLines("refCount error:"), 2);
    EXPECT_THAT(Dump(), ::testing::ElementsAre(dependencies));
}

TEST_F(AssetHooksTest, ObjectHooksLoadThroughTheManagerAndDestroyAtTheEndOfTheFrame) {
    AssetLoaderUtils::Init();
    Asset asset;
    // The last two arguments are clearRef and unloadBundle. With true and false the manager gives
    // the references back itself once the asset is delivered, so the counts end at 0 and the
    // bundles stay cached.
    AOTInterface::loadObjectDel.Invoke("ui/login", "Login", &engine::asset_types::TextAsset,
                                       AssetCallback::FromFunctor([&asset](Asset a) { asset = a; }),
                                       true, false);
    for (int frame = 0; frame < 4 && !asset; ++frame) {
        NextFrame();
    }
    ASSERT_TRUE(asset);
    EXPECT_EQ(std::dynamic_pointer_cast<engine::TextAsset>(asset)->text(), "ui/login text");
    NextFrame();
    EXPECT_EQ(Count("ui/login"), 0);
    EXPECT_EQ(Count("shared/fonts"), 0);

    AOTInterface::releaseObjectDel.Invoke(asset);
    EXPECT_TRUE(engine::Object::IsAlive(asset.get())) << "the destroy is deferred";
    NextFrame();
    // The test still holds `asset`, so the pointer stays usable while the engine object behind it
    // is destroyed.
    EXPECT_FALSE(engine::Object::IsAlive(asset.get()));
    AOTInterface::releaseObjectDel.Invoke(nullptr);  // an absent object is ignored
}

// A manager whose asset load is overridden: the hooks take the override.
class RecordingMgr : public ResourceMgr {
public:
    void getAssetAsync(const std::string& path, const std::string& assetName,
                       const engine::AssetType* type, AssetCallback callback, bool clearRef,
                       bool unloadBundle) override {
        // The request is noted before it is passed on, so it is recorded whatever the base class
        // does with it.
        requests.push_back(path + "/" + assetName);
        ResourceMgr::getAssetAsync(path, assetName, type, std::move(callback), clearRef,
                                   unloadBundle);
    }
    std::vector<std::string> requests;
};

TEST_F(ResourceTest, HooksBindToTheRegisteredInstanceAsItsClassResolvesThem) {
    // StartManager would create a plain ResourceMgr, so the object is built by hand here, with
    // `object` and `mgr` set as the fixture would set them.
    object = engine::SceneObject::Create("ResourceMgr");
    auto* recording = object->AddComponent<RecordingMgr>();
    mgr = recording;
    AssetLoaderUtils::Init();
    // No such bundle exists, and the type and callback are null; the test only needs the call to
    // arrive at the override.
    AOTInterface::loadObjectDel.Invoke("ui/x", "y", nullptr, nullptr, false, false);
    EXPECT_THAT(recording->requests, ::testing::ElementsAre("ui/x/y"));
    // Binding again replaces the hooks rather than adding to them.
    AssetLoaderUtils::Init();
    EXPECT_EQ(AOTInterface::loadObjectDel.size(), 1u);
}

}  // namespace
}  // namespace resources_test
