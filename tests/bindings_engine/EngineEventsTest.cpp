// The engine event classes seen from scripts: listeners made from script functions or callback
// objects, added, invoked from the host and from scripts, removed again; a failing listener's
// error reaching the host that invoked it.
#include <memory>
#include <string>

#include "platform/core/Callback.h"
#include "platform/core/SceneObject.h"
#include "platform/lua/LuaException.h"
#include "tests/bindings_engine/EngineScriptFixture.h"

namespace {

using IntEvent = engine::Event<void(int)>;

class EngineEvents : public EngineScriptFixture {
protected:
    // Members are initialised before a constructor's body runs, even when declared below it, so
    // event already points to an object when it is pushed.
    EngineEvents() { SetGlobal("ev", event); }

    // Host and scripts share this one event, so listeners added through ev are run by Invoke
    // called from C++.
    std::shared_ptr<IntEvent> event = std::make_shared<IntEvent>();
};

// The function is kept in a global because removal has to name the same function again from a
// separate chunk.
TEST_F(EngineEvents, ScriptListenerRunsWhenTheHostInvokesAndStopsOnceRemoved) {
    Run("got = {} function listen(v) got[#got + 1] = v end ev:AddListener(listen)");
    event->Invoke(7);
    event->Invoke(8);
    EXPECT_EQ(Eval("table.concat(got, ',')"), "7,8");

    // A second read of the same function finds the entry the first one added.
    Run("ev:RemoveListener(listen)");
    // Checked from the host, since a listener that merely stopped recording would also leave the
    // script's list at two entries.
    EXPECT_TRUE(event->empty());
    event->Invoke(9);
    EXPECT_EQ(Eval("#got"), "2");
}

// Adding one callback twice makes two entries, so Invoke(5) adds 5 + 5 = 10. Removing it takes
// away one entry, and Invoke(1) then brings n to 11.
TEST_F(EngineEvents, CallbackObjectsAndRemoveAllListeners) {
    Run("n = 0 cb = engine.Events.EventAction_int(function(v) n = n + v end) "
        "ev:AddListener(cb) ev:AddListener(cb) ev:Invoke(5)");
    EXPECT_EQ(Eval("n"), "10");
    Run("ev:RemoveListener(cb) ev:Invoke(1)");
    EXPECT_EQ(Eval("n"), "11");
    Run("ev:RemoveAllListeners()");
    EXPECT_TRUE(event->empty());
}

TEST_F(EngineEvents, ListenersGetTheEventsArguments) {
    Run("seen = {} "
        "s = engine.Events.Event_string.New() s:AddListener(function(t) seen.text = t end) "
        "s:Invoke('hello') "
        "g = engine.Events.Event_engine_SceneObject.New() "
        "g:AddListener(function(o) seen.object = o and o.name end)");
    // The event was made by the script, so the host fetches it from the global through the stack,
    // at index -1, the top.
    lua_getglobal(state.L(), "g");
    auto objectEvent = engine::
        LuaStack<std::shared_ptr<engine::Event<void(std::shared_ptr<engine::SceneObject>)>>>::Check(
            state.L(), -1);
    // The shared pointer obtained above keeps the event reachable for the host once its stack slot
    // is gone.
    lua_pop(state.L(), 1);
    ASSERT_TRUE(objectEvent);
    // The listener stores only the object's name, so the later check does not depend on the sent
    // object still existing.
    objectEvent->Invoke(engine::SceneObject::Create("sent"));
    EXPECT_EQ(Eval("seen.text .. ' ' .. seen.object"), "hello sent");
}

// The script error has to cross from the listener through Invoke as a C++ exception; FAIL is
// reached only if Invoke returns normally.
TEST_F(EngineEvents, AFailingScriptListenerFailsTheHostsInvoke) {
    Run("ev:AddListener(function(v) error('listener broke on ' .. v) end)");
    try {
        event->Invoke(3);
        FAIL() << "the listener's error did not reach the host";
    } catch (const engine::LuaException& error) {
        // Searches within the message because Lua's error puts the chunk position in front of the
        // text.
        EXPECT_NE(std::string(error.what()).find("listener broke on 3"), std::string::npos)
            << error.what();
    }
}

// Invoke without a value reports '1' argument because ev itself is counted. A nil listener is
// accepted: the call succeeds and its missing result reads as "nil".
TEST_F(EngineEvents, ArgumentsAreCheckedByTheListenerType) {
    const ScriptRow rows[] = {
        {"ev:AddListener(5)", "test:1: bad argument #1 to 'AddListener' (", true},
        {"ev:Invoke('x')", "test:1: bad argument #1 to 'Invoke' (number expected, got string)",
         true},
        {"ev:Invoke()", "no overload for method takes '1' arguments", true},
        {"ev:AddListener(nil)", "nil", false},
        {"engine.Events.Event.AddListener(nil, function() end)",
         "Object reference not set to an instance of an object.", true},
    };
    // The rows share one fixture, so each message starts with its own script to show which row
    // failed. rfind from position 0 returns 0 only if the text begins with the expected part.
    for (const ScriptRow& row : rows) {
        const Outcome outcome = Evaluate(row.script);
        EXPECT_EQ(outcome.ok, !row.error) << row.script << ": " << outcome.text;
        // The listener type's name in the refusal is the runtime's; the rest is fixed.
        EXPECT_EQ(outcome.text.rfind(row.expected, 0), 0u) << row.script << ": " << outcome.text;
    }
}

// Every listener type of the list has its event class, made from scripts.
class EveryEventClass : public EngineScriptFixture,
                        public ::testing::WithParamInterface<const char*> {};

// The class name is pasted into the chunk, so a class without a table fails at New; tostring then
// confirms that the object belongs to the class asked for.
TEST_P(EveryEventClass, IsMadeAndTakesAScriptListener) {
    const std::string name = GetParam();
    Run("e = engine.Events." + name + ".New() e:AddListener(function() end)");
    EXPECT_NE(Eval("tostring(e)").find("engine.Events." + name), std::string::npos);
    Run("e:RemoveAllListeners()");
}

// These names match the event classes registered by the fixture, so a new event class needs an
// entry in both places.
INSTANTIATE_TEST_SUITE_P(
    Listeners, EveryEventClass,
    ::testing::Values("Event", "Event_bool", "Event_string", "Event_float", "Event_engine_Vector2",
                      "Event_int", "Event_engine_Texture", "Event_engine_SceneObject",
                      "Event_engine_Collision2D", "Event_engine_Collider2D",
                      "Event_DebugMgr_ProtoInfo", "Event_engine_AssetBundle", "Event_engine_Object",
                      "Event_engine_Objects", "Event_engine_SpriteRenderer", "Event_bytes",
                      "Event_engine_Sprite", "Event_engine_SocketError", "Event_Packet",
                      "Event_engine_Scene_engine_LoadSceneMode", "Event_engine_Scene",
                      "Event_engine_Scene_engine_Scene"));

}  // namespace
