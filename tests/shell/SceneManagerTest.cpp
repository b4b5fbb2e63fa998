// The scene manager over a real resource manager and scene bundles in the data folder: the
// one-shot slots, overlapping loads, progress reports, unloads that give the bundle references
// back, the count of expression scenes with their asset hooks, and the hooks' references.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "host/shell/scenes/FaceControlAssetHooks.h"
#include "host/present/FacialExpressionActions.h"
#include "host/shell/scenes/SceneOpMgr.h"
#include "platform/assets/SceneLoading.h"
#include "platform/core/Errors.h"
#include "platform/core/Scene.h"
#include "tests/resources/ResourceTestSupport.h"

namespace {

using engine::LoadSceneMode;
using FacialExpression::FacialExpressionActions;
using Lines = std::vector<std::string>;

// Drives the scene manager with real bundles and checks listeners, reference counts and hooks
// after a bounded number of frames. The fixture writes the bundles and their manifest, starts the
// resource manager and then adds and initialises the scene manager. A load takes its bundle first
// and its scene after that; when a scene event comes, the loaded slot calls its listener and
// empties. Scenes under certain bundle prefixes are counted, and while the count is above zero two
// static hooks in FacialExpressionActions are installed. FaceHooksTest registers such a bundle
// without loading a scene and tests the references taken through the hooks.
std::string SceneJson(const std::string& name) {
    return R"({"name": ")" + name + R"(", "roots": [{"name": ")" + name + R"(Root"}]})";
}

class SceneOpMgrTest : public resources_test::ResourceTest {
protected:
    SceneOpMgrTest() {
        // The hooks are static and would carry over from test to test, so they are emptied here
        // and again in the destructor.
        FacialExpressionActions::GetAssetSync = {};
        FacialExpressionActions::UnloadAsset = {};
        // A dependency of the battle scene, there to show that loads and unloads also count the
        // bundles a scene depends on.
        WriteTextBundle("shared/env", {}, "Sky");
        WriteScene("scenes/battle", "Battle", {"shared/env"});
        WriteScene("scenes/town", "Town");
        // The two vidi3z scenes and the divora scene are counted as expression scenes. The vidi
        // one below has a similar name but is not.
        WriteScene("vidi3z/scene/room", "Room");
        WriteScene("vidi3z/scene/hall", "Hall");
        WriteScene("divora/scene/yard", "Yard");
        WriteScene("vidi/scene/plain", "Plain");
        // The bundle itself is sound but its scene text is not JSON, so the load fails only when
        // the scene is read.
        WriteScene("scenes/broken", "Broken", {}, "{not json");
        WriteTextBundle("vidi3z/character/hero/expression", {}, "tex_0");
        // Written after the bundles and before the manager starts.
        WriteManifest();
        StartManager();
        InitManager();
        // Both managers survive single loads, as the entry object does.
        engine::SceneObject::DontDestroyOnLoad(object.get());
        auto host = engine::SceneObject::Create("GameMain");
        engine::SceneObject::DontDestroyOnLoad(host.get());
        scenes = host->AddComponent<SceneOpMgr>();
        bool started = false;
        scenes->Init(ActionCallback::FromFunctor([&started] { started = true; }));
        // Init has to call back before it returns, since no frame has run in between.
        EXPECT_TRUE(started);
    }
    ~SceneOpMgrTest() override {
        FacialExpressionActions::GetAssetSync = {};
        FacialExpressionActions::UnloadAsset = {};
    }

    void WriteScene(const std::string& bundle, const std::string& scene,
                    std::vector<std::string> dependencies = {}, std::string content = {}) {
        // Empty content is replaced by a generated scene with one root object named after it.
        // Other content is stored as given.
        WriteBundle(bundle, std::move(dependencies),
                    {{scene, "scene", content.empty() ? SceneJson(scene) : content}});
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            NextFrame();
        }
    }

    // A loaded-slot listener that notes "<label>:<scene>".
    SceneOpMgr::SceneLoadedCall Loaded(std::string label) {
        return SceneOpMgr::SceneLoadedCall::FromFunctor(
            [this, label](const std::shared_ptr<engine::Scene>& scene, LoadSceneMode mode) {
                // The plus sign marks an additive load, so "cb:Battle+" and "slot:Town" differ in
                // mode as well as in name.
                notes.push_back(label + ":" + (scene ? scene->name() : "none") +
                                (mode == LoadSceneMode::Additive ? "+" : ""));
            },
            this);
    }
    ActionCallback Note(std::string label) {
        return ActionCallback::FromFunctor([this, label] { notes.push_back(label); }, this);
    }

