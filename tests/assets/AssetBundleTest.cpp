/*
 * Writes small bundles into a temporary folder, loads them from file or memory, blocking or async,
 * and checks the assets that come out. Async requests finish in a later NextFrame, never in the
 * call that starts them, so each test steps frames before it reads a result. A failed load yields
 * a null bundle and a logged error, which LogCapture counts. Loaded bundles are registered by name
 * across the whole process, so a test has to unload one before it loads another of the same name.
 */
#include "platform/assets/AssetBundle.h"

#include <gtest/gtest.h>

#include "platform/assets/BuildManifest.h"
#include "platform/assets/BundlePacker.h"
#include "platform/assets/LoadScheduler.h"
#include "platform/assets/LoadedAssets.h"
#include "platform/assets/SettingsAsset.h"
#include "platform/assets/TextAsset.h"
#include "platform/assets/TextFile.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "tests/assets/AssetTestSupport.h"
#include "tests/assets/ZipFixture.h"

namespace engine {
namespace {

// The order is neither alphabetical nor by type, which lets ExpectContent see that names come back
// as listed. Asset names differ from their zip entries, so a lookup has to go through the listing,
// and "docs/Alpha.txt" has the capital, folder and extension that the loose lookups need.
constexpr const char* kListing = R"({"name": "misc/notes", "assets": [
    {"name": "zeta", "type": "text", "entry": "z.txt"},
    {"name": "docs/Alpha.txt", "type": "text", "entry": "a.txt"},
    {"name": "config", "type": "settings", "entry": "config.json"}]})";

// Both builders below produce a bundle named "misc/notes", so only one of the two can be loaded at
// a time.
class AssetBundleTest : public AssetTest {
protected:
    // The same bundle, once packed by our tool and once written by Python's zipfile.
    std::string PackedBundle() {
        temp.Write("src/bundle.json", kListing);
        temp.Write("src/z.txt", "last letter");
        temp.Write("src/a.txt", "first letter");
        temp.Write("src/config.json", R"({"volume": 3})");
        const std::string out = temp.path() + "/packed.bundle";
        // No options are passed, so the bundle's name and asset list come from the bundle.json in
        // the folder.
        PackBundleFolder(temp.path() + "/src", out);
        return out;
    }
    std::string PythonBundle() {
        const std::string out = temp.path() + "/python.bundle";
        // Mixes stored and deflated entries, so that the reader has to handle both zip methods,
        // for text as well as settings.
        WritePythonZip(temp, out,
                       {{"bundle.json", "deflated", kListing},
                        {"z.txt", "stored", "last letter"},
                        {"a.txt", "deflated", "first letter"},
                        {"config.json", "stored", R"({"volume": 3})"}});
        return out;
    }

    // Returns void because ASSERT_TRUE leaves the function with a plain return. The bundle stays
    // loaded; unloading it is the caller's job.
    void ExpectContent(const std::shared_ptr<AssetBundle>& bundle) {
        ASSERT_TRUE(bundle);
        EXPECT_EQ(bundle->name(), "misc/notes");
        EXPECT_EQ(bundle->GetAllAssetNames(),
                  (std::vector<std::string>{"zeta", "docs/Alpha.txt", "config"}));
        // Held until the end of the function, so the identity check further down compares against
        // an object that is surely alive.
        auto zeta = bundle->LoadAsset<TextAsset>("zeta");
        ASSERT_TRUE(zeta);
        EXPECT_EQ(zeta->text(), "last letter");
        EXPECT_EQ(zeta->name(), "zeta");
        // Case-insensitive full name, then file name without folder and extension.
        EXPECT_EQ(bundle->LoadAsset<TextAsset>("DOCS/ALPHA.TXT")->text(), "first letter");
        EXPECT_EQ(bundle->LoadAsset<TextAsset>("alpha")->text(), "first letter");
        EXPECT_EQ(bundle->LoadAsset<SettingsAsset>("config")->data()["volume"], 3);
        // A type that does not match finds nothing.
        EXPECT_FALSE(bundle->LoadAsset("zeta", &asset_types::Settings));
        EXPECT_FALSE(bundle->LoadAsset("nothing"));
        // The same object is handed out while it lives.
        EXPECT_EQ(bundle->LoadAsset("zeta"), zeta);
        // "zeta" and "docs/Alpha.txt"; the settings asset is filtered out by type.
        EXPECT_EQ(bundle->LoadAllAssets(&asset_types::TextAsset).size(), 2u);
    }
};

