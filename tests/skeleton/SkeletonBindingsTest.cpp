// The skeletal characters from real scripts after the registry's pass: a skeleton loaded from a
// packed bundle by its class's typed load, a character made from it playing and reporting its
// event names, the strict argument rules of SetAction, blink ids, and both classes built.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/callbacks/DelegateFactory.h"
#include "host/present/skeleton/SkeletonAnim.h"
#include "host/present/skeleton/SkeletonAnimUI.h"
#include "host/registry/LuaBinder.h"
#include "platform/assets/AssetBundle.h"
#include "platform/assets/BundlePacker.h"
#include "platform/lua/LuaState.h"
#include "tests/assets/TempFolder.h"
#include "tests/lua/ScriptChunks.h"
#include "tests/skeleton/SkeletonFixture.h"

namespace {

// Runs Lua chunks against the bound classes, with assets that come out of a real bundle file.
// SetUp registers the component classes, prepares the delegate factory and binds everything to a
// new state, then writes a small asset folder and packs it. The tests load that bundle from
// script, keep their objects in Lua globals and read results back as text through Eval. All chunks
// of a test share one state, so what one Run assigns is there for the next call.
class SkeletonBindingsTest : public SkeletonTest {
protected:
    void SetUp() override {
        SkeletonTest::SetUp();
        SkeletonAnim::Register();
        SkeletonAnimUI::Register();
        DelegateFactory::Init();
        state_ = std::make_unique<engine::LuaState>();
        LuaBinder::Bind(state_.get());

        // Assets refer to each other by name, not by file: the skeleton names its atlas, and the
        // atlas names its two materials. Those two materials in one atlas are what later makes the
        // UI character allow several canvas renderers.
        temp_.Write("bundle/bundle.json", R"({"name": "char/hero", "assets": [
            {"name": "atlas", "type": "shader", "entry": "atlas.shader"},
            {"name": "hero_body", "type": "material", "entry": "body.mat"},
            {"name": "hero_gold", "type": "material", "entry": "gold.mat"},
            {"name": "hero_atlas", "type": "skeleton-atlas", "entry": "hero.atlas",
             "materials": ["hero_body", "hero_gold"]},
            {"name": "hero", "type": "skeleton", "entry": "hero.json", "atlases": ["hero_atlas"]}]})");
        temp_.Write("bundle/atlas.shader", R"({"name": "Skeleton/Atlas"})");
        temp_.Write("bundle/body.mat", R"({"shader": "Skeleton/Atlas"})");
        temp_.Write("bundle/gold.mat", R"({"shader": "Skeleton/Atlas"})");
        temp_.Write("bundle/hero.atlas", "hero.png\n");
        // Kept in a variable because begin and end must come from the same container; two calls to
        // HeroFile could give iterators of two different ones.
        const auto file = HeroFile();
        temp_.Write("bundle/hero.json", std::string(file.begin(), file.end()));
        // The packed file lies beside the source folder, not in it, so it can't become part of its
        // own input.
        bundle_ = temp_.path() + "/hero.bundle";
        engine::PackBundleFolder(temp_.path() + "/bundle", bundle_);
    }
    // Bundles are unloaded by a static call, so they do not go away with the fixture, and each
    // test packs one under the same name. The Lua state is closed before the base class cleans up,
    // so script references are gone by then.
    void TearDown() override {
        engine::AssetBundle::UnloadAllAssetBundles(true);
        state_.reset();
        SkeletonTest::TearDown();
    }
    // Makes a new helper for every call, which loses nothing because the globals live in the state
    // itself.
    engine::lua_test::ScriptChunks Chunks() { return {*state_, "=skeleton"}; }
    void Run(const std::string& chunk) { Chunks().Run(chunk); }
    std::string Eval(const std::string& expression) { return Chunks().Eval(expression); }

    std::unique_ptr<engine::LuaState> state_;
    engine::TempFolder temp_;
    std::string bundle_;
};