    // Loads a scene additively and waits until it is live (bounded).
    void LoadAndWait(const std::string& bundle, const std::string& scene) {
        // Passes no listener, so that the loaded slot does not matter to the caller, and
        // recognises the end of the load by the scene itself.
        scenes->LoadSceneAsync(bundle, scene, LoadSceneMode::Additive, {});
        for (int i = 0; i < 20 && !engine::SceneManager::GetSceneByName(scene); ++i) {
            NextFrame();
        }
        // A failed ASSERT in a helper leaves only the helper. The calling test goes on and may
        // report further failures that follow from this one.
        ASSERT_TRUE(engine::SceneManager::GetSceneByName(scene)) << AllLines();
    }
    void UnloadAndWait(const std::string& bundle, const std::string& scene) {
        bool done = false;
        scenes->UnloadSceneAsync(bundle, scene,
                                 ActionCallback::FromFunctor([&done] { done = true; }), false);
        // Waits for the unload callback and not for the scene to vanish, at most 20 frames.
        for (int i = 0; i < 20 && !done; ++i) {
            NextFrame();
        }
        ASSERT_TRUE(done) << AllLines();
    }
    bool HooksInstalled() const {
        return !FacialExpressionActions::GetAssetSync.empty() &&
               !FacialExpressionActions::UnloadAsset.empty();
    }
    // Not the opposite of HooksInstalled: with one hook set and the other empty, both functions
    // answer false. The pair has to change together.
    bool HooksEmpty() const {
        return FacialExpressionActions::GetAssetSync.empty() &&
               FacialExpressionActions::UnloadAsset.empty();
    }

    SceneOpMgr* scenes = nullptr;
    Lines notes;
};

// A second manager only logs a warning and the first remains the instance. Init with an empty
// callback throws.
TEST_F(SceneOpMgrTest, FirstInstanceStaysAndASecondWarns) {
    EXPECT_EQ(SceneOpMgr::Inst(), scenes);
    auto other = engine::SceneObject::Create("Other");
    other->AddComponent<SceneOpMgr>();
    EXPECT_EQ(SceneOpMgr::Inst(), scenes);
    EXPECT_TRUE(Logged("engine", "warning", "SceneOpManager is singleton.")) << AllLines();
    EXPECT_THROW(scenes->Init(ActionCallback()), engine::NullReferenceError);
}

// The slot is empty again after its one call, and the later unload adds no note. Loading takes one
// reference on the scene's bundle and one on its dependency, and unloading gives back both, so
// both bundles leave the cache.
TEST_F(SceneOpMgrTest, LoadCallsBackOnceAndUnloadGivesTheReferencesBack) {
    scenes->LoadSceneAsync("scenes/battle", "Battle", LoadSceneMode::Additive, Loaded("cb"));
    Frames(6);
    EXPECT_EQ(notes, Lines{"cb:Battle+"}) << AllLines();
    EXPECT_FALSE(scenes->hasSceneLoadedListener());
    EXPECT_EQ(Count("scenes/battle"), 1);
    EXPECT_EQ(Count("shared/env"), 1);  // the total load's reference on the dependency
    auto sky = mgr->LoadAssetSync(Cached("shared/env"), "Sky", false, false);
    ASSERT_TRUE(sky);

    scenes->UnloadSceneAsync("scenes/battle", "Battle", {}, false);
    // The slot is taken although the call passed no callback.
    EXPECT_TRUE(scenes->hasSceneUnloadListener());
    Frames(3);
    EXPECT_FALSE(scenes->hasSceneUnloadListener());
    EXPECT_FALSE(engine::SceneManager::GetSceneByName("Battle"));
    EXPECT_EQ(Count("scenes/battle"), std::nullopt);  // unloaded at zero
    EXPECT_EQ(Count("shared/env"), std::nullopt);
    EXPECT_FALSE(sky->IsDestroyed());  // loaded objects kept without the destroy flag
    EXPECT_EQ(notes, Lines{"cb:Battle+"});
}

