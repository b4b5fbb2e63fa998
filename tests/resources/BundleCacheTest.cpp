// One-bundle loads, blocking and across frames, and the reference counts of the bundle cache.
#include <gmock/gmock.h>

#include "host/shell/resources/ResourceTexts.h"
#include "platform/assets/LoadedAssets.h"
#include "platform/assets/TextAsset.h"
#include "tests/resources/ResourceTestSupport.h"

namespace resources_test {
namespace {

using Bundle = std::shared_ptr<engine::AssetBundle>;
using namespace resource_texts;

// These tests start the manager without calling InitManager, so the manager has not taken in the
// dependency manifest. Loading "ui/login" here touches that one bundle only; "shared/fonts" gets
// an entry only when a test loads it itself, which keeps the expected counts free of dependencies.
class BundleCacheTest : public ResourceTest {
protected:
    void SetUp() override {
        WriteLoginSet();
        StartManager();
    }
    // A bundle callback that appends what it receives to `into`, tagged.
    static AssetBundleCallback Into(std::vector<std::pair<int, Bundle>>& into, int tag) {
        // The callback holds `into` by reference, so the vector has to outlive every load still
        // waiting. The tests declare it before the request and step the frame before it goes out
        // of scope.
        return AssetBundleCallback::FromFunctor(
            [&into, tag](Bundle bundle) { into.emplace_back(tag, std::move(bundle)); }, &into);
    }
};

TEST_F(BundleCacheTest, JoinedRequestsShareOneEngineLoadAndGetTheBundleInJoinOrder) {
    mgr->LogLoad = true;
    std::vector<std::pair<int, Bundle>> got;
    mgr->loadAssetBundleAsync("ui/login", Into(got, 1));
    // The different letter case has to join the same load, so requests are matched on a normalised
    // path. This callback throws from the middle position on purpose: the third one can only be
    // reached if the exception is caught separately for each callback.
    mgr->loadAssetBundleAsync("UI/Login", AssetBundleCallback::FromFunctor([&got](Bundle bundle) {
                                  got.emplace_back(2, bundle);
                                  throw std::runtime_error("second caller failed");
                              }));
    mgr->loadAssetBundleAsync("ui/login", Into(got, 3));
    mgr->loadAssetBundleAsync("ui/login", nullptr);  // a request without callback still counts

    EXPECT_EQ(engine::LoadScheduler::PendingCount(), 1u);
    // One line for four requests: the later three waited on the first load instead of opening the
    // file again.
    EXPECT_EQ(CountLines(kAsyncBundleFromFile), 1);
    EXPECT_TRUE(got.empty()) << "nothing arrives inside the start calls";
    // The cache entry appears when the load finishes, not when it is requested, so until then
    // there is no count at all, not even 0.
    EXPECT_EQ(Count("ui/login"), std::nullopt);

    NextFrame();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].first, 1);
    EXPECT_EQ(got[1].first, 2);
    EXPECT_EQ(got[2].first, 3);
    ASSERT_TRUE(got[0].second);
    EXPECT_EQ(got[0].second->name(), "ui/login");
    EXPECT_EQ(got[1].second, got[0].second);
    EXPECT_EQ(got[2].second, got[0].second);
    // Three callbacks plus the request without one make 4. The callback that threw still owns its
    // reference, so its caller owes a release like the others.
    EXPECT_EQ(Count("ui/login"), 4);
    EXPECT_TRUE(mgr->cachedCallbacks.empty());
    // Logged compares whole texts, so the newline that ends the logged exception message must be
    // part of the expected string.
    EXPECT_TRUE(Logged("script", "error", "second caller failed\n")) << AllLines();
}

TEST_F(BundleCacheTest, CachedBundleCallsBackInsideTheCallAndTakesOneReference) {
    Bundle first = mgr->loadAssetBundleSync("ui/login");
    ASSERT_TRUE(first);
    std::vector<std::pair<int, Bundle>> got;
    // No frame is stepped in this test. A request for a cached bundle calls back before it
    // returns, while a load from file calls back in a later frame, so callers must cope with both
    // orders.
    mgr->loadAssetBundleAsync("ui/login", Into(got, 1));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].second, first);
    // One reference from the blocking load and one from the async request that hit the cache.
    EXPECT_EQ(Count("ui/login"), 2);
    EXPECT_EQ(engine::LoadScheduler::PendingCount(), 0u);
}

