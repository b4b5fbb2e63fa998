// Assets as scripts load them: a bundle packed by the project's own packer holding a picture as
// both a texture and a sprite and a text, loaded by name with and without a type object, and
// the textures, sprites and rects scripts make themselves.
#include <gtest/gtest.h>

#include <string>

#include "platform/assets/BundlePacker.h"
#include "tests/assets/ImageFixtures.h"
#include "tests/assets/TempFolder.h"
#include "tests/bindings_toolkit/ToolkitBindingFixture.h"

namespace toolkit_testing {
namespace {

class AssetBindingTest : public ToolkitBindingTest {
protected:
    void SetUp() override {
        ToolkitBindingTest::SetUp();
        temp_.Write("bundle/bundle.json", R"({"name": "ui/hero", "assets": [
            {"name": "hero", "type": "texture", "entry": "hero.png"},
            {"name": "hero", "type": "sprite", "entry": "hero.png", "texture": "hero",
             "rect": [0, 0, 2, 1], "pivot": [0, 0]},
            {"name": "notes", "type": "text", "entry": "notes.txt"}]})");
        const auto png = engine::TwoByTwoPng();
        temp_.Write("bundle/hero.png", std::string(png.begin(), png.end()));
        temp_.Write("bundle/notes.txt", "hello bundle");
        const std::string file = temp_.path() + "/hero.bundle";
        engine::PackBundleFolder(temp_.path() + "/bundle", file);
        Run("bundle = engine.AssetBundle.LoadFromFile('" + file + "')");
    }

    engine::TempFolder temp_;
};

struct Case {
    const char* expression;
    const char* expected;  // tostring of the value, or the first line of the error
    bool error = false;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.expression;
}

class AssetBindingCases : public AssetBindingTest, public ::testing::WithParamInterface<Case> {};

TEST_P(AssetBindingCases, GiveTheirValueOrError) {
    const Case& c = GetParam();
    if (c.error) {
        EXPECT_EQ(ErrorOf("local _ = " + std::string(c.expression)), c.expected);
    } else {
        EXPECT_EQ(Eval(c.expression), c.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    TypedLoads, AssetBindingCases,
    ::testing::Values(
        Case{"bundle:LoadAsset('hero', engine.Texture2D).width", "2"},
        Case{"bundle:LoadAsset('hero', engine.Sprite).rect.width", "2"},
        Case{"bundle:LoadAsset('hero', engine.Sprite).rect.height", "1"},
        // The sprite is cut from the bundle's own texture object.
        Case{"bundle:LoadAsset('hero', engine.Sprite).texture == "
             "bundle:LoadAsset('hero', engine.Texture2D)",
             "true"},
        // A base type matches what derives from it; nil and no type take the first of the name.
        Case{"bundle:LoadAsset('hero', engine.Texture).height", "2"},
        Case{"bundle:LoadAsset('hero', nil).width", "2"},
        Case{"bundle:LoadAsset('hero').width", "2"},
        Case{"bundle:LoadAsset('notes', engine.TextAsset).text", "hello bundle"},
        Case{"bundle:LoadAsset('notes', engine.Sprite)", "nil"},
        Case{"bundle:LoadAsset('missing', engine.Sprite)", "nil"},
        Case{"bundle:LoadAllAssets(engine.Texture2D).Length", "1"},
        Case{"bundle:LoadAllAssets().Length", "3"}, Case{"bundle:GetAllAssetNames()[2]", "notes"},
        Case{"bundle:Contains('notes')", "true"},
        Case{"bundle:LoadAsset('hero', engine.Button)",
             "test:1: bad argument #2 to 'LoadAsset' (asset type expected, got table)", true},
        Case{"bundle:LoadAsset('hero', 'Sprite')",
             "test:1: bad argument #2 to 'LoadAsset' (asset type expected, got string)", true},
        Case{"bundle:LoadAsset()", "invalid arguments to method: engine.AssetBundle.LoadAsset",
             true}));

INSTANTIATE_TEST_SUITE_P(
    MadeByScripts, AssetBindingCases,
    ::testing::Values(
        Case{"engine.Texture2D.New(4, 2).width", "4"},
        Case{"engine.Texture2D.New(4, 2, false).isReadable", "false"},
        Case{"engine.Texture2D.New(-1, 2)", "Texture size -1x2 is not valid", true},
        Case{"engine.Texture2D.New(4, 2, engine.TextureFormat.RGB24, false).format:ToInt()",
             "3"},
        Case{"engine.TextureFormat.ASTC_4x4:ToInt()", "48"},
        Case{"engine.Texture2D.New(8, 3, engine.TextureFormat.ARGB32, true).mipmapCount", "4"},
        Case{"engine.Texture2D.New(0, 3, engine.TextureFormat.ARGB32, false)",
             "Texture size 0x3 is not valid: width and height must be at least 1", true},
        Case{"engine.Sprite.Create(engine.Texture2D.New(4, 4), engine.Rect.New(1, 1, 2, 2), "
             "Vector2(0.5, 0.5), 50).pixelsPerUnit",
             "50"},
        Case{"engine.Sprite.Create(engine.Texture2D.New(4, 4), engine.Rect.New(3, 3, 2, 2), "
             "Vector2(0.5, 0.5)) ~= nil",
             "sprite rect lies outside its texture", true}));

TEST_F(AssetBindingTest, UnloadWithObjectsLeavesTheScriptsTexturesMissing) {
    Run("texture = bundle:LoadAsset('hero', engine.Texture2D)");
    Run("bundle:Unload(true)");
    EXPECT_EQ(Eval("texture"), "null");  // a destroyed engine object reads as missing
    EXPECT_EQ(Eval("#engine.AssetBundle.GetAllLoadedAssetBundles()"), "0");
}

}  // namespace
}  // namespace toolkit_testing
