// The resource managers' tables from scripts: overloads chosen by count and type with the omitted
// default passed, base members found through the subclass registered before its base, the
// republished bundle load, the static and read-only variables, and the asset-array callback.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/assets/AssetBundle.h"
#include "tests/bindings_shell/ShellBindingFixture.h"

namespace shell_bindings_test {
namespace {

using Bundle = std::shared_ptr<engine::AssetBundle>;

// "ui/login" (depending on "shared/fonts") with its manifest, the recording manager initialised.
class ResourceBindingTest : public ShellBindingTest {
protected:
    ResourceBindingTest() {
        WriteLoginSet();
        StartRecordingManager();
        InitManager();
        recorder->calls.clear();  // Init gives the manifest bundle back
    }

    // Frames until the script global `name` is set (bounded).
    void WaitFor(const std::string& name) {
        for (int frame = 0; frame < 10 && Eval(name + " == nil").text == "true"; ++frame) {
            NextFrame();
        }
        ASSERT_EQ(Eval(name + " == nil").text, "false") << name << " was never set";
    }
};

struct ClearRow {
    const char* script;
    const char* expected;  // the recorded call, or the error's first line
    bool error;
};

void PrintTo(const ClearRow& row, std::ostream* out) {
    *out << row.script;
}

class ClearBundleRefRows : public ResourceBindingTest,
                           public ::testing::WithParamInterface<ClearRow> {};

TEST_P(ClearBundleRefRows, ReachTheirOverload) {
    SetGlobal<Bundle>("bundle", mgr->loadAssetBundleSync("ui/login"));
    const ClearRow& row = GetParam();
    const auto outcome = Eval(row.script);
    EXPECT_EQ(outcome.ok, !row.error) << outcome.text;
    if (row.error) {
        EXPECT_EQ(outcome.text, row.expected);
        EXPECT_TRUE(recorder->calls.empty());
    } else {
        EXPECT_EQ(recorder->calls, std::vector<std::string>{row.expected});
    }
}

INSTANTIATE_TEST_SUITE_P(
    ByCountAndType, ClearBundleRefRows,
    ::testing::Values(
        // Count 3 is shared: the bundle form is tried first, and nil passes its object test.
        ClearRow{"mgr:ClearBundleRef(bundle, true)", "bundle:ui/login:true", false},
        ClearRow{"mgr:ClearBundleRef(nil, true)", "bundle:nil:true", false},
        // A text fails the bundle form; the path form gets its omitted flag as false.
        ClearRow{"mgr:ClearBundleRef('p', true)", "path:p:true:false", false},
        ClearRow{"mgr:ClearBundleRef('p', false, true)", "path:p:false:true", false},
        ClearRow{"mgr:ClearBundleRef(true, true)",
                 "invalid arguments to method: BaseResourceMgr.ClearBundleRef", true},
        ClearRow{"mgr:ClearBundleRefTotally('p', true)", "totally:p:true:false", false},
        ClearRow{"mgr:ClearBundleRefTotally('p', true, true)", "totally:p:true:true", false}));

TEST_F(ResourceBindingTest, BaseMembersAreFoundThroughTheSubclassRegisteredFirst) {
    EXPECT_EQ(Eval("getmetatable(ResourceMgr) == BaseResourceMgr").text, "true");
    Run("mgr:loadAssetBundleAsync('ui/login', function(b) loaded = b end)");
    WaitFor("loaded");
    SetGlobal<Bundle>("cached", Cached("ui/login"));
    EXPECT_EQ(Eval("rawequal(loaded, cached)").text, "true");
    EXPECT_EQ(Count("ui/login"), 1);
}

TEST_F(ResourceBindingTest, RepublishedBundleLoadReachesTheSameHostOperation) {
    EXPECT_EQ(Eval("rawequal(ResourceMgr.loadAssetBundleSync(mgr, 'ui/login'), "
                   "BaseResourceMgr.loadAssetBundleSync(mgr, 'ui/login'))")
                  .text,
              "true");
    // One reference per request, whichever table the script went through.
    EXPECT_EQ(Count("ui/login"), 2);
    EXPECT_EQ(Eval("ResourceMgr.loadAssetBundleSync(mgr)").text,
              "no overload for method takes '1' arguments");
}

TEST_F(ResourceBindingTest, TypedLoadsTakeTheEngineClassTableOrNil) {
    Run("bundle = mgr:loadAssetBundleSync('ui/login')");
    const struct {
        const char* type;
        const char* expected;
    } cases[] = {{"engine.TextAsset", "ui/login text"},
                 {"engine.Object", "ui/login text"},
                 {"nil", "ui/login text"},
                 {"engine.Sprite", "none"}};
    for (const auto& c : cases) {
        EXPECT_EQ(Eval(std::string("(function() local a = mgr:LoadAssetSync(bundle, 'Login', ") +
                       c.type + ", false, false) return a and a.text or 'none' end)()")
                      .text,
                  c.expected)
            << c.type;
    }
    const auto refused = Eval("mgr:LoadAssetSync(bundle, 'Login', {}, false, false)");
    EXPECT_FALSE(refused.ok);
    EXPECT_NE(refused.text.find("asset type expected"), std::string::npos) << refused.text;
}

TEST_F(ResourceBindingTest, StaticAndInstanceVariables) {
    Run("BaseResourceMgr.UnloadDependencyImmediately = true");
    EXPECT_TRUE(BaseResourceMgr::UnloadDependencyImmediately);
    EXPECT_EQ(Eval("ResourceMgr.UnloadDependencyImmediately").text, "true");

    Run("mgr.LogLoad = true");
    EXPECT_TRUE(recorder->LogLoad);
    EXPECT_EQ(Eval("(function() mgr.LogLoad = 1 end)()").text,
              "test:1: bad argument #3 to '__newindex' (boolean expected, got number)");
    EXPECT_TRUE(recorder->LogLoad);

    EXPECT_EQ(Eval("rawequal(ResourceMgr.Inst, mgr)").text, "true");
    EXPECT_EQ(Eval("(function() ResourceMgr.Inst = false end)()").text, "Inst is read-only");
    EXPECT_EQ(ResourceMgr::Inst(), recorder);
}

TEST_F(ResourceBindingTest, LoadAllHandsTheScriptEveryAsset) {
    SetGlobal<Bundle>("bundle", mgr->loadAssetBundleSync("ui/login"));
    Run("mgr:LoadAllAssetAsync(bundle, nil, function(assets) all = assets end, false, false)");
    WaitFor("all");
    EXPECT_EQ(Eval("all.Length").text, "2");
    EXPECT_EQ(Eval("all[0] ~= nil and all[1] ~= nil").text, "true");
}

}  // namespace
}  // namespace shell_bindings_test
