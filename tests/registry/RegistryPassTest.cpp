// The registry pass's order-dependent effects: lazily opened classes, the failure of one module
// table, and the entry points the script host calls.
#include <gtest/gtest.h>

#include <memory>

#include "RegistryFixture.h"
#include "host/callbacks/DelegateFactory.h"
#include "host/registry/LuaBinder.h"
#include "host/registry/ScriptApiEntryPoints.h"
#include "host/shell/scripthost/ReflectionHelp.h"
#include "platform/core/Errors.h"
#include "platform/lua/LuaException.h"
#include "platform/lua/LuaStack.h"
#include "platform/render/MeshRenderer.h"

namespace {

// The text of a Lua table constructor, joined to an assignment inside a chunk; it is not a list
// the host reads.
constexpr const char* kLazyNames =
    R"({ "engine.MeshRenderer", "engine.BoxCollider", "engine.MeshCollider",
         "engine.SphereCollider", "engine.CharacterController", "engine.CapsuleCollider",
         "engine.Animation", "engine.AnimationClip", "engine.AnimationState",
         "middleware.skeleton.AnimationState", "engine.SkinWeights", "engine.RenderTexture",
         "engine.Rigidbody" })";

class LazyClassTest : public RegistryFixture {};

// Both checks are needed: the count rules out additional engine or middleware names, and the loop
// rules out absent ones. The count filters by prefix because package.preload may hold entries of
// the runtime itself. The second argument of assert makes the actual count the error message.
TEST_F(LazyClassTest, PreloadHoldsTheThirteenNamesAndAnnouncesTwoNamespaces) {
    Run(std::string("local names = ") + kLazyNames + R"(
        local count = 0
        for name in pairs(package.preload) do
            if name:find("^engine%.") or name:find("^middleware%.") then count = count + 1 end
        end
        assert(count == 13, count)
        for _, name in ipairs(names) do
            assert(type(package.preload[name]) == "function", name)
        end
        -- the engine's root and the skeletal runtime's root answer preloaded names
        assert(getmetatable(engine) ~= nil and getmetatable(middleware.skeleton) ~= nil)
        assert(getmetatable(middleware) == nil and getmetatable(System) == nil)
    )");
}

// A class can be needed through require, a read from its namespace or a push from the host. Each
// path must end at the same table, and rawequal compares identity without calling metamethods. A
// second run of an opener that made a new table would break that identity.
TEST_F(LazyClassTest, AnOpenerRunsOnceWhicheverNeedComesFirst) {
    Run(R"(
        local first = require("engine.BoxCollider")
        assert(type(first) == "table")
        assert(rawequal(require("engine.BoxCollider"), first))
        assert(rawequal(engine.BoxCollider, first))
        -- a read from the namespace opens a class too, and a require afterwards finds it
        local sphere = engine.SphereCollider
        assert(type(sphere) == "table" and rawequal(require("engine.SphereCollider"), sphere))
    )");
    // A push of an object of a class not opened yet opens it; a require finds the same table.
    auto renderer = std::make_shared<engine::MeshRenderer>();
    // Nothing in this state has asked for MeshRenderer yet, so the push itself is the first need.
    engine::LuaStack<std::shared_ptr<engine::MeshRenderer>>::Push(state.L(), renderer);
    lua_setglobal(state.L(), "renderer");
    // The last argument of find turns patterns off, so the dot in the class name matches only a
    // dot.
    Run(R"(
        assert(renderer ~= nil)
        local class = require("engine.MeshRenderer")
        assert(rawequal(class, engine.MeshRenderer))
        assert(tostring(renderer):find("engine.MeshRenderer", 1, true))
    )");
}

// The constructors are checked by type before the require and called after it, so an opening that
// put a new table in place without carrying them over would fail here.
TEST_F(LazyClassTest, TheSkeletalAnimationStateKeepsBothConstructorsOnceOpened) {
    Run(R"(
        local module = middleware.skeleton.AnimationState
        assert(type(module.TrackEntryDelegate) == "function")
        assert(type(module.TrackEntryEventDelegate) == "function")
        local class = require("middleware.skeleton.AnimationState")
        assert(rawequal(class, middleware.skeleton.AnimationState))
        assert(class.TrackEntryDelegate(function() end) ~= nil)
        assert(class.TrackEntryEventDelegate(function() end) ~= nil)
    )");
}

// The shell's tables as the pass leaves them: a class registered before its base reaches the
// base's members, statics are called on the class table, and outer classes hold their nested
// classes and constructors.
class ShellTablesAfterThePass : public RegistryFixture {};