// With the flag set, the unload also destroys objects loaded from the dependency, not just from
// the scene's own bundle. The shared pointer keeps sky reachable, so its state can still be asked.
TEST_F(SceneOpMgrTest, UnloadWithDestroyDestroysTheBundlesObjects) {
    LoadAndWait("scenes/battle", "Battle");
    auto sky = mgr->LoadAssetSync(Cached("shared/env"), "Sky", false, false);
    ASSERT_TRUE(sky);
    bool done = false;
    scenes->UnloadSceneAsync("scenes/battle", "Battle",
                             ActionCallback::FromFunctor([&done] { done = true; }), true);
    Frames(3);
    EXPECT_TRUE(done);
    EXPECT_TRUE(sky->IsDestroyed());
}

// There is a single slot, so the second registration replaces the first, whose listener is not
// called at all. Listeners are not tied to a scene: the one given for Town hears of Battle.
TEST_F(SceneOpMgrTest, OverlappingLoadsCallOnlyTheLastListenerOnce) {
    scenes->LoadSceneAsync("scenes/battle", "Battle", LoadSceneMode::Additive, Loaded("first"));
    scenes->LoadSceneAsync("scenes/town", "Town", LoadSceneMode::Additive, Loaded("second"));
    Frames(8);
    ASSERT_TRUE(engine::SceneManager::GetSceneByName("Battle"));
    ASSERT_TRUE(engine::SceneManager::GetSceneByName("Town"));
    // Both bundles arrived before either scene: the slot took the second listener, and the
    // first scene event (for Battle) called it.
    EXPECT_EQ(notes, Lines{"second:Battle+"});
}

// A progress load leaves the loaded slot alone, so a listener put there beforehand is called by
// it. It is gone after that: the later Battle load adds no note. Nor does the unload listener that
// was removed before the unload.
TEST_F(SceneOpMgrTest, SlotListenerHearsAProgressLoadAndIsRemoved) {
    scenes->AddSceneLoaded(Loaded("slot"));
    std::vector<float> progress;
    scenes->LoadSceneAsyncWithProgress(
        "scenes/town", "Town", LoadSceneMode::Single,
        SceneOpMgr::ProgressCall::FromFunctor([&progress](float p) { progress.push_back(p); }));
    Frames(8);
    EXPECT_EQ(notes, Lines{"slot:Town"});
    EXPECT_EQ(progress.back(), 1.0f);
    LoadAndWait("scenes/battle", "Battle");
    EXPECT_EQ(notes, Lines{"slot:Town"});
    scenes->AddSceneLoaded(Loaded("gone"));
    scenes->DelSceneLoaded();
    scenes->AddSceneUnload(SceneOpMgr::SceneUnloadCall::FromFunctor(
        [this](const std::shared_ptr<engine::Scene>&) { notes.push_back("unload"); }));
    scenes->DelSceneUnload();
    UnloadAndWait("scenes/battle", "Battle");
    EXPECT_EQ(notes, Lines{"slot:Town"});
}

// Progress values before the one 1.0 are all below 0.9, whether the load takes frames or ends
// in its first advance (a scene file that fails to read).
struct ProgressCase {
    const char* bundle;
    const char* scene;
    // Additional frames for which the scene load is kept from advancing; 0 means it is not held.
    int heldFrames;
};

class ProgressTest : public SceneOpMgrTest, public ::testing::WithParamInterface<ProgressCase> {};

TEST_P(ProgressTest, BelowNinetyThenExactlyOneOne) {
    const ProgressCase& row = GetParam();
    std::vector<float> progress;
    scenes->LoadSceneAsyncWithProgress(
        row.bundle, row.scene, LoadSceneMode::Additive,
        SceneOpMgr::ProgressCall::FromFunctor([&progress](float p) { progress.push_back(p); }));
    // The bundle loads are under way; only the scene load starts later, and is held.
    engine::LoadScheduler::SetHoldNewLoads(row.heldFrames > 0);
    Frames(3 + row.heldFrames);
    // Ends the hold for new loads. The one already held is then let go by ReleaseAll.
    engine::LoadScheduler::SetHoldNewLoads(false);
    engine::LoadScheduler::ReleaseAll();
    Frames(6);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), 1.0f);
    // While the load is held, reports keep coming. Three held frames ask for at least 5 reports,
    // and an unheld load for at least 2: one below 0.9 and the final 1.0.
    EXPECT_GE(progress.size(), static_cast<size_t>(row.heldFrames) + 2);
    // Stops one short of the end, because the last report is the 1.0 checked above.
    for (size_t i = 0; i + 1 < progress.size(); ++i) {
        EXPECT_LT(progress[i], 0.9f) << "report " << i;
    }
    // More frames after the end show that 1.0 is not reported again.
    Frames(3);
    EXPECT_EQ(std::count(progress.begin(), progress.end(), 1.0f), 1);
}

