/*
 * Builds small pictures and asset files, then checks how they decode, load from a bundle and load
 * from a package's resources folder. Pictures are tested directly first, then as textures and
 * sprites that share them. The resource tests write files, open the package and ask for assets by
 * path without extension, where the requested type decides between files of the same name. Broken
 * content gives an exception when decoded directly, but null and a log entry when loaded as an
 * asset.
 */
#include <gtest/gtest.h>

#include "platform/assets/AssetBundle.h"
#include "platform/assets/BundlePacker.h"
#include "platform/assets/ImageDecoder.h"
#include "platform/assets/JsonDocument.h"
#include "platform/assets/ObjectTreeReader.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SettingsAsset.h"
#include "platform/assets/Shader.h"
#include "platform/assets/Sprite.h"
#include "platform/assets/TextAsset.h"
#include "platform/assets/TextureLoading.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "tests/assets/AssetTestSupport.h"
#include "tests/assets/ImageFixtures.h"
#include "tests/assets/ZipFixture.h"

namespace engine {
namespace {

// Copies byte for byte, zeros included, so that binary pictures can go through the text-writing
// helper.
std::string AsText(const std::vector<uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

using Textures = AssetTest;

TEST_F(Textures, PngDecodesWithTheBottomRowFirst) {
    auto texture = DecodeTexture(TwoByTwoPng(), "two.png");
    ASSERT_EQ(texture->width(), 2);
    const auto texels = texture->GetPixels32();
    // Texel row 0 is the picture's bottom row: blue, white.
    EXPECT_EQ(texels[0].b, 255);
    // Texels run row by row from the bottom, so index 2 in a picture 2 wide is column 0 of row 1,
    // the top left.
    EXPECT_EQ(texels[0].r, 0);
    // A half-transparent value shows that alpha is kept as stored.
    EXPECT_EQ(texels[1].a, 128);
    EXPECT_EQ(texels[2].r, 255);  // top left: red
    EXPECT_EQ(texels[3].g, 255);  // top right: green
}

TEST_F(Textures, JpegDecodes) {
    auto texture = DecodeTexture(EncodeJpeg(8, 4, 200, 40, 10), "flat.jpg");
    EXPECT_EQ(texture->width(), 8);
    EXPECT_EQ(texture->height(), 4);
    // Index 5 is column 5 of the bottom row; the picture has one flat colour, so any texel would
    // do.
    const Color32 texel = texture->GetPixels32()[5];
    // JPEG is lossy, so the colour may drift: red passes from 194 to 206.
    EXPECT_NEAR(texel.r, 200, 6);
    EXPECT_NEAR(texel.g, 40, 6);
    // JPEG has no alpha channel, so texels must come out opaque.
    EXPECT_EQ(texel.a, 255);
}

TEST_F(Textures, DamagedPicturesFailWithAFormatError) {
    auto png = TwoByTwoPng();
    auto jpeg = EncodeJpeg(8, 8, 1, 2, 3);
    // Half a PNG, the first 20 bytes of a JPEG, the bare signature of a format that is refused,
    // and no bytes at all.
    const std::vector<std::vector<uint8_t>> bad = {
        {png.begin(), png.begin() + png.size() / 2},
        {jpeg.begin(), jpeg.begin() + 20},
        {'G', 'I', 'F', '8', '9', 'a'},
        {},
    };
    for (const auto& bytes : bad) {
        EXPECT_THROW(DecodeImage(bytes, "bad"), AssetFormatError);
    }
    // A PNG header claiming a huge picture is refused before any pixel memory is taken.
    std::vector<uint8_t> huge = png;
    // The width is a big-endian number at bytes 16 to 19, after the 8-byte signature and the
    // chunk's length and type. The value 2 becomes 0x7F000002, or 2130706434, which still fits a
    // signed 32-bit integer.
    huge[16] = 0x7F;  // width's high byte in the IHDR chunk
    EXPECT_THROW(DecodeImage(huge, "huge"), AssetFormatError);
}

TEST_F(Textures, BundleTexturesSpritesShadersAndMaterials) {
    const std::string png = temp.Write("src/atlas.png", AsText(TwoByTwoPng()));
    // The texture is 2 x 2. "corner" takes the 1 x 1 cell at column 1, row 0, and names the
    // "atlas" asset as its texture; "whole" gives no rect and so covers the full picture;
    // "outside" starts at 1 and is 2 wide, ending at 3, past the edge.
    temp.Write("src/bundle.json", R"({"name": "ui/atlas", "assets": [
        {"name": "atlas", "type": "texture", "entry": "atlas.png"},
        {"name": "corner", "type": "sprite", "entry": "atlas.png", "texture": "atlas",
         "rect": [1, 0, 1, 1], "pivot": [0, 1], "pixelsPerUnit": 50},
        {"name": "whole", "type": "sprite", "entry": "atlas.png"},
        {"name": "outside", "type": "sprite", "entry": "atlas.png", "rect": [1, 1, 2, 2]},
        {"name": "standard", "type": "shader", "entry": "std.shader"},
        {"name": "skin", "type": "material", "entry": "skin.mat"}]})");
    temp.Write("src/std.shader",
               R"({"name": "Custom/Standard", "properties": {"_Color": [1, 1, 1, 1]}})");
    // The material refers to its shader by asset name, "standard", not by the name written inside
    // the shader.
    temp.Write("src/skin.mat", R"({"shader": "standard", "properties": {"_Color": [1, 0, 0, 1]}})");
    (void)png;
    // Kept outside the source folder so that the bundle is not packed into itself.
    const std::string file = temp.path() + "/atlas.bundle";
    PackBundleFolder(temp.path() + "/src", file);
    auto bundle = AssetBundle::LoadFromFile(file);
    ASSERT_TRUE(bundle);
    auto texture = bundle->LoadAsset<Texture2D>("atlas");
    auto corner = bundle->LoadAsset<Sprite>("corner");
    ASSERT_TRUE(corner);
    EXPECT_EQ(corner->texture(), texture);  // the sprite shares the texture asset
    EXPECT_FLOAT_EQ(corner->rect().x, 1.0f);
    EXPECT_FLOAT_EQ(corner->pivot().y, 1.0f);
    EXPECT_FLOAT_EQ(corner->pixelsPerUnit(), 50.0f);
    EXPECT_FLOAT_EQ(bundle->LoadAsset<Sprite>("whole")->rect().width, 2.0f);
    // A texture-typed load of "atlas" does not return a sprite, and the other way round.
    EXPECT_FALSE(bundle->LoadAsset<Sprite>("atlas"));
    // Three sprite rows use the same picture, but only the row typed as a texture counts.
    EXPECT_EQ(bundle->LoadAllAssets(&asset_types::Texture).size(), 1u);
    LogCapture log;
    // A rect that leaves the texture makes the load fail; it is not cut to fit.
    EXPECT_FALSE(bundle->LoadAsset<Sprite>("outside"));
    EXPECT_TRUE(log.Contains("outside its texture")) << log.text();