// The metatable of ResourceMgr must be the BaseResourceMgr table itself, and the load functions
// must be reachable through the derived name. With no manager created by this test, reading Inst
// has to give nil rather than raise an error. Calls such as CameraMgr.ListenerCall pass a script
// function and expect a callback object back.
TEST_F(ShellTablesAfterThePass, ReachBaseMembersStaticsAndNestedFields) {
    Run(R"(
        assert(rawequal(getmetatable(ResourceMgr), BaseResourceMgr))
        assert(type(ResourceMgr.loadAssetBundleAsync) == "function")
        assert(type(ResourceMgr.loadAssetBundleSync) == "function")
        assert(PathMgr.FileExists("/nonexistent/gamehost/file") == false)
        assert(PathMgr.Inst == nil and ResourceMgr.Inst == nil)
        assert(CameraMgr.ListenerCall(function() end) ~= nil)
        assert(DebugMgr.ProtoInfo ~= nil and DebugMgr.ProtoResendEvent ~= nil)
        assert(Connection.PacketEvent ~= nil and Connection.ErrorEvent ~= nil)
        assert(type(LuaHelper.SetFreeLookCameraXAndY) == "function")
        assert(type(LuaHelper.SetOrbitCameraXAndY) == "function")
        assert(type(SceneOpMgr.MoveSceneObjectToScene) == "function")
        assert(type(engine.Application.Quit) == "function")
        assert(engine.Application.LowMemoryCallback(function() end) ~= nil)
        assert(engine.Button.ButtonClickedEvent ~= nil and engine.InputField.SubmitEvent ~= nil)
        assert(engine.InputField.OnValidateInput(function() end) ~= nil)
        assert(engine.Events.Event_int ~= nil and engine.Events.EventAction_int ~= nil)
        assert(CPUPerformanceLevel.IntToEnum(5) ~= nil)
    )");
}

// A null state must give a typed exception, not a crash.
TEST(RegistryPassFailure, WithoutAStateTheNullReferenceFailure) {
    EXPECT_THROW(LuaBinder::Bind(nullptr), engine::NullReferenceError);
}

// Uses no fixture, because RegistryFixture runs the pass in its constructor, before a test could
// plant the conflicting global.
TEST(RegistryPassFailure, OneModuleTableFailingStopsThePassThere) {
    DelegateFactory::Init();
    engine::LuaState state;
    state.DoString("KVRS = 1");  // a value that is no table stands where the pass puts a table
    try {
        LuaBinder::Bind(&state);
        // FAIL returns from the test, so the checks after the catch run only when the pass has
        // thrown.
        FAIL() << "the pass went on";
    } catch (const engine::LuaException& error) {
        EXPECT_NE(std::string(error.what()).find("create table KVRS fail"), std::string::npos)
            << error.what();
    }
    // The exception leaves the pass midway, yet the Lua stack must be as empty as before it.
    EXPECT_EQ(lua_gettop(state.L()), 0);
    // Shows where the pass stopped: tables made before KVRS remain, later ones such as DramSel are
    // nil. The lazy classes have no preload entry either, so those are registered after this
    // point. Nothing already created is rolled back.
    state.DoString(R"(
        assert(type(engine) == "table" and type(System) == "table")
        assert(type(DRTool.DRScreenShoter.TakeCallback) == "function")
        assert(type(DRNormalTool) == "table")
        assert(DramSel == nil and CircleList == nil and EnhancelScrollView == nil)
        -- a class of the global block publishes its own constructors before the failure
        assert(type(LScrollPage.LScrollItemCallback) == "function")
        assert(package.preload["engine.MeshRenderer"] == nil)
        assert(package.preload["engine.Rigidbody"] == nil)
        assert(package.preload["middleware.skeleton.AnimationState"] == nil)
    )");
}

// The entry points must be registered first, since CallMethod is given only names as text. Init
// then precedes Bind, as in the fixture.
TEST(RegistryEntryPoints, TheScriptHostReachesThePassAndTheRegistryByName) {
    RegisterScriptApiEntryPoints();
    engine::LuaState state;
    ReflectionHelp::CallMethod("DelegateFactory, gamehost", "Init", {}, {});
    // The argument travels as std::any holding exactly a LuaState pointer; any_cast matches the
    // stored type exactly and makes no conversions.
    ReflectionHelp::CallMethod("LuaBinder, gamehost", "Bind", {}, {std::any(&state)});
    state.DoString("assert(type(System.Action) == 'function' and System.Action(print) ~= nil)");
    // A failing pass reaches the caller as an exception.
    engine::LuaState broken;
    // A boolean stands where the pass needs the System table, the same kind of conflict as KVRS
    // above.
    broken.DoString("System = true");
    // The script exception must come through the call by name with its type intact, so that a
    // caller can catch it as a LuaException.
    EXPECT_THROW(ReflectionHelp::CallMethod("LuaBinder, gamehost", "Bind", {}, {std::any(&broken)}),
                 engine::LuaException);
}

}  // namespace
