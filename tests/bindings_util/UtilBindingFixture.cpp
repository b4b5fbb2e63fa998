/*
 * Builds a script state for the utility tests and turns script errors into text they can compare.
 * The constructor resets the runtime and starts the callback factory before it registers the bare
 * engine classes, each after its base, and then the utility bindings. The destructor undoes the
 * shared parts, so that one test's state does not reach the next.
 */
#include "tests/bindings_util/UtilBindingFixture.h"

#include <thread>

#include "host/callbacks/DelegateFactory.h"
#include "host/bindings/shell/UtilityWraps.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/lua/LuaBinding.h"
#include "platform/lua/LuaException.h"

UtilBindingTest::UtilBindingTest() {
    engine::Log::SetMainThread(std::this_thread::get_id());
    engine::Runtime::Reset();
    DelegateFactory::Init();
    using namespace engine::bind;
    state.BeginModule(nullptr);
    state.BeginModule("engine");
    Class<engine::Object>(state, "Object").Eq().ToString().End();
    Class<engine::SceneObject, engine::Object>(state, "SceneObject").Eq().ToString().End();
    Class<engine::Component, engine::Object>(state, "Component").Eq().ToString().End();
    Class<engine::Transform, engine::Component>(state, "Transform").Eq().ToString().End();
    state.EndModule();
    LuaHelperWrap::Register(state);
    TimerCenterWrap::Register(state);
    TimeUtilWrap::Register(state);
    DevicePerformanceUtilWrap::Register(state);
    DevicePerformanceLevelWrap::Register(state);
    CPUPerformanceLevelWrap::Register(state);
    FileToolWrap::Register(state);
    state.EndModule();
}

UtilBindingTest::~UtilBindingTest() {
    // Cached adapters are keyed by this state, so they are cleared while it still exists; the
    // member is destroyed only after this body ends.
    DelegateFactoryBase::ClearAdapterCache(&state);
    engine::Runtime::Reset();
}

std::string UtilBindingTest::ErrorOf(const std::string& chunk) {
    try {
        state.DoString(chunk);
    } catch (const engine::LuaException& error) {
        return error.what();
    }
    // Marks the test as failed but lets it go on, with an empty message as the result.
    ADD_FAILURE() << "no script error from: " << chunk;
    return {};
}