// The broken scene also ends with 1.0, so that value means the load is over and not that the scene
// is there.
INSTANTIATE_TEST_SUITE_P(Loads, ProgressTest,
                         ::testing::Values(ProgressCase{"scenes/town", "Town", 0},
                                           ProgressCase{"scenes/town", "Town", 3},
                                           ProgressCase{"scenes/broken", "Broken", 0}));

// A scene name that the bundle does not hold gives no report at all, not even a final one, and its
// bundle stays loaded with one reference. An empty callback throws before the bundle is touched,
// otherwise the count would be 2.
TEST_F(SceneOpMgrTest, ProgressLoadOfARefusedSceneNeverCallsBack) {
    int calls = 0;
    scenes->LoadSceneAsyncWithProgress(
        "scenes/town", "NoSuchScene", LoadSceneMode::Additive,
        SceneOpMgr::ProgressCall::FromFunctor([&calls](float) { ++calls; }));
    Frames(6);
    EXPECT_EQ(calls, 0);
    EXPECT_THROW(
        scenes->LoadSceneAsyncWithProgress("scenes/town", "Town", LoadSceneMode::Additive, {}),
        engine::NullReferenceError);
    Frames(3);
    EXPECT_EQ(Count("scenes/town"), 1);  // only the first call loaded the bundle
}

// The listener stays in the slot after the refusal and is called by the next scene that loads,
// whoever started it. Here that load bypasses the manager and can use the bundle that the refused
// call left loaded.
TEST_F(SceneOpMgrTest, RefusedSceneLeavesTheListenerWaiting) {
    scenes->LoadSceneAsync("scenes/town", "NoSuchScene", LoadSceneMode::Additive,
                           Loaded("waiting"));
    Frames(4);
    EXPECT_TRUE(scenes->hasSceneLoadedListener());
    EXPECT_TRUE(notes.empty());
    engine::SceneLoading::LoadSceneAsync("Town", LoadSceneMode::Additive);
    Frames(3);
    EXPECT_EQ(notes, Lines{"waiting:Town+"});
}

// Nothing is unloaded for Battle, so the listener remains in the slot. The unload of Town then
// calls it, because the slot does not compare scene names.
TEST_F(SceneOpMgrTest, UnloadOfASceneNotLoadedWaitsForTheNextUnload) {
    LoadAndWait("scenes/town", "Town");
    scenes->UnloadSceneAsync("scenes/battle", "Battle", Note("battle released"), false);
    Frames(3);
    EXPECT_TRUE(scenes->hasSceneUnloadListener());
    engine::SceneLoading::UnloadSceneAsync("Town");
    Frames(3);
    EXPECT_EQ(notes, Lines{"battle released"});
}

// The count goes 1, 2, 1, 0. The hooks must outlast the first unload, since Hall still needs them,
// and they go with the second.
TEST_F(SceneOpMgrTest, ExpressionScenesKeepTheHooksUntilTheLastUnload) {
    LoadAndWait("vidi3z/scene/room", "Room");
    EXPECT_EQ(scenes->faceControlSceneCount(), 1);
    EXPECT_TRUE(HooksInstalled());
    LoadAndWait("vidi3z/scene/hall", "Hall");
    EXPECT_EQ(scenes->faceControlSceneCount(), 2);
    UnloadAndWait("vidi3z/scene/room", "Room");
    EXPECT_EQ(scenes->faceControlSceneCount(), 1);
    EXPECT_TRUE(HooksInstalled());
    UnloadAndWait("vidi3z/scene/hall", "Hall");
    EXPECT_EQ(scenes->faceControlSceneCount(), 0);
    EXPECT_TRUE(HooksEmpty());
}

