// The AR checker and placement helper as scripts see them after the registry's pass: real script
// functions converted to the helper's callbacks and called each frame, the template and the
// placement callbacks under both of their names, the long press as the scripts tune it, the
// checker's answer, and both classes built once in the script API.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "host/callbacks/DelegateFactory.h"
#include "host/registry/LuaBinder.h"
#include "host/sdk/ar/ARChecker.h"
#include "host/sdk/ar/ARHelper.h"
#include "platform/lua/LuaStack.h"
#include "platform/lua/LuaState.h"
#include "tests/lua/ScriptChunks.h"
#include "tests/ar/ArSceneFixture.h"
#include "tests/registry/ScriptApiTree.h"
#include "tests/support/DocExamples.h"

namespace {

using engine::Input;
using middleware::ar::ArSession;
using middleware::ar::SessionState;

// Adds a Lua state with the registry bound to the AR scene, and one host object that carries both
// components. The components and the template become script globals, so a test can drive them from
// Lua and check the very same objects from C++.
class ARScriptTest : public ar_testing::ArSceneTest {
protected:
    void SetUp() override {
        ArSceneTest::SetUp();
        DelegateFactory::Init();
        state_ = std::make_unique<engine::LuaState>();
        // Taken before Bind, so the set holds just the tables a bare Lua state already has.
        // WalkApi uses it to tell those from the script API; a later snapshot would take in the
        // bound classes as well.
        runtimeTables_ = ReachableTables(state_->L());
        LuaBinder::Bind(state_.get());
        host_ = engine::SceneObject::Create("ARHost");
        helper_ = host_->AddComponent<ARHelper>();
        checker_ = host_->AddComponent<ARChecker>();
        SetGlobal("helper", helper_);
        SetGlobal("checker", checker_);
        SetGlobal("model", tpl.get());
    }
    void TearDown() override {
        // The Lua state goes first, while the objects its globals and callbacks refer to still
        // exist; the base TearDown resets the engine.
        state_.reset();
        ArSceneTest::TearDown();
    }

    template <class T>
    void SetGlobal(const char* name, T* object) {
        Chunks().SetGlobal(name, object);
    }
    void Run(const std::string& chunk) { Chunks().Run(chunk); }
    std::string Eval(const std::string& expression) { return Chunks().Eval(expression); }
    // Made anew for each call but over the one state_, so globals set by one chunk are there for
    // the next. The leading "=" makes Lua show the chunk name as it stands in error messages.
    engine::lua_test::ScriptChunks Chunks() { return {*state_, "=ar"}; }
    // Holds a finger on a world point for frames + 1 steps, then lifts it and runs one more frame
    // so that the release is seen. The first step only starts the touch, so 4 means 4 * 0.125 =
    // 0.5 s of holding, the default longPressTimeDef.
    void LongPress(const engine::Vector3& world, int frames) {
        Input::BeginTouch(0, ScreenOf(world));
        StepFrames(frames + 1);
        Input::EndTouch(0);
        StepFrame();
    }