TEST_F(AssetBundleTest, PackedAndHandMadeBundlesLoadAlikeBlockingAsyncAndFromMemory) {
    // Both files are written before the first pass starts, each under its own file name.
    for (const std::string& file : {PackedBundle(), PythonBundle()}) {
        SCOPED_TRACE(file);
        auto bundle = AssetBundle::LoadFromFile(file);
        ExpectContent(bundle);
        // Every way of loading ends with an unload, because the next one brings in the same bundle
        // name and would be refused. Passing true also destroys the loaded assets, so the next
        // check starts with new objects.
        bundle->Unload(true);

        bundle = AssetBundle::LoadFromMemory(ReadFileBytes(file));
        ExpectContent(bundle);
        bundle->Unload(true);

        auto request = AssetBundle::LoadFromFileAsync(file);
        EXPECT_FALSE(request->isDone());  // never inside the starting call
        NextFrame();
        ASSERT_TRUE(request->isDone());
        ExpectContent(request->assetBundle());
        request->assetBundle()->Unload(true);

        auto fromMemory = AssetBundle::LoadFromMemoryAsync(ReadFileBytes(file));
        NextFrame();
        ExpectContent(fromMemory->assetBundle());
        fromMemory->assetBundle()->Unload(true);
    }
}

TEST_F(AssetBundleTest, HeldLoadsCompleteInTheFrameTheTestChooses) {
    const std::string file = PackedBundle();
    // The hold sticks to loads started while it is on. Switching it off right away leaves this
    // request held and lets the later loads in the test run normally.
    LoadScheduler::SetHoldNewLoads(true);
    auto request = AssetBundle::LoadFromFileAsync(file);
    LoadScheduler::SetHoldNewLoads(false);
    for (int frame = 0; frame < 3; ++frame) {
        NextFrame();
        EXPECT_FALSE(request->isDone());
    }
    // Release only lets the load go on; it still takes the next frame to complete.
    LoadScheduler::Release(*request);
    NextFrame();
    ASSERT_TRUE(request->isDone());
    auto bundle = request->assetBundle();
    ASSERT_TRUE(bundle);

    // Two requests on one bundle are open together, and a single frame completes both.
    auto asset = bundle->LoadAssetAsync("zeta");
    auto all = bundle->LoadAllAssetsAsync(&asset_types::TextAsset);
    EXPECT_FALSE(asset->isDone());
    NextFrame();
    ASSERT_TRUE(asset->isDone());
    // The request hands out the base type, hence the cast.
    EXPECT_EQ(std::dynamic_pointer_cast<TextAsset>(asset->asset())->text(), "last letter");
    EXPECT_EQ(all->allAssets().size(), 2u);
}

// A routine that waits for a bundle load and then for an asset load of it.
Routine LoadNotes(std::string file, std::shared_ptr<std::string> out) {
    // The parameters are taken by value, since the coroutine resumes in later frames, when
    // references to the caller's variables could be gone.
    auto request = AssetBundle::LoadFromFileAsync(file);
    // Suspends the routine until the request is done; only then may assetBundle() be read.
    co_yield request;
    auto asset = request->assetBundle()->LoadAssetAsync("zeta");
    co_yield asset;
    *out = std::dynamic_pointer_cast<TextAsset>(asset->asset())->text();
}