// The resource manager finds the bundle in either spelling, but the prefix check compares case, so
// the capitals are not counted in or out.
TEST_F(SceneOpMgrTest, OnlyExactLowerCasePrefixesCount) {
    LoadAndWait("VIDI3Z/scene/room", "Room");  // the same bundle, named in capitals
    LoadAndWait("vidi/scene/plain", "Plain");
    EXPECT_EQ(scenes->faceControlSceneCount(), 0);
    EXPECT_TRUE(HooksEmpty());
    UnloadAndWait("VIDI3Z/scene/room", "Room");
    EXPECT_EQ(scenes->faceControlSceneCount(), 0);  // never below zero
    // Registering looks at the prefix alone, so a bundle that does not exist is counted as well.
    scenes->RegisterFaceControlAction("divora/anything");
    EXPECT_TRUE(HooksInstalled());
}

// Both ways of loading must count, because unloading counts out either way. If the progress load
// did not, unloading Yard would take the count from 1 to 0 and remove the hooks while Room is
// still loaded.
TEST_F(SceneOpMgrTest, ProgressLoadsOfExpressionScenesPairWithTheirUnloads) {
    LoadAndWait("vidi3z/scene/room", "Room");
    scenes->LoadSceneAsyncWithProgress("divora/scene/yard", "Yard", LoadSceneMode::Additive,
                                       SceneOpMgr::ProgressCall::FromFunctor([](float) {}));
    Frames(8);
    ASSERT_TRUE(engine::SceneManager::GetSceneByName("Yard"));
    EXPECT_EQ(scenes->faceControlSceneCount(), 2);
    UnloadAndWait("divora/scene/yard", "Yard");
    EXPECT_EQ(scenes->faceControlSceneCount(), 1);
    EXPECT_TRUE(HooksInstalled());  // Room is still loaded
}

TEST_F(SceneOpMgrTest, ScenesByIndex) {
    LoadAndWait("scenes/town", "Town");
    LoadAndWait("scenes/battle", "Battle");
    // Counted from the end, so that scenes already there do not matter: last is Battle and last -
    // 1 is Town.
    const int last = engine::SceneManager::sceneCount() - 1;
    EXPECT_EQ(scenes->GetSceneAt(last)->name(), "Battle");
    scenes->SetActiveSceneByIndex(last);
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "Battle");
    auto loose = engine::SceneObject::Create("Loose");
    scenes->MoveObjectToScene(loose.get(), last - 1);
    EXPECT_EQ(loose->scene()->name(), "Town");
    EXPECT_THROW(scenes->GetSceneAt(last + 1), engine::IndexOutOfRangeError);
}

// The installed hooks against a second holder of the expression bundle.
class FaceHooksTest : public SceneOpMgrTest {
protected:
    const std::string kExpression = "vidi3z/character/hero/expression";

    // Counts one expression scene in without loading it, which is enough to install the hooks.
    FaceHooksTest() { scenes->RegisterFaceControlAction("vidi3z/scene/room"); }

    std::shared_ptr<engine::Object> Get(const std::string& asset) {
        return FacialExpressionActions::GetAssetSync.Invoke(kExpression, asset, nullptr);
    }
    void Unload(const std::shared_ptr<engine::Object>& asset) {
        // The asset name is deliberately wrong here: a release is matched by the object, not by
        // its name.
        FacialExpressionActions::UnloadAsset.Invoke(kExpression, "ignored", asset);
    }
};

