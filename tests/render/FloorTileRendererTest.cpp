// The floor-tile scene component (initial values, its four calls reaching the hooks with the
// values unchanged, nothing with the hooks empty) and its texture set (initial formats, the
// hash and equality, IsValid's messages, the layer indexer), with the docs' texture-set and
// asset-field examples loaded from a bundle.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "host/render/AOTInterface.h"
#include "host/render/floortile/FloorTileRenderer.h"
#include "platform/assets/BundlePacker.h"
#include "platform/assets/ObjectTreeReader.h"
#include "platform/assets/TextFile.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/jobs/ContainerErrors.h"
#include "tests/assets/AssetTestSupport.h"
#include "tests/assets/ImageFixtures.h"

namespace KVRS::Rendering {
namespace {

using Format = FloorTileTextureConfig::StreamTextureFormat;

// The hooks are static members of AOTInterface and outlive a test, while the functors a test
// installs capture its locals by reference. TearDown therefore empties them before it resets the
// runtime: if the reset disables a component, no functor is called whose captures are gone. The
// reset on both sides keeps one test's objects out of the next.
class FloorTileRendererTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Runtime::Reset(); }
    void TearDown() override {
        AOTInterface::FloorTileRendererOnEnable = {};
        AOTInterface::FloorTileRendererOnDisable = {};
        AOTInterface::FloorTileRendererSetTexture = {};
        AOTInterface::FloorTileRendererRemoveTexture = {};
        engine::Runtime::Reset();
    }
};

TEST_F(FloorTileRendererTest, InitialValuesAndTheCallsReachTheHooksUnchanged) {
    auto object = engine::SceneObject::Create("Floor");
    // The raw pointer is valid only as long as object holds the scene object, so object stays in
    // scope to the end of the test.
    auto* floor = object->AddComponent<FloorTileRenderer>();  // enabled with the hooks empty
    EXPECT_EQ(floor->layerCount, 2);
    EXPECT_EQ(floor->width, 8);
    EXPECT_EQ(floor->height, 8);
    EXPECT_EQ(floor->meshResolution, 1);
    EXPECT_EQ(floor->scale, 1.0f);
    EXPECT_EQ(floor->sdfNormalFactor, 0.5f);
    EXPECT_EQ(floor->config, nullptr);
    // With the hooks empty every call does nothing.
    floor->SetTexture(1, 2, 3, 4, 5);
    floor->RemoveTexture(1, 4, 5);
    floor->set_enabled(false);
    // The component ends up enabled again, so that switching it off below is a real change and
    // reaches the disable hook.
    floor->set_enabled(true);

    std::vector<std::string> calls;
    // Checks that a hook receives the very component that made the call, then gives a label for
    // the record.
    const auto name = [&](const std::shared_ptr<FloorTileRenderer>& o) {
        EXPECT_EQ(o.get(), floor);
        return std::string(o ? "floor" : "none");
    };
    AOTInterface::FloorTileRendererOnEnable = FloorTileRendererOnValidateDelegate::FromFunctor(
        [&](std::shared_ptr<FloorTileRenderer> o) { calls.push_back("enable " + name(o)); });
    AOTInterface::FloorTileRendererOnDisable = FloorTileRendererOnValidateDelegate::FromFunctor(
        [&](std::shared_ptr<FloorTileRenderer> o) { calls.push_back("disable " + name(o)); });
    AOTInterface::FloorTileRendererSetTexture = FloorTileRendererSetTextureDelegate::FromFunctor(
        [&](std::shared_ptr<FloorTileRenderer> o, int32_t a, int32_t b, int32_t c, int32_t d,
            int32_t e) {
            // The digits are joined without separators: 1, 2, 3, 4, 5 must give 12345, so a
            // swapped or dropped argument changes the text.
            calls.push_back("set " + name(o) + " " + std::to_string(a) + std::to_string(b) +
                            std::to_string(c) + std::to_string(d) + std::to_string(e));
        });
    AOTInterface::FloorTileRendererRemoveTexture =
        FloorTileRendererRemoveTextureDelegate::FromFunctor(
            [&](std::shared_ptr<FloorTileRenderer> o, int32_t a, int32_t b, int32_t c) {
                calls.push_back("remove " + name(o) + " " + std::to_string(a) +
                                std::to_string(b) + std::to_string(c));
            });
    floor->set_enabled(false);
    floor->set_enabled(true);
    floor->SetTexture(1, 2, 3, 4, 5);
    floor->RemoveTexture(1, 4, 5);
    // The full list is compared, so it also shows the order, that each call fired once, and that
    // the calls made with the hooks empty were not delivered later.
    EXPECT_EQ(calls, (std::vector<std::string>{"disable floor", "enable floor", "set floor 12345",
                                               "remove floor 145"}));
}

