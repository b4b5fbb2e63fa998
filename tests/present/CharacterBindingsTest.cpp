// The head aim and seated IK as scripts see them after the registry's pass: the static
// functions, the axis enum objects, a turn set up from a script, the seated IK's variables, and
// both classes in the tree the pass builds.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "host/callbacks/DelegateFactory.h"
#include "host/present/headaim/HeadAimIK.h"
#include "host/present/sitpose/SitPoseIK.h"
#include "host/registry/LuaBinder.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/lua/LuaState.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "tests/core/EngineFixture.h"
#include "tests/lua/ScriptChunks.h"
#include "tests/registry/ScriptApiTree.h"

namespace {

using engine::Vector3;

// Uses a head aim component and a seated IK component from Lua once the binder has filled the
// state. SetUp binds a fresh state, builds a hero, body and head chain with a skinned mesh, and
// publishes both components and a target transform as Lua globals. The cases write through those
// globals and check the C++ fields, or read values back as text, and expect an error message where
// a value has the wrong type. Each helper call makes a new ScriptChunks over the same state, so
// what one chunk leaves in the globals is there for the next.
class CharacterBindingsTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        DelegateFactory::Init();
        state_ = std::make_unique<engine::LuaState>();
        // Collected before Bind, so the set holds the bare state's tables and none of those the
        // binder adds; taken later, it would cover the bound classes as well.
        runtimeTables_ = ReachableTables(state_->L());
        LuaBinder::Bind(state_.get());

        hero = engine::SceneObject::Create("hero");
        body = engine::SceneObject::Create("body");
        head = engine::SceneObject::Create("head");
        body->transform()->SetParent(hero->transform(), false);
        head->transform()->SetParent(body->transform(), false);
        target = engine::SceneObject::Create("target");
        target->transform()->set_position(Vector3(5, 0, 5));  // 45 degrees off +X and +Z
        mesh = hero->AddComponent<engine::SkinnedMeshRenderer>();
        mesh->LoadFields({{"blendShapes", {"px", "nx", "py", "ny", "blink"}}});
        aim = hero->AddComponent<HeadAimIK>();
        aim->BodyTransform = engine::HandleOf(body->transform());
        aim->HeadTransform = engine::HandleOf(head->transform());
        // The head serves as the eye too, so both handles refer to one transform.
        aim->EyeTransform = engine::HandleOf(head->transform());
        aim->blendshapeEyeMesh = engine::HandleOf(mesh);
        // The static function case reads this field to get an axis object for Y.
        aim->EyeAsixY = HeadAimIK::Axis::Y;
        aim->blinkable = false;
        // Off at the start, so the head stays unturned until a script switches the aim on.
        aim->enableIk = false;
        sit = hero->AddComponent<SitPoseIK>();
        Chunks().SetGlobal("aim", aim);
        Chunks().SetGlobal("sit", sit);
        Chunks().SetGlobal("target", target->transform());
    }
    void TearDown() override {
        // The state goes before the base teardown because its globals refer to engine components
        // and a transform.
        state_.reset();
        EngineTest::TearDown();
    }
    void Run(const std::string& chunk) { Chunks().Run(chunk); }
    std::string Eval(const std::string& expression) { return Chunks().Eval(expression); }
    std::string ErrorOf(const std::string& chunk) { return Chunks().ErrorOf(chunk); }
    engine::lua_test::ScriptChunks Chunks() { return {*state_, "=characters"}; }

    std::unique_ptr<engine::LuaState> state_;
    std::set<const void*> runtimeTables_;
    std::shared_ptr<engine::SceneObject> hero, body, head, target;
    // These components sit on hero, so the pointers are good only while that object exists.
    engine::SkinnedMeshRenderer* mesh = nullptr;
    HeadAimIK* aim = nullptr;
    SitPoseIK* sit = nullptr;
};

TEST_F(CharacterBindingsTest, StaticFunctionsTakeTheAxisObjectsAndRefuseNumbers) {
    // SetUp leaves BodyForwardAxis alone, so the first assert also fixes its default at +X. The
    // last line hands one field's axis object to another field, which C++ must then see as Y.
    Run(R"(
        local forward = HeadAimIK.ConvertAxis(aim.BodyForwardAxis)
        assert(forward.x == 1 and forward.y == 0 and forward.z == 0)
        local down = HeadAimIK.ConvertAxis(aim.EyeAsixY)
        assert(down.y == 1)
        aim.HeadForwardAxis = aim.EyeAsixY
    )");
    EXPECT_EQ(aim->HeadForwardAxis, HeadAimIK::Axis::Y);
    // Although the axes are an enum in C++, a plain number is refused both as an argument and in
    // an assignment.
    EXPECT_NE(ErrorOf("HeadAimIK.ConvertAxis(0)"), "");
    EXPECT_NE(ErrorOf("aim.BodyForwardAxis = 2"), "");
    // A second argument of zero lets the full amount through at once, and a third argument of zero
    // lets none through.
    EXPECT_EQ(Eval("HeadAimIK.Damp(1, 0, 0.016)"), "1");
    EXPECT_EQ(Eval("HeadAimIK.Damp(1, 1, 0)"), "0");
    EXPECT_EQ(Eval("HeadAimIK.New"), "nil");
    EXPECT_NE(Eval("tostring(aim.blendshapeEyeMesh)").find("SkinnedMeshRenderer"),
              std::string::npos);
    // The field is read twice, and scripts must be able to compare the two results as the same
    // object.
    EXPECT_EQ(Eval("aim.blendshapeEyeMesh == aim.blendshapeEyeMesh"), "true");
}

