// The relays, the common signal, the camera-brain relay and the dolly path end points from real
// scripts through the registry's pass.
#include <gtest/gtest.h>

#include "host/present/DftCommonSignal.h"
#include "host/present/cameras/CameraBrainEventsHandler.h"
#include "host/present/cameras/DollyEndPointList.h"
#include "host/present/relays/DftAniEvent.h"
#include "host/present/relays/DftCommonSignalReceiver.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/lua/LuaStack.h"
#include "platform/middleware/vcam/CameraBrain.h"
#include "platform/middleware/vcam/VirtualCamera.h"
#include "platform/render/Camera.h"
#include "tests/registry/RegistryFixture.h"
#include "tests/support/LogRecorder.h"

namespace {

namespace vc = middleware::vcam;

// Checks the relays, signals and camera components as Lua scripts see them. A test creates
// components in C++, publishes them as Lua globals with SetGlobal, and runs script text whose
// asserts do most of the checking. State passes between two Run calls through Lua globals, while
// the results in the engine and the log are read back in C++.
class PresentScriptTest : public RegistryFixture {
protected:
    PresentScriptTest() {
        engine::Runtime::Reset();
        vc::InstallCameraBrainStep();
        engine::Log::SetWriter([](engine::LogType, std::string_view) {});
        log.Start();
    }
    // A derived destructor runs before its base's, so the engine is reset while the members of
    // RegistryFixture still exist.
    ~PresentScriptTest() override {
        engine::Runtime::Reset();
        engine::Log::SetWriter({});
    }
    template <class T>
    void SetGlobal(const char* name, T* object) {
        // The template type decides which Lua type the script sees, so the pointer must have the
        // component's concrete class and not a base class.
        engine::LuaStack<T*>::Push(state.L(), object);
        lua_setglobal(state.L(), name);
    }
    test_support::LogRecorder log;
};

TEST_F(PresentScriptTest, CommonSignalsAreMadeAndReadAndReachAReceiversScriptCallback) {
    auto object = engine::SceneObject::Create("Bound");
    SetGlobal("receiver", object->AddComponent<DftCommonSignalReceiver>());
    // The script compares got with signal itself and not just its fields, so a copy with equal
    // values would fail. It sets got to nil before the last call, otherwise the old value would
    // hide whether the callback was cleared.
    Run(R"(
        local signal = DftCommonSignal.New()
        assert(signal.intParameter == 0 and signal.floatParameter == 0)
        assert(signal.stringParameter == '')
        signal.intParameter = 42
        signal.floatParameter = 0.5
        signal.stringParameter = 'boss'
        local got
        receiver:SetCommonEvent(function(s) got = s end)
        receiver:OnReceiveCommonTrigger(signal)
        assert(got == signal, 'the same signal')
        assert(got.intParameter == 42 and got.floatParameter == 0.5 and got.stringParameter == 'boss')
        receiver:OnDestroy()
        got = nil
        receiver:OnReceiveCommonTrigger(signal)
        assert(got == nil, 'cleared')
    )");
}

TEST_F(PresentScriptTest, AniEventTriggersAScriptCallbackWithItsObject) {
    auto object = engine::SceneObject::Create("hero");
    SetGlobal("relay", object->AddComponent<DftAniEvent>());
    SetGlobal("hero", object.get());
    // The first OnTrigger comes before a callback is set and must pass without a script error.
    // hero was pushed separately from the relay, so the comparison also shows that both routes
    // give Lua an equal object.
    Run(R"(
        relay:OnTrigger()
        local seen
        relay:SetTriggerEvent(function(o) seen = o end)
        relay:OnTrigger()
        assert(seen == hero, 'the relay passes its scene object')
        seen = nil
        relay:OnDestroy()
        relay:OnTrigger()
        assert(seen == nil)
    )");
}

TEST_F(PresentScriptTest, AHandlersCutCallbackReceivesTheVirtualCamera) {
    auto main = engine::SceneObject::Create("Main");
    main->AddComponent<engine::Camera>();
    auto* brain = main->AddComponent<vc::CameraBrain>();
    // With a blend time of 0 the change to the new camera is a cut, so OnCutFinished fires within
    // the one step below.
    brain->defaultBlendTime = 0.0f;
    SetGlobal("handler", main->AddComponent<CameraBrainEventsHandler>());
    auto shot = engine::SceneObject::Create("Shot");
    SetGlobal("shot", shot->AddComponent<vc::VirtualCamera>());
    // cuts and started are globals on purpose: the second Run reads what the callbacks stored
    // during the engine step between them. started records that the outgoing camera was nil.
    Run(R"(
        cuts = {}
        handler.OnCutFinished = function(camera) cuts[#cuts + 1] = camera end
        handler.OnBlendStarted = function(camera) started = camera == nil end
        assert(handler.OnCutFinished ~= nil)
    )");
    engine::FrameLoop::Step(0.1f);
    Run(R"(
        assert(#cuts == 1 and cuts[1] == shot, 'the cut reports the live camera')
        assert(started == true, 'nothing was live before')
    )");
    // The name before "to" is empty because no camera was live, which leaves two spaces in the
    // text. The order shows that the start of the blend is reported before the cut.
    EXPECT_EQ(log.Logged(engine::LogType::Log), (std::vector<std::string>{"Blending from  to Shot",
                                                                           "Cut to Shot"}));
}

TEST_F(PresentScriptTest, ScriptsFillTheDollyListsAndResetTheEndPoints) {
    auto holder = engine::SceneObject::Create("Dolly");
    SetGlobal("dolly", holder->AddComponent<DollyEndPointList>());
    // Holds the points beyond the loop body, where the local shared pointers end, so they are
    // still there when the script uses their transforms.
    std::vector<std::shared_ptr<engine::SceneObject>> objects;
    for (int i = 0; i < 2; ++i) {
        auto point = engine::SceneObject::Create("P");
        point->transform()->set_position({float(i), 0, 5});
        SetGlobal(i == 0 ? "p0" : "p1", point->transform());
        objects.push_back(point);
    }
    auto pathObject = engine::SceneObject::Create("Path");
    auto* path = pathObject->AddComponent<vc::SmoothPath>();
    path->waypoints.resize(2);
    SetGlobal("path", path);
    Run(R"(
        dolly.Points:Add(p0)
        dolly.Points:Add(p1)
        dolly.Paths:Add(path)
        assert(dolly.Points.Count == 2 and dolly.Paths.Count == 1)
        dolly:ResetPathEndPoints()
    )");
    // p1 has its x from the loop index, so it stands at (1, 0, 5). The last waypoint must take
    // that position and not p0's (0, 0, 5).
    EXPECT_EQ(path->waypoints.back().position, engine::Vector3(1, 0, 5));
    EXPECT_EQ(log.Logged(engine::LogType::Log), (std::vector<std::string>{"Build Sucessful"}));
}

}  // namespace