TEST(FloorTileTextureSet, InitialFormatsHashesAndEquality) {
    const FloorTileTextureConfig config;
    EXPECT_EQ(config.maxLayerCount, 32);
    EXPECT_EQ(config.maxMaskCount, 16);
    EXPECT_FALSE(config.baseMapFormat.liner);
    EXPECT_TRUE(config.bumpMapFormat.liner);
    EXPECT_TRUE(config.ilmMapFormat.liner);
    EXPECT_TRUE(config.maskFormat.liner);
    const Format& base = config.baseMapFormat;
    EXPECT_EQ(base.width, 512);
    EXPECT_EQ(static_cast<int32_t>(base.format), 48);
    EXPECT_EQ(base.wrapMode, engine::TextureWrapMode::Repeat);
    EXPECT_EQ(static_cast<int32_t>(base.filterMode), 1);
    // A full chain: 512 halves nine times to reach 1, which makes ten levels. The mask's 128 makes
    // eight in the same way.
    EXPECT_EQ(base.mipmapCount, 10);
    EXPECT_EQ(config.maskFormat.width, 128);
    EXPECT_EQ(config.maskFormat.wrapMode, engine::TextureWrapMode::Clamp);
    EXPECT_EQ(config.maskFormat.mipmapCount, 8);

    // The hash values are pinned as numbers, so a changed initial value, field order or mixing
    // step fails here even when equality still holds.
    EXPECT_EQ(base.GetHashCode(), -453704961);
    EXPECT_EQ(config.bumpMapFormat.GetHashCode(), -453704962);  // the base format, linear
    EXPECT_EQ(config.maskFormat.GetHashCode(), 358512215);
    EXPECT_TRUE(base.Equals(base));
    EXPECT_FALSE(base.Equals(config.bumpMapFormat));  // only liner differs
    EXPECT_TRUE(config.bumpMapFormat.Equals(config.ilmMapFormat));
    // Equal hashes, different fields: unequal.
    Format a = base;
    // The two formats are chosen to collide. If the hash multiplies by 23 between width and
    // height, 1 * 23 + 0 and 0 * 23 + 23 are both 23. Equals must therefore compare the fields and
    // not rely on the hash.
    a.width = 1;
    a.height = 0;
    Format b = base;
    b.width = 0;
    b.height = 23;
    EXPECT_EQ(a.GetHashCode(), -2086040528);
    EXPECT_EQ(b.GetHashCode(), -2086040528);
    EXPECT_FALSE(a.Equals(b));
}

TEST(FloorTileTextureSet, IsValidLogsWhatIsMissingAndTheLayerIndexerNamesIndex) {
    // The capture starts before the first IsValid call and keeps collecting, so the check that a
    // message is absent has to come before the call that logs it.
    engine::LogCapture log;
    FloorTileTextureConfig config;
    EXPECT_FALSE(config.IsValid());
    EXPECT_TRUE(log.Contains("shader is null"));
    // The textures are missing too at this point, but the check stops at the shader and reports
    // only that.
    EXPECT_FALSE(log.Contains("defaultTextures is miss"));
    auto shader = std::make_shared<engine::Shader>("Floor/Lit");
    config.shader = engine::Handle<engine::Shader>(shader);
    auto texture = std::make_shared<engine::Texture2D>(1, 1);
    // One texture is not enough; the list must hold more before the config counts as valid.
    config.defaultTextures = {engine::Handle<engine::Texture2D>(texture)};
    EXPECT_FALSE(config.IsValid());
    EXPECT_TRUE(log.Contains("defaultTextures is miss"));
    // The same texture is added again, so what counts is the number of entries and not that they
    // differ.
    config.defaultTextures.push_back(engine::Handle<engine::Texture2D>(texture));
    EXPECT_TRUE(config.IsValid());

    FloorTileTextureConfig::Layer layer{"base", "bump", "ilm"};
    EXPECT_EQ(layer[0], "base");
    EXPECT_EQ(layer[1], "bump");
    EXPECT_EQ(layer[2], "ilm");
    // The nearest index past the end and a negative one: both sides of the range 0 to 2 have to
    // raise.
    for (int32_t index : {3, -1}) {
        try {
            (void)layer[index];
            // Reached only when the indexer returned instead of raising.
            ADD_FAILURE() << index;
        } catch (const engine::ArgumentOutOfRangeError& error) {
            EXPECT_EQ(error.paramName(), "index");
            EXPECT_NE(std::string(error.what()).find("index"), std::string::npos);
        }
    }
}

// Blocks opened by "```json example=<name>" of docs/formats.md.
std::string Example(const std::string& name) {
    const std::string page = engine::ReadFileText(GAMEHOST_SOURCE_DIR "/docs/formats.md");
    // The newline ends the name, so an example whose name merely begins with this one does not
    // match.
    const std::string open = "```json example=" + name + "\n";
    const size_t at = page.find(open);
    EXPECT_NE(at, std::string::npos) << name;
    const size_t begin = at + open.size();
    // The text ends before the newline of the closing fence, so neither the fence nor that newline
    // reaches the JSON reader.
    return page.substr(begin, page.find("\n```", begin) - begin);
}