TEST_F(AssetBundleTest, RoutinesWaitForBundleAndAssetLoads) {
    const std::string file = PackedBundle();
    SceneManager::CreateScene("Main");
    auto runner = SceneObject::Create("Runner");
    auto* component = runner->AddComponent<Component>();
    auto text = std::make_shared<std::string>();
    component->StartRoutine(LoadNotes(file, text));
    int frames = 0;
    // The limit of 10 frames turns a routine that never finishes into a failed check instead of an
    // endless loop.
    while (text->empty() && frames < 10) {
        NextFrame();
        ++frames;
    }
    EXPECT_EQ(*text, "last letter");
    EXPECT_GE(frames, 2);  // each load completes in a later frame
}

TEST_F(AssetBundleTest, ABundleOfALoadedNameIsNotLoadedAgain) {
    const std::string packed = PackedBundle();
    const std::string python = PythonBundle();
    auto first = AssetBundle::LoadFromFile(packed);
    ASSERT_TRUE(first);
    LogCapture log;
    // The name inside the bundle decides, not the path: this is another file, also called
    // "misc/notes".
    EXPECT_FALSE(AssetBundle::LoadFromFile(python));
    EXPECT_TRUE(log.Contains("misc/notes"));
    auto request = AssetBundle::LoadFromFileAsync(python);
    NextFrame();
    // A refused load still completes, with a null bundle, so a routine waiting for it is not
    // stuck.
    EXPECT_TRUE(request->isDone());
    EXPECT_FALSE(request->assetBundle());
    // One error from the blocking load and one from the async load.
    EXPECT_EQ(log.errors(), 2);
    // Frees the name even though false leaves the loaded assets alone.
    first->Unload(false);
    EXPECT_TRUE(AssetBundle::LoadFromFile(python));  // the name is free again
}

// Each case pairs the bytes of a broken bundle with a word the log must contain, so that the
// message names the actual cause.
TEST_F(AssetBundleTest, TruncatedOrCorruptBundlesFailClearlyAndLeaveNothingLoaded) {
    const std::string file = PackedBundle();
    const auto bytes = ReadFileBytes(file);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* expected;
    };
    // A zip keeps its directory at the end of the file, so the first half alone has none.
    std::vector<Case> cases = {
        {"truncated", {bytes.begin(), bytes.begin() + bytes.size() / 2}, "zip"},
        {"not a zip", {'h', 'e', 'l', 'l', 'o'}, "zip"},
    };
    // Reads the bytes back at once, which is why every case can reuse the same case.zip.
    const auto addZip = [&](const char* what, std::vector<ZipFixtureEntry> entries,
                            const char* expected) {
        const std::string out = temp.path() + "/case.zip";
        WritePythonZip(temp, out, entries);
        cases.push_back({what, ReadFileBytes(out), expected});
    };
    addZip("no listing", {{"a.txt", "stored", "x"}}, "bundle.json");
    addZip("bad listing", {{"bundle.json", "stored", "{\"name\": "}}, "invalid JSON");
    // An entry absent from the zip fails the whole bundle at load, not just the asset when it is
    // asked for.
    addZip("missing entry",
           {{"bundle.json", "stored",
             R"({"name": "m", "assets": [{"name": "a", "type": "text", "entry": "gone"}]})"}},
           "gone");
    // The entry exists here, so the type is the only thing wrong.
    addZip("unknown type",
           {{"bundle.json", "stored",
             R"({"name": "m", "assets": [{"name": "a", "type": "hologram", "entry": "a"}]})"},
            {"a", "stored", "x"}},
           "hologram");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path =
            temp.Write("case.bundle", std::string(c.bytes.begin(), c.bytes.end()));
        // A new capture for each case, so the count starts at zero.
        LogCapture log;
        EXPECT_FALSE(AssetBundle::LoadFromMemory(c.bytes));
        EXPECT_FALSE(AssetBundle::LoadFromFile(path));
        auto request = AssetBundle::LoadFromFileAsync(path);
        NextFrame();
        EXPECT_TRUE(request->isDone());
        EXPECT_FALSE(request->assetBundle());
        // One error for each of the three loads: from memory, from file and async.
        EXPECT_EQ(log.errors(), 3);
        EXPECT_TRUE(log.Contains(c.expected)) << log.text();
        EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());
    }
    // A damaged asset entry fails at its load, with the bundle itself intact.
    const std::string out = temp.path() + "/damaged.zip";
    // The listing is valid and its entry exists; only the entry's content is not JSON. That
    // content is parsed when the asset is loaded, so the bundle itself opens.
    WritePythonZip(
        temp, out,
        {{"bundle.json", "stored",
          R"({"name": "m", "assets": [{"name": "s", "type": "settings", "entry": "s"}]})"},
         {"s", "stored", "{not json"}});
    auto bundle = AssetBundle::LoadFromFile(out);
    ASSERT_TRUE(bundle);
    LogCapture log;
    EXPECT_FALSE(bundle->LoadAsset("s"));
    EXPECT_TRUE(log.Contains("invalid JSON"));
}