TEST_F(CharacterBindingsTest, AScriptSetsTheTargetAndTheHeadTurnsOnTheNextFrame) {
    // A frame with the aim still off, showing that the later turn comes from what the script sets.
    engine::FrameLoop::Step(0.02f);
    EXPECT_EQ(head->transform()->rotation(), engine::Quaternion::identity);
    // Assigning nil first shows that the target can be cleared. A DampTime of 0 removes the
    // smoothing, so a single frame is enough for a visible turn, and the two Lua tables must
    // arrive as C++ vectors.
    Run(R"(
        aim.AimTarget = nil
        aim.DampTime = 0
        aim.AimTarget = target
        aim.enableIk = true
        aim.resetBlinkIndex = { 0, 2 }
        aim.random2DEyesTime = { 0.5, 1.5 }
    )");
    EXPECT_EQ(aim->resetBlinkIndex, (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(aim->random2DEyesTime, (std::vector<float>{0.5f, 1.5f}));
    // Setting the fields must not turn the head by itself; that is left to the frame.
    EXPECT_EQ(head->transform()->rotation(), engine::Quaternion::identity);
    engine::FrameLoop::Step(0.02f);
    EXPECT_TRUE(aim->needAim);
    EXPECT_NE(head->transform()->rotation(), engine::Quaternion::identity);
    EXPECT_EQ(Eval("aim.AimTarget == target"), "true");
    EXPECT_EQ(Eval("aim.Limit.y"), "80");
}

TEST_F(CharacterBindingsTest, SeatedIKVariablesReadAndWrite) {
    // The asserts pin the defaults before anything is written, and both flags are then flipped so
    // that a write with no effect would show.
    Run(R"(
        assert(sit.enableIk == true and sit.showSolverDebug == true)
        assert(sit.BodyBindTarget == nil)
        sit.enableIk = false
        sit.showSolverDebug = false
        sit.BodyBindTarget = target
        sit.LeftFootBindTarget = target
        sit.RightFootBindTarget = target
        sit.useFootIKRotation = true
        sit.leftFootAngleOffset = 15
        sit.rightFootAngleOffset = -15
    )");
    EXPECT_FALSE(sit->enableIk);
    EXPECT_FALSE(sit->showSolverDebug);
    EXPECT_EQ(sit->BodyBindTarget.get(), target->transform());
    EXPECT_EQ(sit->RightFootBindTarget.get(), target->transform());
    EXPECT_TRUE(sit->useFootIKRotation);
    // 15 and -15 are exact as floats, so neither the comparison nor the text needs a tolerance.
    EXPECT_EQ(sit->leftFootAngleOffset, 15.0f);
    EXPECT_EQ(Eval("sit.rightFootAngleOffset"), "-15");
    EXPECT_NE(ErrorOf("sit.enableIk = 1"), "");
}

TEST_F(CharacterBindingsTest, TheTreeWalkListsBothClassesAsBuilt) {
    const ApiTree tree = WalkApi(state_->L(), runtimeTables_);
    EXPECT_TRUE(tree.duplicates.empty());
    for (const char* name : {"HeadAimIK", "SitPoseIK"}) {
        // Exactly one entry is wanted: zero would mean the class was not bound, two that it was
        // listed twice. The table "-" stands for the global level, where scripts reach these
        // classes by bare name.
        const auto count =
            std::count_if(tree.items.begin(), tree.items.end(), [&](const ApiItem& i) {
                return i.kind == "class" && i.table == "-" && i.name == name;
            });
        EXPECT_EQ(count, 1) << name;
    }
    // The renderer is looked for under the engine table instead of among the globals.
    const auto mesh = std::count_if(tree.items.begin(), tree.items.end(), [](const ApiItem& i) {
        return i.kind == "class" && i.table == "engine" && i.name == "SkinnedMeshRenderer";
    });
    EXPECT_EQ(mesh, 1);
}

}  // namespace
