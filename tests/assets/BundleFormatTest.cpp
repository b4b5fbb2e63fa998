/*
 * Checks the readers of bundle metadata on JSON text held in the tests: the listing of one bundle,
 * the general JSON parser and the manifest that maps bundle names to their dependencies. Good
 * input is parsed and its fields compared, while malformed input must end in AssetFormatError. No
 * file is touched, since Span hands the listing and manifest texts over as bytes.
 */
#include <gtest/gtest.h>

#include "platform/assets/BuildManifest.h"
#include "platform/assets/BundleListing.h"
#include "platform/assets/JsonDocument.h"

namespace engine {
namespace {

std::span<const uint8_t> Span(std::string_view text) {
    // The span borrows the text and owns nothing, so the text must outlive its use, as string
    // literals do. An empty text gives an empty span.
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

TEST(BundleListing, ParsesNameDependenciesAndAssetsInStoredOrder) {
    const auto listing = BundleListing::Parse(Span(R"({"name": "ui/login",
        "dependencies": ["shared/font"],
        "assets": [{"name": "b", "type": "text", "entry": "b.txt"},
                   {"name": "a", "type": "sprite", "entry": "a.png", "rect": [0, 0, 4, 4]}]})"),
                                              "t");
    EXPECT_EQ(listing.name, "ui/login");
    EXPECT_EQ(listing.dependencies, std::vector<std::string>{"shared/font"});
    ASSERT_EQ(listing.assets.size(), 2u);
    EXPECT_EQ(listing.assets[0].name, "b");
    EXPECT_EQ(listing.assets[1].settings["rect"][2], 4);
    // Writing the listing out and reading it back must agree on the key names, or the entry would
    // be lost here.
    const auto again = BundleListing::FromJson(listing.ToJson(), "t");
    EXPECT_EQ(again.assets[1].entry, "a.png");
}

class BadListingTest : public testing::TestWithParam<const char*> {};

TEST_P(BadListingTest, FailsWithFormatError) {
    EXPECT_THROW(BundleListing::Parse(Span(GetParam()), "bundle.json"), AssetFormatError);
}

// The cases run from empty text and a top-level array, through absent or wrongly typed fields, to
// entries that leave the bundle or name the listing itself, and end with JSON that is cut off.
INSTANTIATE_TEST_SUITE_P(
    Listings, BadListingTest,
    testing::Values("", "[]", "{\"name\": 1, \"assets\": []}", "{\"name\": \"x\"}",
                    "{\"name\": \"/abs\", \"assets\": []}",
                    "{\"name\": \"x\", \"assets\": [{\"name\": \"a\", \"type\": \"text\"}]}",
                    "{\"name\": \"x\", \"assets\": [{\"name\": \"a\", \"type\": \"text\", "
                    "\"entry\": \"../../etc/passwd\"}]}",
                    "{\"name\": \"x\", \"assets\": [{\"name\": \"a\", \"type\": \"text\", "
                    "\"entry\": \"bundle.json\"}]}",
                    "{\"name\": \"x\", \"dependencies\": [3], \"assets\": []}",
                    "{\"name\": \"x\""));

TEST(JsonDocument, RefusesDeepNestingBeforeParsing) {
    // A reader that recursed once per bracket could exhaust the stack on this text before it could
    // report an error.
    std::string deep(100000, '[');
    EXPECT_THROW(ParseJsonDocument(deep, "deep"), AssetFormatError);
    std::string fine = std::string(100, '[') + std::string(100, ']');
    EXPECT_NO_THROW(ParseJsonDocument(fine, "fine"));
    // Brackets inside strings do not count.
    EXPECT_NO_THROW(ParseJsonDocument("\"" + std::string(1000, '[') + "\"", "string"));
}

TEST(BuildManifest, AllDependenciesListEachAfterItsOwn) {
    const auto manifest = BuildManifest::Parse(Span(R"({"bundles": {
        "scene/a": ["ui/b", "shared/c"], "ui/b": ["shared/c", "shared/d"],
        "shared/c": ["shared/d"], "shared/d": [], "loop/x": ["loop/y"], "loop/y": ["loop/x"]}})"),
                                               "m");
    // The walk goes scene/a, ui/b, shared/c, shared/d and adds a bundle once its own dependencies
    // are in, which gives d, c, b. shared/d is reached twice but listed once, and the bundle asked
    // about is left out.
    EXPECT_EQ(manifest->GetAllDependencies("scene/a"),
              (std::vector<std::string>{"shared/d", "shared/c", "ui/b"}));
    EXPECT_EQ(manifest->GetDirectDependencies("ui/b"),
              (std::vector<std::string>{"shared/c", "shared/d"}));
    // The two loop bundles need each other, so the walk must stop at a bundle it has already met.
    EXPECT_EQ(manifest->GetAllDependencies("loop/x"), std::vector<std::string>{"loop/y"});
    EXPECT_TRUE(manifest->GetAllDependencies("unknown").empty());
    EXPECT_EQ(manifest->GetAllAssetBundles().size(), 6u);
    // A dependency value must be an array, even for a single name.
    EXPECT_THROW(BuildManifest::Parse(Span(R"({"bundles": {"a": "b"}})"), "m"), AssetFormatError);
}

}  // namespace
}  // namespace engine