TEST_F(BundleCacheTest, ReleasesKeepAnEntryAtZeroUntilTheUnloadFlagOrTheSweep) {
    // A path never loaded: a warning, nothing changes.
    mgr->ClearBundleRef("ui/never", true, false);
    EXPECT_TRUE(Logged("engine", "warning", "refCount error:ui/never")) << AllLines();
    EXPECT_EQ(mgr->cachedAssetBundles.size(), 0u);

    Bundle login = mgr->loadAssetBundleSync("ui/login");
    // This entry keeps its single reference throughout, as the counterpart to "ui/login" when the
    // sweep runs.
    Bundle fonts = mgr->loadAssetBundleSync("shared/fonts");
    mgr->ClearBundleRef("ui/login", false, false);
    EXPECT_EQ(Count("ui/login"), 0);
    EXPECT_TRUE(engine::Object::IsAlive(login.get())) << "count 0 without the flag stays loaded";

    // At 0 already: warned with the count, not lowered further.
    mgr->ClearBundleRef("ui/login", false, false);
    EXPECT_TRUE(Logged("engine", "warning", "refCount error:ui/login in count:0")) << AllLines();
    EXPECT_EQ(Count("ui/login"), 0);

    // The next load takes the entry up again without reading the file (now damaged).
    temp.Write("data/files/AssetBundles/ui/login", "damaged");
    EXPECT_EQ(mgr->loadAssetBundleSync("ui/login"), login);
    EXPECT_EQ(Count("ui/login"), 1);
    mgr->ClearBundleRef("ui/login", false, false);

    // By now "ui/login" has gone 1, 0, 1, 0 and "shared/fonts" is at 1. The sweep takes the count
    // as its only test, so the first is unloaded and the second is left.
    mgr->unloadUnusedAssetBundles();
    EXPECT_EQ(Count("ui/login"), std::nullopt);
    EXPECT_FALSE(engine::Object::IsAlive(login.get()));
    EXPECT_EQ(Count("shared/fonts"), 1) << "an entry at 1 stays";
    EXPECT_TRUE(engine::Object::IsAlive(fonts.get()));
}

class UnloadFlagTest : public BundleCacheTest, public ::testing::WithParamInterface<bool> {};

TEST_P(UnloadFlagTest, ReleaseToZeroWithTheFlagUnloadsAndDropsTheEntry) {
    const bool destroyLoadedAssets = GetParam();
    Bundle login = mgr->loadAssetBundleSync("ui/login");
    // The result is dropped because only the count matters: it is now 2, so the first release with
    // the flag must leave the bundle loaded and the second must unload it.
    mgr->loadAssetBundleSync("ui/login");
    auto asset = mgr->LoadAssetSync(login, "Login", false, false);
    ASSERT_TRUE(asset);

    mgr->ClearBundleRef("ui/login", true, destroyLoadedAssets);
    EXPECT_EQ(Count("ui/login"), 1) << "one reference is still held";
    mgr->ClearBundleRef("ui/login", true, destroyLoadedAssets);
    EXPECT_EQ(Count("ui/login"), std::nullopt);
    EXPECT_FALSE(engine::Object::IsAlive(login.get()));
    // The bundle goes in both runs; the parameter decides about the asset loaded from it. The test
    // still holds its shared pointer, so IsAlive reports the engine object's state and not whether
    // memory was freed.
    EXPECT_EQ(engine::Object::IsAlive(asset.get()), !destroyLoadedAssets);
}

INSTANTIATE_TEST_SUITE_P(DestroyLoadedAssets, UnloadFlagTest, ::testing::Bool());