    auto shader = bundle->LoadAsset<Shader>("standard");
    ASSERT_TRUE(shader);
    EXPECT_EQ(shader->name(), "Custom/Standard");  // the shader keeps its own name
    auto material = bundle->LoadAsset<Material>("skin");
    ASSERT_TRUE(material);
    // The same shader object, not a second one read from the same entry.
    EXPECT_EQ(material->shader(), shader);
    EXPECT_EQ(material->properties()["_Color"][0], 1);
}

using ResourcesTest = AssetTest;

TEST_F(ResourcesTest, LoadsByPathWithoutExtensionAndByType) {
    temp.Write("pkg/resources/Text/notes.txt", "hello");
    temp.Write("pkg/resources/Config/Game.asset", R"({"speed": 2})");
    temp.Write("pkg/resources/UI/Logo.png", AsText(TwoByTwoPng()));
    // Same folder and base name as the picture, so only the requested type can tell the two apart.
    temp.Write("pkg/resources/UI/Logo.txt", "a text beside the picture");
    temp.Write("pkg/resources/UI/Broken.asset", "{");
    temp.Write("pkg/outside.txt", "secret");
    // Opened once the files are in place; the paths below are relative to its resources folder.
    Package::Open(temp.path() + "/pkg");

    auto notes = Resources::Load<TextAsset>("Text/notes");
    ASSERT_TRUE(notes);
    EXPECT_EQ(notes->text(), "hello");
    EXPECT_EQ(Resources::Load("Text/notes"), notes);  // handed out again while it lives
    EXPECT_EQ(Resources::Load<SettingsAsset>("Config/Game")->data()["speed"], 2);
    auto logo = Resources::Load<Texture2D>("UI/Logo");
    ASSERT_TRUE(logo);
    EXPECT_EQ(logo->width(), 2);
    // A plain picture also loads as a sprite, covering the whole texture when nothing gives a
    // rect.
    auto sprite = Resources::Load<Sprite>("UI/Logo");
    ASSERT_TRUE(sprite);
    EXPECT_FLOAT_EQ(sprite->rect().height, 2.0f);
    EXPECT_EQ(Resources::Load<TextAsset>("UI/Logo")->text(), "a text beside the picture");
    EXPECT_FALSE(Resources::Load("Text/Notes"));  // letter case counts
    // The file does exist one level up, so a null result cannot be put down to a missing file.
    EXPECT_FALSE(Resources::Load("../outside"));
    EXPECT_FALSE(Resources::Load("Nothing/here"));
    // Starts after the failed lookups above, so the single error counted is the broken file's.
    LogCapture log;
    EXPECT_FALSE(Resources::Load("UI/Broken"));
    EXPECT_EQ(log.errors(), 1);

    auto request = Resources::LoadAsync("Text/notes", &asset_types::TextAsset);
    // The request is never finished inside the call, even for an asset already loaded; the result
    // arrives with the next frame and is the same shared object.
    EXPECT_FALSE(request->isDone());
    NextFrame();
    EXPECT_EQ(request->asset(), notes);
}

// A component with one text field and a count of its wake-ups, to tell a live copy from its
// detached template.
class Marker : public Component {
public:
    void Awake() override { ++woke; }
    // A missing label reads as an empty string.
    void LoadFields(const nlohmann::json& fields) override { label = fields.value("label", ""); }
    nlohmann::json SaveFields() const override { return {{"label", label}}; }
    int woke = 0;
    std::string label;
};

TEST_F(ResourcesTest, TemplateInstantiatesUnderAParent) {
    // This fixture registers no components itself, so the type must be known before the prefab is
    // read.
    ComponentRegistry::Register<Marker>("Marker");
    temp.Write("pkg/resources/UI/Dialog.prefab",
               R"({"name": "Dialog", "components": [{"type": "Marker", "fields": {"label": "hi"}}],
                   "children": [{"name": "Body"}]})");
    Package::Open(temp.path() + "/pkg");
    SceneManager::CreateScene("Main");
    auto canvas = SceneObject::Create("Canvas");
    // Loads the prefab and makes a live copy below the given transform in one call. A path that
    // finds nothing gives null, as the last check shows.
    auto dialog = Resources::InstantiateTemplate("UI/Dialog", canvas->transform());
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->parent(), canvas.get());
    EXPECT_TRUE(dialog->isLive());
    EXPECT_EQ(dialog->GetComponent<Marker>()->woke, 1);
    EXPECT_EQ(dialog->GetComponent<Marker>()->label, "hi");
    EXPECT_EQ(dialog->children().size(), 1u);
    // Making a copy must not bring the shared template to life, or later copies would start from a
    // changed original.
    auto original = Resources::Load<SceneObject>("UI/Dialog");
    EXPECT_FALSE(original->isLive());
    EXPECT_FALSE(Resources::InstantiateTemplate("UI/Missing"));
}

}  // namespace
}  // namespace engine