// The other holder has one reference and two calls of the hook raise the count to 3, with two
// records for the one object. Each release gives back one reference, and the second destroys the
// object because its last record is gone. A third finds no record and leaves the count at 1.
// LoadAssetSync itself takes no reference.
TEST_F(FaceHooksTest, ReleasesGiveBackOnlyTheHooksOwnReferences) {
    ASSERT_TRUE(mgr->loadAssetBundleSync(kExpression));  // another holder
    auto other = mgr->LoadAssetSync(Cached(kExpression), "Second", false, false);
    auto tex = Get("tex_0");
    ASSERT_TRUE(tex);
    EXPECT_EQ(Count(kExpression), 2);
    auto again = Get("tex_0");
    EXPECT_EQ(again, tex);
    EXPECT_EQ(Count(kExpression), 3);
    EXPECT_EQ(scenes->faceControlHooks()->RecordsOf(*tex), 2u);

    Unload(tex);
    EXPECT_EQ(Count(kExpression), 2);
    EXPECT_FALSE(tex->IsDestroyed());  // one record left
    Unload(tex);
    EXPECT_EQ(Count(kExpression), 1);
    EXPECT_TRUE(tex->IsDestroyed());
    Unload(tex);  // already released: nothing is given back
    EXPECT_EQ(Count(kExpression), 1);
    EXPECT_FALSE(other->IsDestroyed());  // the other holder's bundle and objects stay
    ASSERT_TRUE(Cached(kExpression));

    auto unknown = mgr->LoadAssetSync(Cached(kExpression), "Second", false, false);
    Unload(unknown);  // no record: unloaded from memory, no reference taken
    EXPECT_TRUE(unknown->IsDestroyed());
    EXPECT_EQ(Count(kExpression), 1);
}

// With no other holder, the release brings the count to zero. The bundle is then unloaded together
// with its objects, including one that was not loaded through the hook.
TEST_F(FaceHooksTest, LastReleaseUnloadsTheBundleAndItsObjects) {
    auto tex = Get("");  // the bundle's first asset
    ASSERT_TRUE(tex);
    auto second = mgr->LoadAssetSync(Cached(kExpression), "Second", false, false);
    Unload(tex);
    EXPECT_EQ(Count(kExpression), std::nullopt);
    EXPECT_TRUE(second->IsDestroyed());
}

// Cache entries are found by full path, and a newer copy changes the path that the bundle name
// leads to. The release has to go to the entry the reference was taken on, so working out the path
// again at that point would miss it.
TEST_F(FaceHooksTest, ReleaseFollowsTheFileTheReferenceWasTakenOn) {
    const std::string heroine = "vidi3z/character/heroine/expression";
    WriteBundle(heroine, {}, {{"tex_0", "text", "packaged"}}, "pkg/assets");
    ResetPaths();
    auto tex = FacialExpressionActions::GetAssetSync.Invoke(heroine, "tex_0", nullptr);
    ASSERT_TRUE(tex) << AllLines();
    const std::string packaged = FullPath(heroine);
    ASSERT_NE(mgr->cachedAssetBundles.Find(packaged), nullptr);
    WriteBundle(heroine, {}, {{"tex_0", "text", "downloaded"}});  // a newer copy arrives
    // Makes sure that the name now leads to another file, without which the test would prove
    // nothing.
    ASSERT_NE(FullPath(heroine), packaged);
    FacialExpressionActions::UnloadAsset.Invoke(heroine, "tex_0", tex);
    EXPECT_EQ(mgr->cachedAssetBundles.Find(packaged), nullptr);  // its own entry, released
    EXPECT_EQ(CountLines("refCount error"), 0) << AllLines();
}

// A missing asset gives null, and the bundle opened to look for it is let go again. A missing
// bundle gives null and a warning, without a throw.
TEST_F(FaceHooksTest, MissingBundlesAndAssetsKeepNoReference) {
    EXPECT_EQ(Get("no such asset"), nullptr);
    EXPECT_EQ(Count(kExpression), std::nullopt);
    EXPECT_EQ(FacialExpressionActions::GetAssetSync.Invoke("vidi3z/character/nobody/expression",
                                                           "tex_0", nullptr),
              nullptr);
    EXPECT_TRUE(Logged("script", "warning",
                       "loadAssetBundleSync: could not found assetbundle at " +
                           FullPath("vidi3z/character/nobody/expression")))
        << AllLines();
}

// The count goes by prefix and not by bundle, so a divora name can count out what a vidi3z name
// counted in. At zero a further call changes nothing.
TEST_F(FaceHooksTest, ClearedOnTheLastCountOut) {
    scenes->UnregisterFaceControlAction("divora/x");  // counts the room out
    EXPECT_TRUE(HooksEmpty());
    scenes->UnregisterFaceControlAction("divora/x");
    EXPECT_EQ(scenes->faceControlSceneCount(), 0);
}

}  // namespace
