// The render runtime's bindings from real scripts through the registry's pass: the view-cone
// filter's life cycle, the lighting switch through the static instance, the floor-tile
// renderer's hook calls, argument counts and destroyed objects, the depth-of-field settings'
// parameters, and the screen shooter's callback.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/render/AOTInterface.h"
#include "host/render/floortile/FloorTileRenderer.h"
#include "host/render/scene/DayNightCtrl.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/lua/LuaStack.h"
#include "platform/render/Camera.h"
#include "tests/registry/RegistryFixture.h"

namespace KVRS::Rendering {
namespace {

// Runs Lua chunks against real engine objects and checks the effects from both sides. A test
// creates objects in C++, publishes them as Lua globals with SetGlobal, runs a script whose
// asserts cover what the script sees, and then inspects the C++ objects or the calls its hooks
// recorded. Globals survive from one Run to the next within a test, while script locals do not.
// The hooks in AOTInterface are static, so the fixture clears them, and it resets the runtime
// before and after each test.
class RenderBindings : public RegistryFixture {
protected:
    RenderBindings() { engine::Runtime::Reset(); }
    ~RenderBindings() override {
        // The hooks hold lambdas that capture a test's locals by reference, and those locals are
        // gone by now; a hook left in place would let a later test call into dead variables.
        AOTInterface::FloorTileRendererOnEnable = {};
        AOTInterface::FloorTileRendererSetTexture = {};
        AOTInterface::ScreenShooter = {};
        // The base class and its Lua state still exist here, because a derived destructor's body
        // runs before the base destructor.
        engine::Runtime::Reset();
    }
    // The pointer's static type T picks the binding, so pass the type the script should see.
    // lua_setglobal pops the pushed value and leaves the stack balanced.
    template <class T>
    void SetGlobal(const char* name, T* object) {
        engine::LuaStack<T*>::Push(state.L(), object);
        lua_setglobal(state.L(), name);
    }
    // The script's error text of a failing chunk.
    std::string ErrorOf(const std::string& chunk) {
        // A chunk that succeeds yields a text no test searches for, so the caller's find fails
        // with a normal expectation.
        try {
            Run(chunk);
        } catch (const std::exception& error) {
            return error.what();
        }
        return "no error";
    }
};

TEST_F(RenderBindings, TransformFilterFromAScript) {
    auto root = engine::SceneObject::Create("Root");
    SetGlobal("root", root->transform());
    std::vector<std::shared_ptr<engine::SceneObject>> targets;
    for (int i = 0; i < 3; ++i) {
        targets.push_back(engine::SceneObject::Create("T"));
        // The targets stand on one line at z = 5, 15 and 25, so the range of 20 given to Init is
        // what drops the third.
        targets.back()->transform()->set_position({0, 0, static_cast<float>(i * 10 + 5)});
        SetGlobal(("t" + std::to_string(i)).c_str(), targets.back()->transform());
    }
    // Execute gives nil both before Init and after Dispose, so scripts must check it. The flags
    // are a zero-based array with Length, not a Lua table, and an index outside it, such as -1 or
    // 3, counts as not focused instead of raising an error.
    Run(R"(
        local F = KVRS.Rendering.TransformFilter
        local f = F.New()
        assert(f:Execute() == nil)
        f:Init(root, { t0, t1, t2 }, 20, 90)
        local flags = f:Execute()
        assert(flags.Length == 3, tostring(flags.Length))
        assert(flags[0] == true and flags[1] == true and flags[2] == false)
        assert(f:IsFocus(-1) == false and f:IsFocus(3) == false and f:IsFocus(0) == true)
        f:Dispose()
        assert(f:Execute() == nil)
    )");
}

TEST_F(RenderBindings, DayNightSwitchThroughTheStaticInstance) {
    // With no component alive the instance reads as nil, not as an error.
    Run("assert(KVRS.Rendering.DayNightCtrl.Instance == nil)");
    auto object = engine::SceneObject::Create("Lighting");
    auto* ctrl = object->AddComponent<DayNightCtrl>();
    std::vector<std::shared_ptr<engine::SceneObject>> nodes;
    for (const char* name : {"Day", "Night"}) {
        // The vector keeps the nodes alive beyond the loop, since the checks below still need
        // them.
        nodes.push_back(engine::SceneObject::Create(name));
        auto set = std::make_shared<DayNightCtrl::DayNightData>();
        set->node = engine::HandleOf(nodes.back().get());
        ctrl->dayNightDatas.push_back(set);
    }
    // The index starts at -1, meaning nothing is chosen yet. Indices are zero-based, so sets[1] is
    // the night set, and assigning a one-element table replaces the whole array on the component.
    Run(R"(
        local ctrl = KVRS.Rendering.DayNightCtrl.Instance
        assert(ctrl.currentIndex == -1)
        ctrl:SwitcherToIndex(1)
        assert(ctrl.currentIndex == 1)
        local sets = ctrl.dayNightDatas
        assert(sets.Length == 2)
        ctrl.dayNightDatas = { sets[1] }   -- typed sets move between fields
        assert(ctrl.dayNightDatas.Length == 1)
    )");
    // Checked after the array was replaced: dropping the day set does not switch its node back on.
    EXPECT_FALSE(nodes[0]->activeSelf());
    EXPECT_TRUE(nodes[1]->activeSelf());
    // ASSERT stops the test here, because the next line reads element 0.
    ASSERT_EQ(ctrl->dayNightDatas.size(), 1u);
    EXPECT_EQ(ctrl->dayNightDatas[0]->node.get(), nodes[1].get());
    // Destroying the component must also clear the static instance, which the last script
    // confirms.
    engine::Object::DestroyImmediate(ctrl);
    Run("assert(KVRS.Rendering.DayNightCtrl.Instance == nil)");
}

TEST_F(RenderBindings, FloorTileRendererCallsItsHooksAndChecksItsArguments) {
    auto object = engine::SceneObject::Create("Floor");
    auto* floor = object->AddComponent<FloorTileRenderer>();
    SetGlobal("floor", floor);
    std::vector<std::string> calls;
    // Installed after AddComponent, so anything raised while the component was added is not
    // recorded and the expected list starts with the script's own calls.
    AOTInterface::FloorTileRendererOnEnable = FloorTileRendererOnValidateDelegate::FromFunctor(
        [&](std::shared_ptr<FloorTileRenderer> o) {
            // The pointer comparison proves the hook receives the same object the script called; a
            // different one would be recorded with a question mark.
            calls.push_back(o.get() == floor ? "enable" : "enable ?");
        });
    AOTInterface::FloorTileRendererSetTexture = FloorTileRendererSetTextureDelegate::FromFunctor(
        [&](std::shared_ptr<FloorTileRenderer> o, int32_t a, int32_t b, int32_t c, int32_t d,
            int32_t e) {
            // Writing the five arguments as consecutive digits exposes a swapped or dropped one:
            // the call with 1 to 5 must read 12345.
            calls.push_back((o.get() == floor ? "set " : "set ? ") + std::to_string(a) +
                            std::to_string(b) + std::to_string(c) + std::to_string(d) +
                            std::to_string(e));
        });
    Run(R"(
        floor:SetTexture(1, 2, 3, 4, 5)
        floor:OnEnable()
        floor.width = 64
        assert(floor.width == 64 and floor.layerCount == 2 and floor.config == nil)
    )");
    EXPECT_EQ(calls, (std::vector<std::string>{"set 12345", "enable"}));
    EXPECT_TRUE(floor->enabled());
    // The script passes three values but the message counts four, because the colon call adds the
    // object itself.
    EXPECT_NE(ErrorOf("floor:SetTexture(1, 2, 3)").find(
                  "no overload for method takes '4' arguments"),
              std::string::npos);
    // The Lua global still holds its value after this, yet using it must raise the error a nil
    // would, not reach the dead component.
    engine::Object::DestroyImmediate(floor);
    const std::string error = ErrorOf("local w = floor.width");
    EXPECT_NE(error.find("attempt to index width on a nil value"), std::string::npos) << error;
}

TEST_F(RenderBindings, DepthOfFieldParametersKeepTheirLimits) {
    // Writes clamp to the parameter's limits: 9 becomes 5, 0 becomes 0.001 and -4 becomes 0.
    // radius refers to the live parameter, so changes made through it show when dof.blurRadius is
    // read again. The minimum is compared with a tolerance because 0.001 stored as a float differs
    // from Lua's double.
    Run(R"(
        local dof = KVRS.Rendering.CustomDepthOfField.New()
        local radius = dof.blurRadius
        assert(radius.overrideState == false)
        radius.value = 9
        assert(dof.blurRadius.value == 5, tostring(dof.blurRadius.value))
        radius.overrideState = true
        assert(dof.blurRadius.overrideState == true)
        assert(math.abs(radius.min - 0.001) < 1e-6 and radius.max == 5)
        dof.gaussianStart.value = -4
        assert(dof.gaussianStart.value == 0 and dof.gaussianEnd.value == 30)
        assert(dof.enabled.value == false)
        local other = KVRS.Rendering.CustomDepthOfField.New()
        other.gaussianEnd.value = 12
        dof.gaussianEnd = other.gaussianEnd     -- copies value and override state
        assert(dof.gaussianEnd.value == 12)
        dof = nil
        collectgarbage()
        radius.value = 0                          -- the parameter keeps its settings alive
        assert(radius.value == 0.001 or math.abs(radius.value - 0.001) < 1e-6)
    )");
}

TEST_F(RenderBindings, TakePhotoCallsBackOnlyThroughAFilledHook) {
    auto object = engine::SceneObject::Create("Camera");
    SetGlobal("camera", object->AddComponent<engine::Camera>());
    // With the hook empty, TakePhoto does nothing and the callback stays silent. The last line
    // stores the delegate in a global, since the local f is out of reach for the second script.
    Run(R"(
        calls = 0
        photo = nil
        local f = engine.Events.EventAction_engine_Object(function(o) calls = calls + 1; photo = o end)
        KVRS.Rendering.HotUpdate.ScreenShooterPass.TakePhoto(camera, f)
        assert(calls == 0)
        shoot = f
    )");
    // The width of 2 is what the script later checks to recognise this picture.
    auto picture = std::make_shared<engine::Texture2D>(2, 2);
    AOTInterface::ScreenShooter = ScreenShooterDelegate::FromFunctor(
        [&](std::shared_ptr<engine::Camera> camera, AssetCallback callback) {
            EXPECT_NE(camera, nullptr);
            // Invoked before TakePhoto returns, so the script can assert on calls and photo right
            // after it.
            callback.Invoke(picture);
        });
    Run(R"(
        KVRS.Rendering.HotUpdate.ScreenShooterPass.TakePhoto(camera, shoot)
        assert(calls == 1)
        assert(photo ~= nil and photo.width == 2)
    )");
}

}  // namespace
}  // namespace KVRS::Rendering
