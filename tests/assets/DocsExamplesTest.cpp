// The JSON examples of docs/formats.md, read from the page itself, so the page cannot drift
// from the readers.
#include <gtest/gtest.h>

#include <map>

#include "platform/assets/BuildManifest.h"
#include "platform/assets/BundleListing.h"
#include "platform/assets/JsonDocument.h"
#include "platform/assets/ObjectTreeReader.h"
#include "platform/assets/TextFile.h"
#include "platform/core/ComponentRegistry.h"
#include "tests/assets/AssetTestSupport.h"

namespace engine {
namespace {

// Blocks opened by "```json example=<name>", by name.
std::map<std::string, std::string> Examples() {
    // The macro must expand to a string literal, as it is joined to the next literal at compile
    // time. The page is read at run time, so an edit to it is tested without a rebuild.
    const std::string page = ReadFileText(GAMEHOST_SOURCE_DIR "/docs/formats.md");
    std::map<std::string, std::string> examples;
    const std::string open = "```json example=";
    // For a line ending in "example=scene" the name is "scene" and the body starts on the next
    // line. The search goes on from the closing fence. Two blocks of the same name would overwrite
    // each other and lower the count the test checks.
    for (size_t at = page.find(open); at != std::string::npos; at = page.find(open, at)) {
        const size_t nameEnd = page.find('\n', at);
        const std::string name = page.substr(at + open.size(), nameEnd - at - open.size());
        // The newline belongs to the search text, so the fence must start a line and the body ends
        // without a trailing newline.
        const size_t close = page.find("\n```", nameEnd);
        examples[name] = page.substr(nameEnd + 1, close - nameEnd - 1);
        at = close;
    }
    return examples;
}

class Label : public Component {
public:
    // A missing text field gives an empty string, whereas Button's fields are read with at(),
    // which throws when one is absent.
    void LoadFields(const nlohmann::json& fields) override { text = fields.value("text", ""); }
    std::string text;
};

class Button : public Component {
public:
    void LoadFields(const nlohmann::json& fields) override {
        target = ReferencedObject<SceneObject>(fields.at("target"));
        label = ReferencedObject<Label>(fields.at("label"));
        for (const auto& item : fields.at("extras"))
            extras.push_back(ReferencedObject<SceneObject>(item));
    }
    // These pointers own nothing; they refer to objects of the tree that was read and are usable
    // only while that tree lives.
    SceneObject* target = nullptr;
    Label* label = nullptr;
    std::vector<SceneObject*> extras;
};

class DocsExamples : public AssetTest {
protected:
    DocsExamples() {
        // The reader can create only component types it knows by name, so both are registered
        // before a test body reads the prefab.
        ComponentRegistry::Register<Label>("Label");
        ComponentRegistry::Register<Button>("Button");
    }
    std::span<const uint8_t> Bytes(const std::string& text) {
        return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
    }
};

TEST_F(DocsExamples, EveryExampleOfTheFormatsPageReads) {
    const auto examples = Examples();
    // The curve's example is read by the curve tests (core), the asset-field and floor-tile
    // texture-set examples by the floor-tile tests (render).
    ASSERT_EQ(examples.size(), 7u);

    // examples.at() throws for an unknown name, so a renamed block on the page fails the test.
    const auto listing = BundleListing::Parse(Bytes(examples.at("listing")), "listing");
    EXPECT_EQ(listing.name, "ui/login");
    EXPECT_EQ(listing.assets.size(), 8u);

    auto dialog = ReadObjectTree(Bytes(examples.at("prefab")), "prefab");
    auto* button = dialog->GetComponent<Button>();
    ASSERT_NE(button, nullptr);
    // Addresses are compared, so the reference must lead to the very child in the tree and not to
    // a copy.
    EXPECT_EQ(button->target, dialog->children()[0].get());
    EXPECT_EQ(button->label, dialog->GetComponent<Label>());
    EXPECT_EQ(button->extras.size(), 2u);
    EXPECT_EQ(dialog->GetComponent<Label>()->text, "Hello");

    const auto scene = ReadSceneFile(Bytes(examples.at("scene")), "scene");
    EXPECT_EQ(scene.name, "Lobby");
    EXPECT_EQ(scene.roots.size(), 2u);

    const auto manifest = BuildManifest::Parse(Bytes(examples.at("manifest")), "manifest");
    EXPECT_EQ(manifest->GetAllDependencies("ui/login"),
              (std::vector<std::string>{"shared/fonts", "ui/common"}));
}

}  // namespace
}  // namespace engine
