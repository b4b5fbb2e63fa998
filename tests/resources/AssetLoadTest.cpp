// The manifest, total loads and releases, asset loads blocking and across frames, the in-flight
// limit, and the dependency references that asset loads give back one frame after delivery.
#include <gmock/gmock.h>

#include <algorithm>

#include "host/shell/resources/ResourceTexts.h"
#include "platform/assets/BuildManifest.h"
#include "platform/assets/TextAsset.h"
#include "platform/core/Time.h"
#include "tests/resources/ResourceTestSupport.h"

namespace resources_test {
namespace {

using Asset = std::shared_ptr<engine::Object>;
using Bundle = std::shared_ptr<engine::AssetBundle>;
using namespace resource_texts;

std::string TextOf(const Asset& asset) {
    auto text = std::dynamic_pointer_cast<engine::TextAsset>(asset);
    return text ? text->text() : "<none>";
}

class AssetLoadTest : public ResourceTest {
protected:
    void SetUp() override {
        for (const char* name : {"ui/fast", "ui/slow", "ui/wait1", "ui/wait2"}) {
            WriteTextBundle(name, {});
        }
        WriteLoginSet();
        StartManager();
        InitManager();
        // Drops what start-up logged, so a test sees only the lines its own calls cause.
        lines.clear();
    }
    // An asset callback that appends the text of what it receives (or "<none>").
    static AssetCallback Into(std::vector<std::string>& into) {
        // The callback keeps a reference to the vector, which must outlive the load.
        return AssetCallback::FromFunctor([&into](Asset asset) { into.push_back(TextOf(asset)); },
                                          &into);
    }
    // The stored pointer stays non-null after the manager unloads the bundle, so tests ask
    // Object::IsAlive whether the engine object still exists.
    static AssetBundleCallback Store(std::vector<Bundle>& into) {
        return AssetBundleCallback::FromFunctor(
            [&into](Bundle bundle) { into.push_back(std::move(bundle)); }, &into);
    }
};

TEST_F(AssetLoadTest, InitReadsTheManifestAndLeavesItsBundleCachedAtZero) {
    // Names match whatever their case; the manifest's own form is lower case.
    EXPECT_TRUE(mgr->AssetExist("UI/Login"));
    EXPECT_TRUE(mgr->AssetExist("shared/fonts"));
    EXPECT_FALSE(mgr->AssetExist("ui/other"));
    EXPECT_EQ(mgr->GetAllDependencies("ui/login"), std::vector<std::string>{"shared/fonts"});
    EXPECT_TRUE(mgr->GetAllDependencies("shared/fonts").empty());
    ASSERT_EQ(mgr->manifestList.size(), 1u);
    // Init gave back the reference it took to read the manifest, but did not unload the bundle.
    EXPECT_EQ(Count("dependencies"), 0);
    EXPECT_TRUE(engine::Object::IsAlive(Cached("dependencies").get()));

    // A second Init reads again and keeps the names it has.
    InitManager();
    EXPECT_EQ(mgr->manifestList.size(), 2u);
    // The names are the four bundles written in SetUp plus ui/login and shared/fonts. The second
    // read adds a manifest to the list but no duplicate names to the map.
    EXPECT_EQ(mgr->assetBuneleMap.size(), 6u);
    EXPECT_EQ(Count("dependencies"), 0);
}

// The base fixture is used because AssetLoadTest would already have run Init in its SetUp.
TEST_F(ResourceTest, BeforeInitNoNameIsKnownAndWithoutAManifestInitStillCallsBack) {
    StartManager();
    WriteLoginSet();
    // The files exist on disk by now, so the answer depends on Init having read the manifest and
    // not on the files.
    EXPECT_FALSE(mgr->AssetExist("ui/login"));
    std::filesystem::remove(FullPath("dependencies"));
    InitManager();
    EXPECT_TRUE(Logged("script", "warning", kAsyncBundleMissing + FullPath("dependencies")));
    EXPECT_TRUE(Logged("script", "error", std::string(kNoBuildManifest) + "dependencies"))
        << AllLines();
    EXPECT_FALSE(mgr->AssetExist("ui/login"));
    EXPECT_TRUE(mgr->manifestList.empty());
    EXPECT_TRUE(mgr->GetAllDependencies("ui/login").empty());
}

TEST_F(ResourceTest, ManifestWrapperWithoutAFormReportsAndAnswersNothing) {
    CompatibilityManifest empty(nullptr);
    EXPECT_TRUE(empty.GetAllDependencies("ui/login").empty());
    EXPECT_TRUE(empty.GetAllAssetBundles().empty());
    // Two queries, two reports; both answer with an empty list instead of failing.
    EXPECT_EQ(CountLines(kManifestMissing), 2);
    EXPECT_TRUE(Logged("engine", "error", kManifestMissing));

    auto manifest = std::make_shared<engine::BuildManifest>();
    manifest->Add("a", {"b"});
    manifest->Add("b", {"c"});
    manifest->Add("c", {});
    CompatibilityManifest legacy(CompatibilityManifest::Legacy{}, manifest);
    // The list covers indirect dependencies, deepest first: a needs b and b needs c, so c comes
    // before b.
    EXPECT_EQ(legacy.GetAllDependencies("a"), (std::vector<std::string>{"c", "b"}));
    EXPECT_EQ(legacy.GetAllAssetBundles(), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(AssetLoadTest, TotalLoadHoldsEveryReferenceUntilTheTotalRelease) {
    std::vector<Bundle> got;
    mgr->loadAssetBundleTotallyAsync("UI/Login", Store(got));
    EXPECT_TRUE(got.empty());
    // The loop stops at delivery, and its limit of four frames makes a load that never arrives
    // fail below instead of hanging.
    for (int frame = 0; frame < 4 && got.empty(); ++frame) {
        NextFrame();
    }
    ASSERT_EQ(got.size(), 1u);
    ASSERT_TRUE(got[0]);
    EXPECT_EQ(got[0]->name(), "ui/login");
    EXPECT_EQ(Count("ui/login"), 1);
    EXPECT_EQ(Count("shared/fonts"), 1);
    for (int i = 0; i < 3; ++i) {
        NextFrame();
    }
    EXPECT_EQ(Count("shared/fonts"), 1) << "a total load gives nothing back by itself";

    // Everything cached: the callback runs inside the call.
    mgr->loadAssetBundleTotallyAsync("ui/login", Store(got));
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1], got[0]);
    // A cached load still takes a reference on the dependency as well, so each total load needs
    // its own total release.
    EXPECT_EQ(Count("shared/fonts"), 2);

    // Two loads were made, so two releases are needed; the second brings both counts to zero and
    // unloads the bundles.
    mgr->ClearBundleRefTotally("UI/LOGIN", true, false);
    mgr->ClearBundleRefTotally("ui/login", true, false);
    EXPECT_EQ(Count("ui/login"), std::nullopt);
    EXPECT_EQ(Count("shared/fonts"), std::nullopt);
    EXPECT_FALSE(engine::Object::IsAlive(got[0].get()));

    // A name the manifest does not list: a warning, nothing one frame later, no release.
    mgr->loadAssetBundleTotallyAsync("ui/unlisted", Store(got));
    EXPECT_TRUE(Logged("script", "warning", kTotalNotInManifest + std::string("ui/unlisted")));
    EXPECT_EQ(got.size(), 2u);
    NextFrame();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_FALSE(got[2]);
    lines.clear();
    mgr->ClearBundleRefTotally("ui/unlisted", true, false);
    EXPECT_TRUE(lines.empty()) << AllLines();
}

TEST_F(AssetLoadTest, TwoAsyncAssetLoadsOfOneUncachedBundleShareItsLoad) {
    // The lines counted below are wanted from the log, so load logging is switched on first.
    mgr->LogLoad = true;
    std::vector<std::optional<int32_t>> countAtDelivery;
    std::vector<std::string> texts;
    auto callback = AssetCallback::FromFunctor([&](Asset asset) {
        countAtDelivery.push_back(Count("ui/login"));
        texts.push_back(TextOf(asset));
    });
    // The last two flags are clearRef and unload. With true and false the bundle's reference is
    // given back after delivery, but the bundle stays cached.
    mgr->getAssetAsync("ui/login", "Login", callback, true, false);
    mgr->getAssetAsync("UI/LOGIN", "Second", callback, true, false);
    // Requests are counted, not bundles, so two requests for one bundle count as two.
    EXPECT_EQ(mgr->_loadingCount, 2);
    for (int frame = 0; frame < 4; ++frame) {
        NextFrame();
    }
    EXPECT_EQ(CountLines(kAsyncBundleFromFile + FullPath("ui/login")), 1) << AllLines();
    // Each request gets its own asset; the first delivery sees both references.
    EXPECT_THAT(texts, ::testing::UnorderedElementsAre("ui/login text", "second"));
    // A reference is given back after its own callback and before the next one: the first callback
    // sees 2, the second 1, and 0 remains at the end.
    EXPECT_THAT(countAtDelivery, ::testing::ElementsAre(2, 1));
    EXPECT_EQ(Count("ui/login"), 0) << "clearRef gave both bundle references back";
    EXPECT_EQ(mgr->_loadingCount, 0);
}

// The parameter is the value of UnloadDependencyImmediately, which decides whether a dependency
// that falls to zero is unloaded or stays cached.
class DependencyReleaseTest : public AssetLoadTest, public ::testing::WithParamInterface<bool> {};

TEST_P(DependencyReleaseTest, DependencyReferencesComeBackOneFrameAfterDelivery) {
    BaseResourceMgr::UnloadDependencyImmediately = GetParam();
    int deliveredInFrame = -1;
    std::optional<int32_t> dependencyAtDelivery;
    mgr->getAssetAsync("ui/login", "Login", AssetCallback::FromFunctor([&](Asset) {
                           deliveredInFrame = engine::Time::frameCount();
                           dependencyAtDelivery = Count("shared/fonts");
                       }),
                       false, false);
    // Stopping in the delivery frame matters: one frame more and the reference checked below would
    // already be gone.
    for (int frame = 0; frame < 5 && deliveredInFrame < 0; ++frame) {
        NextFrame();
    }
    ASSERT_GE(deliveredInFrame, 0);
    EXPECT_EQ(dependencyAtDelivery, 1);
    EXPECT_EQ(Count("shared/fonts"), 1) << "still held at the end of the delivery frame";
    NextFrame();
    if (GetParam()) {
        // No value means the bundle was unloaded and its entry removed; the other branch expects
        // it cached at 0.
        EXPECT_EQ(Count("shared/fonts"), std::nullopt);
    } else {
        EXPECT_EQ(Count("shared/fonts"), 0);
    }
    EXPECT_EQ(Count("ui/login"), 1) << "without clearRef the bundle's own reference stays";
}

INSTANTIATE_TEST_SUITE_P(UnloadDependencyImmediately, DependencyReleaseTest, ::testing::Bool());

TEST_F(AssetLoadTest, InFlightLimitQueuesTheThirtySecondLoadFirstInFirstOut) {
    // With its bundle already cached, the fast request needs only its asset and can deliver in the
    // next frame.
    ASSERT_TRUE(mgr->loadAssetBundleSync("ui/fast"));

    std::vector<std::string> got;
    // Loads that start while this is set stay pending until ReleaseAll, so the 30 slow requests
    // keep their places for most of the test.
    engine::LoadScheduler::SetHoldNewLoads(true);
    for (int i = 0; i < 30; ++i) {
        mgr->getAssetAsync("ui/slow", "Main", Into(got), false, false);
    }
    engine::LoadScheduler::SetHoldNewLoads(false);
    // Request number 31 takes the last free place; the two after it have to wait.
    mgr->getAssetAsync("ui/fast", "Main", Into(got), false, false);
    EXPECT_EQ(mgr->_loadingCount, 31);
    mgr->getAssetAsync("ui/wait1", "Main", Into(got), false, false);
    mgr->getAssetAsync("ui/wait2", "Main", Into(got), false, false);
    EXPECT_EQ(mgr->_loadingCount, 31);
    EXPECT_EQ(mgr->_asyncWaitingList.size(), 2u);
    // A waiting request has not touched its bundle yet, so no callback is registered for the file.
    EXPECT_FALSE(mgr->cachedCallbacks.contains(FullPath("ui/wait1")));

    NextFrame();  // the fast load delivers; the oldest waiting load starts
    EXPECT_THAT(got, ::testing::ElementsAre("ui/fast text"));
    EXPECT_EQ(mgr->_asyncWaitingList.size(), 1u);
    EXPECT_TRUE(mgr->cachedCallbacks.contains(FullPath("ui/wait1")));
    EXPECT_FALSE(mgr->cachedCallbacks.contains(FullPath("ui/wait2")));
    // One load ended and one began in the same frame, so the count is unchanged.
    EXPECT_EQ(mgr->_loadingCount, 31);

    for (int frame = 0; frame < 5 && got.size() < 2; ++frame) {
        NextFrame();  // wait1's bundle arrives, then its asset; wait2 starts in its place
    }
    EXPECT_THAT(got, ::testing::ElementsAre("ui/fast text", "ui/wait1 text"));
    EXPECT_TRUE(mgr->_asyncWaitingList.empty());
    EXPECT_TRUE(mgr->cachedCallbacks.contains(FullPath("ui/wait2")));
    EXPECT_EQ(mgr->_loadingCount, 31);

    engine::LoadScheduler::ReleaseAll();
    for (int frame = 0; frame < 6; ++frame) {
        NextFrame();
    }
    // 30 slow, one fast and two waiting requests make 33 deliveries.
    ASSERT_EQ(got.size(), 33u);
    EXPECT_EQ(std::count(got.begin(), got.end(), "ui/slow text"), 30);
    EXPECT_EQ(Count("ui/slow"), 30) << "one engine load, counted for its 30 requests";
    EXPECT_EQ(mgr->_loadingCount, 0);
    EXPECT_TRUE(mgr->_asyncWaitingList.empty());
}

// An unlisted name takes no place among the loads in flight. Its callback still comes a frame
// later and not inside the call, so callers see the same order as with a real load.
TEST_F(AssetLoadTest, UnlistedNameCallsBackNextFrameWithoutCounting) {
    std::vector<std::string> got;
    mgr->getAssetAsync("UI/Unlisted", "Main", Into(got), true, true);
    EXPECT_EQ(mgr->_loadingCount, 0);
    EXPECT_TRUE(Logged("script", "warning", kAsyncNotInManifest + std::string("ui/unlisted")));
    EXPECT_TRUE(got.empty());
    NextFrame();
    EXPECT_THAT(got, ::testing::ElementsAre("<none>"));
    EXPECT_EQ(mgr->_loadingCount, 0);
}

TEST_F(AssetLoadTest, MissingAssetIsReportedAndItsBundleStillGivenBack) {
    std::vector<std::string> got;
    mgr->getAssetAsync("ui/login", "Nope", Into(got), true, true);
    for (int frame = 0; frame < 3; ++frame) {
        NextFrame();
    }
    EXPECT_THAT(got, ::testing::ElementsAre("<none>"));
    EXPECT_TRUE(Logged("script", "error", "Could not found object: Nope in assetbundle: ui/login"))
        << AllLines();
    // The delivery failed, but the reference was returned all the same; otherwise the bundle would
    // stay loaded with nobody to release it.
    EXPECT_EQ(Count("ui/login"), std::nullopt) << "clearRef with the unload flag unloaded it";
    EXPECT_EQ(mgr->_loadingCount, 0);
}

TEST_F(AssetLoadTest, BundleThatFailsToLoadDeliversNothingAndEndsTheLoad) {
    // Init has already read the manifest, so the name is still listed and the failure comes only
    // when the file is opened.
    temp.Write("data/files/AssetBundles/ui/login", "damaged after the manifest was made");
    std::vector<std::string> got;
    mgr->getAssetAsync("ui/login", "Login", Into(got), false, false);
    for (int frame = 0; frame < 3; ++frame) {
        NextFrame();
    }
    EXPECT_THAT(got, ::testing::ElementsAre("<none>"));
    EXPECT_TRUE(Logged("script", "warning", kAsyncCouldNotLoad + std::string("ui/login")));
    EXPECT_EQ(mgr->_loadingCount, 0);
    // The dependency had loaded before its parent failed, so its reference has to be returned on
    // this path too.
    EXPECT_EQ(Count("shared/fonts"), 0) << "the dependency was given back";

    lines.clear();
    EXPECT_FALSE(mgr->getAssetSync("ui/login", "Login", false, false));
    // The expected text is the bundle name directly followed by the asset name, "ui/login" and
    // "Login".
    EXPECT_TRUE(Logged("script", "warning", kSyncCouldNotLoad + std::string("ui/loginLogin")))
        << AllLines();
}

// The exception is caught and logged by the manager, and the steps after the callback still run:
// the bundle's reference, the dependency's and the place among the loads are all given back.
TEST_F(AssetLoadTest, FailingAssetCallbackIsLoggedAndTheCountsStayRight) {
    mgr->getAssetAsync("ui/login", "Login", AssetCallback::FromFunctor([](Asset) {
                           throw std::runtime_error("script callback failed");
                       }),
                       true, false);
    for (int frame = 0; frame < 4; ++frame) {
        NextFrame();
    }
    EXPECT_TRUE(Logged("script", "error", "script callback failed\n")) << AllLines();
    EXPECT_EQ(Count("ui/login"), 0);
    EXPECT_EQ(Count("shared/fonts"), 0);
    EXPECT_EQ(mgr->_loadingCount, 0);
}

TEST_F(AssetLoadTest, BlockingAssetLoadTakesDependenciesAndGivesThemBackNextFrame) {
    mgr->LogLoad = true;
    Asset asset = mgr->getAssetSync("UI/Login", "", false, false);
    EXPECT_EQ(TextOf(asset), "ui/login text") << "an empty name loads the first asset";
    EXPECT_EQ(Count("ui/login"), 1);
    EXPECT_EQ(Count("shared/fonts"), 1);
    EXPECT_TRUE(Logged("engine", "info", kSyncBundleFromDisk + std::string("ui/login")));
    EXPECT_TRUE(Logged("engine", "info", kSyncAssetFromBundle + std::string("Login")));
    // Even a blocking load returns its dependency references a frame later, not before it returns
    // the asset.
    NextFrame();
    EXPECT_EQ(Count("shared/fonts"), 0);

    // clearRef gives the bundle's own reference back at once.
    asset = mgr->getAssetSync("ui/login", "Second", &engine::asset_types::TextAsset, true, true);
    EXPECT_EQ(TextOf(asset), "second");
    EXPECT_EQ(Count("ui/login"), 1) << "this load's reference was given back at once";

    EXPECT_FALSE(mgr->getAssetSync("ui/unlisted", "Main", false, false));
    EXPECT_TRUE(Logged("script", "warning", kSyncNotInManifest + std::string("ui/unlisted")));
}

TEST_F(AssetLoadTest, LoadsFromABundleWithoutOneDeliverNothing) {
    EXPECT_FALSE(mgr->LoadAssetSync(nullptr, "Main", true, true));
    std::vector<std::string> got;
    // With no bundle there is nothing to wait for, so the callback runs inside the call, as the
    // check without a NextFrame shows.
    mgr->LoadAssetAsync(nullptr, Into(got), true, true);
    EXPECT_THAT(got, ::testing::ElementsAre("<none>"));
    std::vector<size_t> sizes;
    mgr->LoadAllAssetAsync(nullptr, nullptr,
                           AssetArrayCallback::FromFunctor(
                               [&sizes](std::vector<Asset> all) { sizes.push_back(all.size()); }),
                           true, true);
    // The array form is called once with an empty list, not skipped.
    EXPECT_THAT(sizes, ::testing::ElementsAre(0u));
}

TEST_F(AssetLoadTest, LoadAllDeliversEveryAssetOfTheTypeAndGivesTheBundleBack) {
    // This load takes the reference that LoadAllAssetAsync gives back through its clearRef flag.
    Bundle bundle = mgr->loadAssetBundleSync("ui/login");
    std::vector<std::string> texts;
    mgr->LoadAllAssetAsync(bundle, &engine::asset_types::TextAsset,
                           AssetArrayCallback::FromFunctor([&texts](std::vector<Asset> all) {
                               for (const auto& asset : all) {
                                   texts.push_back(TextOf(asset));
                               }
                           }),
                           true, false);
    EXPECT_TRUE(texts.empty());
    NextFrame();
    EXPECT_THAT(texts, ::testing::ElementsAre("ui/login text", "second"));
    EXPECT_EQ(Count("ui/login"), 0);
    // The unload flag was false, so the bundle stays loaded at a count of 0.
    EXPECT_TRUE(engine::Object::IsAlive(bundle.get()));
}

TEST_F(AssetLoadTest, SweepOfUnusedObjectsRunsOnceAtATime) {
    mgr->ResUnloadAsync();
    EXPECT_TRUE(mgr->_dointUnload);
    mgr->ResUnloadAsync();  // under way: nothing more starts
    // One pending operation after two calls shows that the second call was ignored while the flag
    // was set.
    EXPECT_EQ(engine::LoadScheduler::PendingCount(), 1u);
    for (int frame = 0; frame < 3 && mgr->_dointUnload; ++frame) {
        NextFrame();
    }
    EXPECT_FALSE(mgr->_dointUnload);
}

TEST_F(AssetLoadTest, UnderscoreFormsReturnRoutinesThatTheCallerRuns) {
    std::vector<Bundle> got;
    // The call only builds the routine; its body first runs when StartRoutine is given it.
    auto routine = mgr->_loadAssetBundleAsync("ui/login", Store(got));
    EXPECT_EQ(Count("ui/login"), std::nullopt) << "nothing runs before the routine is started";
    // A routine runs once and cannot be rewound; a caller that wants another load asks for a new
    // routine.
    EXPECT_THROW(routine->Reset(), engine::NotSupportedError);
    mgr->StartRoutine(routine);
    NextFrame();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(got[0]);
    EXPECT_EQ(Count("ui/login"), 1);
    EXPECT_FALSE(routine->MoveNext()) << "an ended routine stays ended";
}

}  // namespace
}  // namespace resources_test