TEST_F(AssetBundleTest, UnloadKeepsOrDestroysLoadedObjectsAndTheSweepTakesUnusedOnes) {
    const std::string file = PackedBundle();
    auto bundle = AssetBundle::LoadFromFile(file);
    // A Handle protects its asset from the sweep, but not from Unload(true), as the second half
    // shows.
    Handle<TextAsset> kept(bundle->LoadAsset<TextAsset>("zeta"));
    bundle->LoadAsset("config");  // nobody holds it
    bundle->Unload(false);
    EXPECT_TRUE(bundle->IsDestroyed());
    EXPECT_TRUE(kept.alive());
    // Returns how many objects were swept. "config" had outlived both its dropped result and the
    // unload, and goes only now.
    EXPECT_EQ(AssetBundle::UnloadUnusedAssetsNow(), 1u);  // the settings asset
    EXPECT_TRUE(kept.alive());

    bundle = AssetBundle::LoadFromFile(file);
    Handle<TextAsset> again(bundle->LoadAsset<TextAsset>("zeta"));
    // Both objects are alive at this point, so different addresses do mean different objects.
    EXPECT_NE(again.raw(), kept.raw());  // a new bundle makes new objects
    bundle->Unload(true);
    EXPECT_FALSE(again.alive());
    EXPECT_TRUE(kept.alive());  // loaded from the earlier, already unloaded bundle

    // Drops the last handle, so the sweep finds nothing in use and the count falls to zero.
    kept.reset();
    auto sweep = AssetBundle::UnloadUnusedAssets();
    EXPECT_FALSE(sweep->isDone());
    NextFrame();
    EXPECT_TRUE(sweep->isDone());
    EXPECT_EQ(LoadedAssets::Count(), 0u);
}

TEST_F(AssetBundleTest, ManifestBundleCarriesTheBuildManifest) {
    PackedBundle();
    temp.Write("dep/x.txt", "x");
    // This folder has no bundle.json, so the bundle's name comes from the options. File and bundle
    // names differ on purpose: "shared" holds "shared/x" and "ui" holds "ui/main".
    PackBundleFolder(temp.path() + "/dep", temp.path() + "/shared",
                     {.name = "shared/x", .dependencies = std::nullopt});
    PackBundleFolder(temp.path() + "/dep", temp.path() + "/ui",
                     {.name = "ui/main", .dependencies = {{"shared/x"}}});
    WriteManifestBundle(temp.path() + "/dependencies",
                        {temp.path() + "/shared", temp.path() + "/ui"});
    auto bundle = AssetBundle::LoadFromFile(temp.path() + "/dependencies");
    ASSERT_TRUE(bundle);
    // The manifest is an ordinary asset of its bundle, found under this fixed name.
    auto manifest = bundle->LoadAsset<BuildManifest>("AssetBundleManifest");
    ASSERT_TRUE(manifest);
    // Dependencies are given as bundle names, not as file paths.
    EXPECT_EQ(manifest->GetAllDependencies("ui/main"), std::vector<std::string>{"shared/x"});
    EXPECT_EQ(manifest->GetAllAssetBundles(), (std::vector<std::string>{"shared/x", "ui/main"}));
}

}  // namespace
}  // namespace engine