// The typed load must match both name and type: hero_body exists in the bundle, but asking for it
// as a skeleton gives nil. Here the callback is set before Start and the action after it, so the
// action starts at once instead of being queued.
TEST_F(SkeletonBindingsTest, AScriptLoadsASkeletonMakesACharacterAndPlaysIt) {
    Run("bundle = engine.AssetBundle.LoadFromFile('" + bundle_ + "')");
    Run(R"(
        asset = bundle:LoadAsset("hero", middleware.skeleton.SkeletonDataAsset)
        assert(asset ~= nil and asset:GetVersion() == "2.1.27")
        assert(bundle:LoadAsset("hero_body", middleware.skeleton.SkeletonDataAsset) == nil)
        hero = SkeletonAnim.AnimChar("hero", asset)
        skel = hero:GetComponent("SkeletonAnim")
        heard = {}
        skel:SetActionCallBack(function(name) heard[#heard + 1] = name end)
        skel:Start()
        skel:SetAction("idle", 0, true)
    )");
    // Four frames are 0.4 s, enough for the step event of idle to fire, and the joined text shows
    // it was heard exactly once.
    Frames(4);
    EXPECT_EQ(Eval("skel:GetAnimationState():GetCurrent(0).name"), "idle");
    EXPECT_EQ(Eval("table.concat(heard, ',')"), "step");
    EXPECT_EQ(Eval("skel.Material.name"), "hero_body");
    EXPECT_EQ(Eval("hero:GetComponent('SkeletonAnimation').skeletonDataAsset == asset"), "true");
}

TEST_F(SkeletonBindingsTest, SetActionTakesExactlyThreeArgumentsWithAStrictBool) {
    // Neither an asset nor a start step is needed, because only the argument checks matter; the
    // one valid call at the end has to pass without an error.
    Run("skel = SkeletonAnim.AnimChar('hero', nil):GetComponent('SkeletonAnim')");
    // The message says 3 although two values are passed, since the colon call adds the object
    // itself as the first argument.
    EXPECT_EQ(Chunks().ErrorOf("skel:SetAction('idle', 0)"),
              "no overload for method takes '3' arguments");
    // Lua treats 1 as true in a condition, but the binding takes only a real boolean here.
    const std::string error = Chunks().ErrorOf("skel:SetAction('idle', 0, 1)");
    EXPECT_NE(error, "");
    EXPECT_NE(error.find("bool"), std::string::npos) << error;
    EXPECT_EQ(Chunks().ErrorOf("skel:SetAction('idle', 0, true)"), "");
}

// The instant blink returns -1 and uses up no id. The error raised for an unknown id reaches the
// script as a Lua error, and a recorded blink can still be removed while the instant one is
// running.
TEST_F(SkeletonBindingsTest, BlinkIdsCountUpAndUnknownIdsRaise) {
    Run("bundle = engine.AssetBundle.LoadFromFile('" + bundle_ + "')");
    Run(R"(
        hero = SkeletonAnim.AnimChar("hero", bundle:LoadAsset("hero", middleware.skeleton.SkeletonDataAsset))
        hero:GetComponent("SkeletonAnim"):Start()
    )");
    EXPECT_EQ(Eval("SkeletonAnim.CharBlink(hero, 1, 0, 0, 1, 0.5, 1, false)"), "0");
    EXPECT_EQ(Eval("SkeletonAnim.CharBlink(hero, 0, 1, 0, 1, 0.5, 1, false)"), "1");
    EXPECT_EQ(Eval("SkeletonAnim.CharBlink(hero, 0, 1, 0, 1, 0.5, 1, true)"), "-1");
    EXPECT_NE(Chunks().ErrorOf("SkeletonAnim.RemoveBlink(hero, 9)"), "");
    EXPECT_EQ(Chunks().ErrorOf("SkeletonAnim.RemoveBlink(hero, 1)"), "");
}

TEST_F(SkeletonBindingsTest, TheUiCharacterAndBothClassTablesAreBuilt) {
    Run("bundle = engine.AssetBundle.LoadFromFile('" + bundle_ + "')");
    // The version is stored in before ahead of Start, because afterwards the first answer could no
    // longer be seen. SetAction takes two arguments on this class, as its actions loop without
    // being asked.
    Run(R"(
        assert(type(SkeletonAnim) == "table" and type(SkeletonAnimUI) == "table")
        assert(type(SkeletonAnim.Start) == "function" and type(SkeletonAnimUI.Start) == "function")
        ui = SkeletonAnimUI.AnimChar("ui", bundle:LoadAsset("hero", middleware.skeleton.SkeletonDataAsset))
        anim = ui:GetComponent("SkeletonAnimUI")
        before = anim:GetVersion()
        anim:Start()
        anim:SetAction("walk", 0)
        graphic = ui:GetComponent("SkeletonGraphic")
    )");
    EXPECT_EQ(Eval("before"), "skeletonData undefine");
    EXPECT_EQ(Eval("anim:GetVersion()"), "2.1.27");
    EXPECT_EQ(Eval("graphic.allowMultipleCanvasRenderers"), "true");
    EXPECT_EQ(Eval("anim:GetAnimationState():GetCurrent(0).name"), "walk");
}

}  // namespace
