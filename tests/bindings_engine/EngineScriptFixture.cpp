/*
 * Builds a clean engine and a script state with the engine's class tables for each test, and
 * evaluates script expressions to text. The constructor resets the engine's global state before it
 * fills the script state, and the destructor disposes of that state before it resets the engine
 * again. Evaluate compiles and runs one expression and reports either its result or its error,
 * leaving the Lua stack as it found it. Eval builds on it for expressions that are expected to
 * succeed.
 */
#include "tests/bindings_engine/EngineScriptFixture.h"

#include "host/callbacks/CallbackTypes.h"
#include "host/callbacks/DelegateFactory.h"
#include "host/bindings/engine/EngineWraps.h"
#include "platform/core/Runtime.h"
#include "platform/device/Input.h"
#include "platform/lua/LuaBinding.h"
#include "platform/render/Camera.h"

namespace {

// Each BeginModule makes the following registrations land in that module until its EndModule, so
// the order of the calls decides which table a class appears in.
void RegisterEngineTables(engine::LuaState& state) {
    state.BeginModule(nullptr);
    state.BeginModule("engine");
    // Subclasses before their bases, as the registry pass may order them.
    engine_TransformWrap::Register(state);
    engine_CameraWrap::Register(state);
    engine_ComponentWrap::Register(state);
    engine_SceneObjectWrap::Register(state);
    engine_ObjectWrap::Register(state);
    engine_SpaceWrap::Register(state);
    engine_CameraClearFlagsWrap::Register(state);
    engine_RectWrap::Register(state);
    engine_RayWrap::Register(state);
    engine_ApplicationWrap::Register(state);
    engine_RuntimePlatformWrap::Register(state);
    engine_ThreadPriorityWrap::Register(state);
    engine_TimeWrap::Register(state);
    engine_ScreenWrap::Register(state);
    engine_ScreenOrientationWrap::Register(state);
    engine_SleepTimeoutWrap::Register(state);
    engine_InputWrap::Register(state);
    engine_TouchWrap::Register(state);
    engine_TouchPhaseWrap::Register(state);
    engine_KeyCodeWrap::Register(state);
    engine_LogWrap::Register(state);
    engine_SceneLoadOperationWrap::Register(state);
    engine_AsyncOperationWrap::Register(state);
    engine_PreferencesWrap::Register(state);
    engine_SceneWrap::Register(state);
    engine_SceneManagerWrap::Register(state);
    engine_LoadSceneModeWrap::Register(state);
    // Opened while engine is still open, which nests it as engine.Events.
    state.BeginModule("Events");
    engine_Events_EventWrap::Register(state);
    engine_Events_Event_boolWrap::Register(state);
    engine_Events_Event_stringWrap::Register(state);
    engine_Events_Event_floatWrap::Register(state);
    engine_Events_Event_engine_Vector2Wrap::Register(state);
    engine_Events_Event_intWrap::Register(state);
    engine_Events_Event_engine_TextureWrap::Register(state);
    engine_Events_Event_engine_SceneObjectWrap::Register(state);
    engine_Events_Event_engine_Collision2DWrap::Register(state);
    engine_Events_Event_engine_Collider2DWrap::Register(state);
    engine_Events_Event_DebugMgr_ProtoInfoWrap::Register(state);
    engine_Events_Event_engine_AssetBundleWrap::Register(state);
    engine_Events_Event_engine_ObjectWrap::Register(state);
    engine_Events_Event_engine_ObjectsWrap::Register(state);
    engine_Events_Event_engine_SpriteRendererWrap::Register(state);
    engine_Events_Event_bytesWrap::Register(state);
    engine_Events_Event_engine_SpriteWrap::Register(state);
    engine_Events_Event_engine_SocketErrorWrap::Register(state);
    engine_Events_Event_PacketWrap::Register(state);
    engine_Events_Event_engine_Scene_engine_LoadSceneModeWrap::Register(state);
    engine_Events_Event_engine_SceneWrap::Register(state);
    engine_Events_Event_engine_Scene_engine_SceneWrap::Register(state);
    // Registers a constructor for a callback type, not a class table; scripts call it with a
    // function to get a callback object they can add and remove.
    engine::bind::RegisterCallbackConstructor<callbacks::engine_Events_EventAction_int>(
        state, "EventAction_int");
    // Closes Events, engine and the outermost level, one call for each BeginModule above.
    state.EndModule();
    state.EndModule();
    state.EndModule();
}

}  // namespace

EngineScriptFixture::EngineScriptFixture() {
    // Engine state is shared across the process, so leftovers of an earlier test are cleared
    // before anything is registered.
    engine::Runtime::Reset();
    engine::Input::Reset();
    engine::Camera::Register();
    DelegateFactory::Init();
    RegisterEngineTables(state);
}

EngineScriptFixture::~EngineScriptFixture() {
    // Has to come first: the state is a member and would otherwise be destroyed only after this
    // body, when the engine its userdata refer to had already been reset.
    state.Dispose();
    engine::Input::Reset();
    engine::Runtime::Reset();
}

EngineScriptFixture::Outcome EngineScriptFixture::Evaluate(const std::string& expression) {
    lua_State* L = state.L();
    const int top = lua_gettop(L);
    // The inner parentheses cut the expression to exactly one value. A call that returns nothing
    // thus becomes nil and prints as "nil", where tostring without an argument would raise an
    // error.
    const std::string chunk = "return tostring((" + expression + "))";
    Outcome outcome;
    // A syntax error leaves its message on the stack, and ok keeps its initial false.
    if (luaL_loadbuffer(L, chunk.data(), chunk.size(), "=test") != 0) {
        outcome.text = lua_tostring(L, -1);
    } else {
        outcome.ok = lua_pcall(L, 0, 1, 0) == 0;
        const char* text = lua_tostring(L, -1);
        // An error value need not be a string; for a table, lua_tostring gives null, which must
        // not be assigned to a std::string. The text is copied here, before the stack is cut back.
        outcome.text = text ? text : "(not a string)";
    }
    lua_settop(L, top);
    // Without a newline find gives npos, and substr then keeps the whole text.
    outcome.text = outcome.text.substr(0, outcome.text.find('\n'));
    return outcome;
}

std::string EngineScriptFixture::Eval(const std::string& expression) {
    const Outcome outcome = Evaluate(expression);
    // A non-fatal check, so the error text is still returned and the caller's own comparison runs
    // as well.
    EXPECT_TRUE(outcome.ok) << expression << ": " << outcome.text;
    return outcome.text;
}