class FloorTileDocs : public engine::AssetTest {
protected:
    // The component and the asset type have to be known by name before a bundle that uses them is
    // loaded, so they are registered when the fixture is built.
    FloorTileDocs() {
        FloorTileRenderer::Register();
        FloorTileTextureConfig::RegisterAssetType();
    }
};

TEST_F(FloorTileDocs, TheDocsTextureSetLoadsWithItsShaderAndTexturesThroughAnAssetField) {
    const auto png = engine::TwoByTwoPng();
    // One small image serves as the entry for both default textures, which still become two assets
    // with their own names.
    temp.Write("src/normal.png", std::string(png.begin(), png.end()));
    temp.Write("src/floor_lit.shader", R"({"name": "Floor/Lit"})");
    temp.Write("src/harbour_floor.json", Example("floor-tile-texture-set"));
    temp.Write("src/Floor.prefab", Example("asset-field"));
    // The docs' examples refer to assets by the names listed here. Renaming one on either side
    // breaks the load, which is how the test keeps the docs correct.
    temp.Write("src/bundle.json", R"({"name": "floor/harbour", "assets": [
        {"name": "default_normal", "type": "texture", "entry": "normal.png"},
        {"name": "default_ilm", "type": "texture", "entry": "normal.png"},
        {"name": "floor_lit", "type": "shader", "entry": "floor_lit.shader"},
        {"name": "harbour_floor", "type": "floorTileTextureConfig", "entry": "harbour_floor.json"},
        {"name": "Floor", "type": "prefab", "entry": "Floor.prefab"}]})");
    engine::PackBundleFolder(temp.path() + "/src", temp.path() + "/floor.bundle", {});
    auto bundle = engine::AssetBundle::LoadFromFile(temp.path() + "/floor.bundle");
    ASSERT_TRUE(bundle);
    auto prefab = bundle->LoadAsset<engine::SceneObject>("Floor");
    ASSERT_TRUE(prefab);
    auto* floor = prefab->GetComponent<FloorTileRenderer>();
    ASSERT_NE(floor, nullptr);
    // The component starts with 8, so 64 can only have come from the prefab's data.
    EXPECT_EQ(floor->width, 64);
    ASSERT_NE(floor->config, nullptr);
    const FloorTileTextureConfig& config = *floor->config;
    // The asset field and a load by name must give the same object, not two copies of the config.
    EXPECT_EQ(floor->config.get(), bundle->LoadAsset<FloorTileTextureConfig>("harbour_floor").get());
    EXPECT_EQ(config.bundleName, "floor/harbour");
    // Stops the test when the count is wrong, because the next line indexes into the list.
    ASSERT_EQ(config.layers.size(), 1u);
    EXPECT_EQ(config.layers[0][2], "sand_ilm");
    EXPECT_EQ(config.masks, std::vector<std::string>{"edge"});
    // Compared with a new config, so the test follows the initial formats instead of repeating
    // their numbers.
    EXPECT_EQ(config.baseMapFormat, FloorTileTextureConfig().baseMapFormat);
    EXPECT_EQ(config.maskFormat, FloorTileTextureConfig().maskFormat);
    ASSERT_TRUE(config.shader);
    EXPECT_EQ(config.shader->name(), "Floor/Lit");
    ASSERT_EQ(config.defaultTextures.size(), 2u);
    // The handle in the list resolves to the same object that the bundle returns for that name.
    EXPECT_EQ(config.defaultTextures[0].get(), bundle->LoadAsset("default_normal").get());
    EXPECT_TRUE(config.defaultTextures[1]);
    EXPECT_TRUE(config.IsValid());

    // Wrap mode 4 is the value to be refused. Packing this bundle is expected to succeed, so the
    // error shows up only when the asset is loaded.
    temp.Write("bad/bad.json", R"({"maskFormat": {"wrapMode": 4}})");
    temp.Write("bad/bundle.json", R"({"name": "floor/bad", "assets": [
        {"name": "bad", "type": "floorTileTextureConfig", "entry": "bad.json"}]})");
    engine::PackBundleFolder(temp.path() + "/bad", temp.path() + "/bad.bundle", {});
    auto badBundle = engine::AssetBundle::LoadFromFile(temp.path() + "/bad.bundle");
    engine::LogCapture log;
    // A bad value makes the load return nothing instead of raising, and the log names the field by
    // its dotted path so that the author of the JSON can find it.
    EXPECT_FALSE(badBundle->LoadAsset("bad"));
    EXPECT_TRUE(log.Contains("maskFormat.wrapMode")) << log.text();
}

}  // namespace
}  // namespace KVRS::Rendering