TEST_F(BundleCacheTest, MissingFilesAreDeliveredAsNothingWithoutAReference) {
    std::vector<std::pair<int, Bundle>> got;
    mgr->loadAssetBundleAsync("ui/absent", Into(got, 1));
    // The warning is written during the call, but the empty result waits for the next frame, as a
    // real load would.
    EXPECT_TRUE(Logged("script", "warning", kAsyncBundleMissing + FullPath("ui/absent")));
    EXPECT_TRUE(got.empty()) << "nothing arrives inside the call";
    NextFrame();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_FALSE(got[0].second);
    EXPECT_EQ(Count("ui/absent"), std::nullopt);

    EXPECT_FALSE(mgr->loadAssetBundleSync("ui/absent"));
    EXPECT_TRUE(Logged("script", "warning", kSyncBundleMissing + FullPath("ui/absent")));

    // The file test comes before the cache test: a cached bundle whose file is gone is missing.
    Bundle login = mgr->loadAssetBundleSync("ui/login");
    ASSERT_TRUE(login);
    // The path is resolved before the file is removed. Count resolves it anew on each call, and
    // the result depends on which files exist, so the entry is looked up below by this saved key.
    const std::string cachedAt = FullPath("ui/login");
    std::filesystem::remove(cachedAt);
    EXPECT_FALSE(mgr->loadAssetBundleSync("ui/login"));
    // The refused load neither added a reference nor dropped the entry: the count is still the 1
    // from the first load.
    EXPECT_EQ(mgr->cachedAssetBundles.Find(cachedAt)->refCount(), 1);
}

TEST_F(BundleCacheTest, FailedLoadIsRetriedAndTheFailedRequestsReleaseStaysBalanced) {
    // The file exists but cannot be opened as a bundle. Unlike a missing file, which leaves no
    // entry, this creates one that has a count but no bundle, so each failed request must be
    // released later.
    temp.Write("data/files/AssetBundles/ui/broken", "not a zip archive");
    std::vector<std::pair<int, Bundle>> got;
    mgr->loadAssetBundleAsync("ui/broken", Into(got, 1));
    mgr->loadAssetBundleAsync("ui/broken", Into(got, 2));
    NextFrame();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_FALSE(got[0].second);
    EXPECT_FALSE(got[1].second);
    EXPECT_EQ(Count("ui/broken"), 2) << "the failed requests keep their count";
    EXPECT_FALSE(Cached("ui/broken"));

    // A good file at the same path: the next request loads it into the entry.
    WriteTextBundle("ui/broken", {});
    mgr->loadAssetBundleAsync("ui/broken", Into(got, 3));
    EXPECT_EQ(got.size(), 2u) << "an entry without a bundle is not a cached bundle";
    NextFrame();
    ASSERT_EQ(got.size(), 3u);
    ASSERT_TRUE(got[2].second);
    // The two failed requests still count, so the successful retry makes 3 and the blocking load
    // below makes 4.
    EXPECT_EQ(Count("ui/broken"), 3);
    EXPECT_EQ(mgr->loadAssetBundleSync("ui/broken"), got[2].second);
    EXPECT_EQ(Count("ui/broken"), 4);

    // Every request gives its reference back; the last release unloads.
    for (int i = 0; i < 4; ++i) {
        mgr->ClearBundleRef("ui/broken", true, false);
    }
    EXPECT_EQ(Count("ui/broken"), std::nullopt);
    EXPECT_FALSE(engine::Object::IsAlive(got[2].second.get()));
    EXPECT_FALSE(Logged("engine", "warning", "refCount error:ui/broken")) << AllLines();
}

TEST_F(BundleCacheTest, FailedEntriesAreDroppedWithNothingToUnload) {
    temp.Write("data/files/AssetBundles/ui/broken", "not a zip archive");
    temp.Write("data/files/AssetBundles/ui/damaged", "not a zip either");
    EXPECT_FALSE(mgr->loadAssetBundleSync("ui/broken"));
    EXPECT_FALSE(mgr->loadAssetBundleSync("ui/damaged"));
    EXPECT_EQ(Count("ui/broken"), 1);

    mgr->ClearBundleRef("ui/broken", true, false);
    EXPECT_EQ(Count("ui/broken"), std::nullopt);
    // The two entries leave by different routes: "ui/broken" by a release with the unload flag,
    // "ui/damaged" by a release to 0 and then the sweep. Both routes have to accept an entry whose
    // bundle is null.
    mgr->ClearBundleRef("ui/damaged", false, false);
    mgr->unloadUnusedAssetBundles();
    EXPECT_EQ(mgr->cachedAssetBundles.size(), 0u);

    // A blocking retry after a failure fills the entry too.
    EXPECT_FALSE(mgr->loadAssetBundleSync("ui/broken"));
    WriteTextBundle("ui/broken", {});
    Bundle bundle = mgr->loadAssetBundleSync("ui/broken");
    ASSERT_TRUE(bundle);
    // The failed attempt kept its reference, so the successful retry brings the count to 2.
    EXPECT_EQ(Count("ui/broken"), 2);
    EXPECT_EQ(Cached("ui/broken"), bundle);
}

