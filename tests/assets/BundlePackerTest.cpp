/*
 * Packs small folders into bundle archives and reads the results back through the listing reader,
 * the zip reader and the manifest parser. The tests cover folders with and without their own
 * bundle.json, refused input, a manifest bundle built from packed bundles, and the command line
 * tool run as a separate process. Each test has its own temporary folder, so no output is carried
 * over to another test.
 */
#include "platform/assets/BundlePacker.h"

#include <gtest/gtest.h>

#include "platform/assets/BuildManifest.h"
#include "platform/assets/JsonDocument.h"
#include "platform/assets/TextFile.h"
#include "platform/assets/ZipArchive.h"
#include "platform/core/Errors.h"
#include "tests/assets/TempFolder.h"

namespace engine {
namespace {

// A missing entry gives a marker text, so the comparison fails with a readable message instead of
// dereferencing an empty index.
std::string EntryText(const ZipArchive& zip, const std::string& name) {
    auto index = zip.Find(name);
    if (!index) {
        return "<missing>";
    }
    auto bytes = zip.Read(*index);
    return std::string(bytes.begin(), bytes.end());
}

TEST(BundlePacker, InfersAssetsFromAFolderWithoutListing) {
    TempFolder temp;
    temp.Write("src/notes.txt", "hello");
    temp.Write("src/ui/Login.prefab", R"({"name": "Login"})");
    temp.Write("src/Start.scene", R"({"objects": []})");
    // The folder has no bundle.json, so the name and dependencies come from the options. The
    // output lies in out/ui, which the test did not create.
    const auto listing = PackBundleFolder(temp.path() + "/src", temp.path() + "/out/ui/login",
                                          {.name = "ui/login", .dependencies = {{"shared/font"}}});
    ASSERT_EQ(listing.assets.size(), 3u);
    // Capital letters sort before small ones, so Start precedes notes. An inferred name is the
    // relative path without its extension, and the extension decides the type.
    EXPECT_EQ(listing.assets[0].name, "Start");
    EXPECT_EQ(listing.assets[0].type, "scene");
    EXPECT_EQ(listing.assets[1].name, "notes");
    EXPECT_EQ(listing.assets[1].type, "text");
    EXPECT_EQ(listing.assets[2].name, "ui/Login");
    EXPECT_EQ(listing.assets[2].type, "prefab");

    const auto read = ReadBundleListing(temp.path() + "/out/ui/login");
    EXPECT_EQ(read.name, "ui/login");
    EXPECT_EQ(read.dependencies, std::vector<std::string>{"shared/font"});
    ZipArchive zip = ZipArchive::OpenFile(temp.path() + "/out/ui/login");
    EXPECT_EQ(EntryText(zip, "notes.txt"), "hello");
}

TEST(BundlePacker, FollowsAFolderListingAndRefusesBadInput) {
    TempFolder temp;
    temp.Write("src/bundle.json", R"({"name": "char/abc", "assets": [
        {"name": "Hero", "type": "prefab", "entry": "hero.json"}]})");
    temp.Write("src/hero.json", R"({"name": "Hero"})");
    temp.Write("src/unlisted.txt", "not packed");
    PackBundleFolder(temp.path() + "/src", temp.path() + "/abc");
    ZipArchive zip = ZipArchive::OpenFile(temp.path() + "/abc");
    // The two entries are the listing and hero.json; unlisted.txt stays out because a folder's own
    // listing decides what is packed.
    EXPECT_EQ(zip.entries().size(), 2u);
    EXPECT_EQ(EntryText(zip, "hero.json"), R"({"name": "Hero"})");