    std::unique_ptr<engine::LuaState> state_;
    std::set<const void*> runtimeTables_;
    std::shared_ptr<engine::SceneObject> host_;
    // Owned by host_, as is checker_, so both pointers are good only while the host lives.
    ARHelper* helper_ = nullptr;
    ARChecker* checker_ = nullptr;
};

TEST_F(ARScriptTest, ScriptFunctionsBecomeTheHelpersCallbacksAndRunEachFrame) {
    Run(R"(
        heard, placed, refused, distance = {}, 0, 0, nil
        helper.planeCountCB = function(n, have) heard[#heard + 1] = n .. " " .. tostring(have) end
        helper.distanceCB = function(d) distance = d end
        helper.insPrefabSuccCB = function() placed = placed + 1 end
        helper.insObjectFailCB = function() refused = refused + 1 end
        helper.tplPrefab = model
        assert(helper.tplObject == model)
        assert(helper.longPressTimeDef == 0.5 and math.abs(helper.minDisDef - 0.3) < 1e-6)
        helper:Init()
    )");
    EXPECT_EQ(helper_->tplObject.get(), tpl.get());
    StepFrames(2);
    // One call per frame: the scene's single plane, and nothing placed yet.
    EXPECT_EQ(Eval("table.concat(heard, ',')"), "1 false,1 false");
    EXPECT_EQ(Eval("helper:IsHaveInsPrefab() == helper:IsHaveInsObject()"), "true");
    EXPECT_EQ(Eval("helper:IsHaveInsPrefab()"), "false");

    // Held long enough, but 0.2 is nearer than minDisDef (0.3), so the placement is refused.
    LongPress({0.2f, 0, 0}, 4);
    EXPECT_EQ(Eval("refused"), "1");
    // Takes effect on the next press, without another Init.
    Run("helper.longPressTimeDef = 0.25");
    LongPress({0.4f, 0, 0}, 2);  // 0.25 s
    EXPECT_EQ(Eval("placed"), "1");
    EXPECT_EQ(Eval("helper:IsHaveInsPrefab() and helper:IsHaveInsObject()"), "true");
    EXPECT_EQ(Eval("heard[#heard]"), "1 true");
    // Rounded to thousandths to absorb float error. The distance runs along the ground: from the
    // camera 1.5 units up, the slanted one would be about 1.55, not 0.4.
    EXPECT_EQ(Eval("math.floor(distance * 1000 + 0.5)"), "400");
    // The two names of one member are one callback: set under one, emptied under the other.
    EXPECT_FALSE(helper_->insObjectSuccCB.empty());
    Run("helper.insObjectSuccCB = nil helper.insPrefabFailCB = nil");
    EXPECT_TRUE(helper_->insObjectSuccCB.empty());
    EXPECT_TRUE(helper_->insObjectFailCB.empty());

    Run(R"(
        helper:ShowAllPlane(false)
        helper:SetPlaneCheck(2)
        helper:ResetAll()
        helper:Destroy()
    )");
    EXPECT_FALSE(plane->sceneObject()->activeSelf());
    EXPECT_EQ(tracker->requestedDetectionMode(), middleware::ar::PlaneDetectionMode::Vertical);
    EXPECT_FALSE(helper_->IsHaveInsObject());
    EXPECT_FALSE(helper_->isInited);
    EXPECT_EQ(session->resetCount(), 1);
    // Resuming asks for Horizontal, although SetPlaneCheck(2) had left the tracker at Vertical.
    Run("helper:StopPlaneCheck() helper:ResumePlaneCheck()");
    EXPECT_TRUE(Logged("AR_____________恢复平面检测"));
    EXPECT_EQ(tracker->requestedDetectionMode(), middleware::ar::PlaneDetectionMode::Horizontal);
}

TEST_F(ARScriptTest, TheCheckerHandsTheScriptsTheStateNumber) {
    ArSession::SetAvailability(SessionState::Ready, 2);
    Run("got = nil checker:StartCheck(function(state) got = state end)");
    StepFrame();
    // Availability was set to take two frames, so the first one brings no answer.
    EXPECT_EQ(Eval("got"), "nil");
    StepFrame();
    EXPECT_EQ(Eval("got"), "5");
    // The state is settled by now; a nil callback must neither raise a script error nor log one.
    Run("checker:StartCheck(nil)");
    EXPECT_TRUE(errors.empty());
}

TEST_F(ARScriptTest, TheRegistryWalkFindsBothClassesOnce) {
    const ApiTree tree = WalkApi(state_->L(), runtimeTables_);
    EXPECT_TRUE(tree.duplicates.empty());
    for (const char* name : {"ARHelper", "ARChecker"}) {
        const auto count = std::count_if(tree.items.begin(), tree.items.end(), [&](const auto& i) {
            return i.kind == "class" && i.table == "-" && i.name == name;
        });
        EXPECT_EQ(count, 1) << name;
    }
    // Scripts cannot construct a helper themselves; here it comes from AddComponent.
    EXPECT_EQ(Eval("ARHelper.New"), "nil");
    EXPECT_NE(Eval("tostring(helper)").find("ARHelper"), std::string::npos);
    EXPECT_EQ(Eval("helper == helper"), "true");
}

// The script examples of docs/ar.md run as they stand.
TEST_F(ARScriptTest, DocsExamplesRun) {
    // Set before the examples run, so that the check they start settles after one frame.
    ArSession::SetAvailability(SessionState::Ready, 1);
    const std::vector<std::string> blocks =
        test_support::FencedBlocks(GAMEHOST_SOURCE_DIR "/docs/ar.md", "lua");
    for (const std::string& block : blocks) {
        EXPECT_NO_THROW(Run(block)) << block;
    }
    // Without this, a page with no Lua blocks would pass the loop above untested.
    EXPECT_EQ(blocks.size(), 1u);
    StepFrames(2);
    LongPress({0.4f, 0, 0}, 4);
    EXPECT_EQ(Eval("arState"), "5");
    EXPECT_EQ(Eval("planes"), "1");
    EXPECT_TRUE(helper_->IsHaveInsObject());
}

}  // namespace