TEST_F(BundleCacheTest, BlockingLoadDuringAnAsyncLoadIsReportedAndJoined) {
    std::vector<std::pair<int, Bundle>> got;
    mgr->loadAssetBundleAsync("ui/login", Into(got, 1));
    // The blocking load does not wait for the pending one: it loads the bundle, fills the entry
    // and returns it. The error in the log is only a report, and the call still succeeds with a
    // count of 1.
    Bundle blocking = mgr->loadAssetBundleSync("ui/login");
    ASSERT_TRUE(blocking);
    EXPECT_TRUE(Logged("engine", "error", kAlreadyLoadingAsync + FullPath("ui/login")));
    EXPECT_EQ(Count("ui/login"), 1);
    NextFrame();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].second, blocking) << "the entry's bundle, not the refused second copy";
    // The blocking load took the first reference; the async request takes its own when it is
    // delivered a frame later.
    EXPECT_EQ(Count("ui/login"), 2);
}

TEST_F(BundleCacheTest, ReleaseByBundleFindsItsEntryAfterAPersistentCopyAppeared) {
    WriteBundle("ui/packed", {}, {{"Packed", "text", "packaged"}}, "pkg/assets");
    // The bundle was just added to the package folder, and the packaged index may already be
    // built, so the path singletons are dropped before the path is resolved.
    ResetPaths();
    const std::string packagedPath = FullPath("ui/packed");
    Bundle bundle = mgr->loadAssetBundleSync("ui/packed");
    ASSERT_TRUE(bundle);

    // A download lands in the persistent folder: the bundle path now resolves there.
    WriteBundle("ui/packed", {}, {{"Packed", "text", "downloaded"}});
    ASSERT_NE(FullPath("ui/packed"), packagedPath);

    // Releasing by bundle finds the entry that holds this bundle, so it works although the path
    // now resolves to the downloaded file.
    mgr->ClearBundleRef(bundle, true);
    EXPECT_EQ(mgr->cachedAssetBundles.Find(packagedPath), nullptr);
    EXPECT_FALSE(engine::Object::IsAlive(bundle.get()));
    EXPECT_EQ(CountLines(kRefCountError), 0) << AllLines();

    // By path, an entry cached under the packaged file is no longer found.
    ResetPaths();
    // FullPath names the downloaded copy at this point, so that is the file deleted. The check
    // below confirms that the path falls back to the packaged file.
    std::filesystem::remove(FullPath("ui/packed"));
    ASSERT_EQ(FullPath("ui/packed"), packagedPath);
    ASSERT_TRUE(mgr->loadAssetBundleSync("ui/packed"));
    WriteBundle("ui/packed", {}, {{"Packed", "text", "downloaded"}});
    // The release resolves the path again, gets the downloaded file and finds no entry under it.
    // It warns, and the entry under the packaged path keeps its reference.
    mgr->ClearBundleRef("ui/packed", true, false);
    EXPECT_TRUE(Logged("engine", "warning", "refCount error:ui/packed"));
    EXPECT_EQ(mgr->cachedAssetBundles.Find(packagedPath)->refCount(), 1);

    mgr->ClearBundleRef(Bundle(), true);  // no entry holds null: nothing happens
    EXPECT_EQ(mgr->cachedAssetBundles.size(), 1u);
}

TEST_F(BundleCacheTest, DumpListsEveryEntryInLoadOrder) {
    mgr->loadAssetBundleSync("ui/login");
    mgr->loadAssetBundleSync("shared/fonts");
    mgr->loadAssetBundleSync("ui/login");
    // Drops whatever the loads wrote, so that the list below holds the dump alone.
    lines.clear();
    mgr->dumpAssetBundles();
    std::vector<std::string> dumped;
    for (const auto& line : lines) {
        dumped.push_back(line.log + " " + line.level + " " + line.text);
    }
    // Loading "ui/login" a second time raises its count to 2 but does not move it behind
    // "shared/fonts".
    EXPECT_THAT(dumped,
                ::testing::ElementsAre("script info " + FullPath("ui/login") + " ref: 2",
                                       "script info " + FullPath("shared/fonts") + " ref: 1"));
}

}  // namespace
}  // namespace resources_test