    temp.Write("src/hero.json", R"({"name": )");  // broken JSON fails at packing
    EXPECT_THROW(PackBundleFolder(temp.path() + "/src", temp.path() + "/bad"), AssetFormatError);
    // This listing no longer names the broken hero.json, so the failure now comes from the entry
    // path that leaves the folder.
    temp.Write("src/bundle.json", R"({"name": "x", "assets": [
        {"name": "e", "type": "text", "entry": "../secret"}]})");
    EXPECT_THROW(PackBundleFolder(temp.path() + "/src", temp.path() + "/bad"), AssetFormatError);
    temp.Write("plain/a.txt", "a");
    // With neither a bundle.json nor a name in the options, the bundle would have no name.
    EXPECT_THROW(PackBundleFolder(temp.path() + "/plain", temp.path() + "/bad"), AssetFormatError);
    // All three failed calls were given this output path, and none may leave a file there.
    EXPECT_FALSE(IsRegularFile(temp.path() + "/bad"));
}

TEST(BundlePacker, ManifestBundleListsEveryBundleWithItsDependencies) {
    TempFolder temp;
    temp.Write("a/x.txt", "x");
    // Both bundles pack the same folder and differ only in name and dependencies, which is what
    // the manifest is built from.
    PackBundleFolder(temp.path() + "/a", temp.path() + "/b1",
                     {.name = "shared/base", .dependencies = std::nullopt});
    PackBundleFolder(temp.path() + "/a", temp.path() + "/b2",
                     {.name = "ui/main", .dependencies = {{"shared/base"}}});
    WriteManifestBundle(temp.path() + "/dependencies", {temp.path() + "/b1", temp.path() + "/b2"});
    ZipArchive zip = ZipArchive::OpenFile(temp.path() + "/dependencies");
    const auto listing = ReadBundleListing(temp.path() + "/dependencies");
    EXPECT_EQ(listing.name, "dependencies");
    ASSERT_EQ(listing.assets.size(), 1u);
    EXPECT_EQ(listing.assets[0].type, "manifest");
    // The manifest's entry name is taken from the listing, the way a loader would find it, and not
    // assumed.
    const auto bytes = zip.Read(*zip.Find(listing.assets[0].entry));
    const auto manifest = BuildManifest::Parse(bytes, "manifest");
    EXPECT_EQ(manifest->GetAllAssetBundles(), (std::vector<std::string>{"shared/base", "ui/main"}));
    EXPECT_EQ(manifest->GetAllDependencies("ui/main"), std::vector<std::string>{"shared/base"});
    // Passing b1 twice gives two bundles named shared/base, which a manifest keyed by name cannot
    // hold.
    EXPECT_THROW(
        WriteManifestBundle(temp.path() + "/d2", {temp.path() + "/b1", temp.path() + "/b1"}),
        AssetFormatError);
}

TEST(BundlePacker, CommandLineToolPacksAFolder) {
    TempFolder temp;
    temp.Write("src/a.txt", "a");
    const std::string tool = GAMEHOST_BINARY_DIR "/tools/pack/gamehost-pack";
    const std::string out = temp.path() + "/out.bundle";
    // The tool reports success through exit status 0, and --deps is split at the commas.
    ASSERT_EQ(std::system((tool + " bundle " + temp.path() + "/src " + out +
                           " --name misc/a --deps x,y > /dev/null")
                              .c_str()),
              0);
    EXPECT_EQ(ReadBundleListing(out).dependencies, (std::vector<std::string>{"x", "y"}));
    // The manifest form, as docs/assets.md shows it.
    const std::string manifest = temp.path() + "/AssetBundles/dependencies";
    ASSERT_EQ(
        std::system((tool + " bundle --manifest " + manifest + " " + out + " > /dev/null").c_str()),
        0);
    EXPECT_EQ(ReadBundleListing(manifest).name, "dependencies");
    // The output file already exists from the first step, so only the exit status can show that a
    // missing source folder fails.
    EXPECT_NE(
        std::system((tool + " bundle " + temp.path() + "/missing " + out + " --name q 2> /dev/null")
                        .c_str()),
        0);
}

}  // namespace
}  // namespace engine
