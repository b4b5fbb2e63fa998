/*
 * Checks the packaged asset store and the opening of a package, both against files in a temporary
 * folder. The store lists, tests and reads files by path relative to its folder, while Package
 * takes its start scene from package.json. Package keeps its state for the whole process, so its
 * test closes it at the end.
 */
#include <gtest/gtest.h>

#include "platform/assets/JsonDocument.h"
#include "platform/assets/Package.h"
#include "platform/assets/PackagedAssetStore.h"
#include "platform/core/Errors.h"
#include "tests/assets/TempFolder.h"

namespace engine {
namespace {

TEST(PackagedAssetStore, ListsReadsAndTestsPackagedFiles) {
    TempFolder temp;
    // ReadAllLines must drop the byte order mark and the carriage returns, keep the empty middle
    // line and add no line after the last newline.
    temp.Write("assets/ClientConfig", "\xEF\xBB\xBFline1\r\n\r\nline2\n");
    temp.Write("assets/AssetBundles/char/abc.dr", "bundle");
    temp.Write("outside.txt", "secret");
    PackagedAssetStore store(temp.path() + "/assets");
    EXPECT_EQ(store.ListAll(),
              (std::vector<std::string>{"AssetBundles/char/abc.dr", "ClientConfig"}));
    EXPECT_TRUE(store.Exists("ClientConfig"));
    EXPECT_FALSE(store.Exists("clientconfig"));  // letter case counts
    EXPECT_FALSE(store.Exists("AssetBundles"));  // a folder is no file
    EXPECT_FALSE(store.Exists("../outside.txt"));
    EXPECT_EQ(store.ReadAllLines("ClientConfig"), (std::vector<std::string>{"line1", "", "line2"}));
    EXPECT_EQ(store.ReadAllText("AssetBundles/char/abc.dr"), "bundle");
    EXPECT_THROW(store.ReadAllBytes("clientconfig"), FileNotFoundError);
    EXPECT_THROW(store.ReadAllBytes(""), FileNotFoundError);
    EXPECT_THROW(store.ReadAllBytes("../outside.txt"), FileNotFoundError);
}

TEST(Package, OpensLayoutAndStartScene) {
    TempFolder temp;
    temp.Write("package.json", R"({"startScene": "Start"})");
    // The trailing slash is removed from the root, so paths built from it hold no double slash.
    Package::Open(temp.path() + "/");
    EXPECT_EQ(Package::root(), temp.path());
    EXPECT_EQ(Package::assetsPath(), temp.path() + "/assets");
    EXPECT_EQ(Package::startScene(), "Start");
    temp.Write("package.json", R"({"startScene": 3})");
    EXPECT_THROW(Package::Open(temp.path()), AssetFormatError);
    EXPECT_EQ(Package::startScene(), "Start");  // a failed open changes nothing
    EXPECT_THROW(Package::Open(temp.path() + "/missing"), FileNotFoundError);
    Package::Close();
}

}  // namespace
}  // namespace engine
