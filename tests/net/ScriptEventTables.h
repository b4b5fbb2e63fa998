// Listener access for the connection's event classes in the binding tests: the engine event
// classes they derive from, with AddListener and RemoveListener, in table
// engine.Events. The engine's own event bindings take these names when they land; until then
// the tests need the scripts to reach the listeners somehow, and only this program binds them.
#pragma once

#include <memory>

#include "host/callbacks/CallbackTypes.h"
#include "host/net/Connection.h"
#include "platform/lua/LuaBinding.h"

namespace net_test {

template <class E, class Listener>
void AddListener(E& event, Listener listener) {
    event.AddListener(listener);
}
template <class E, class Listener>
void RemoveListener(E& event, Listener listener) {
    event.RemoveListener(listener);
}

template <class E, class Listener>
void RegisterEventTable(engine::LuaState& state, const char* name) {
    using namespace engine::bind;
    Class<E>(state, name)
        .template Function<SelfFn<&AddListener<E, Listener>>>("AddListener")
        .template Function<SelfFn<&RemoveListener<E, Listener>>>("RemoveListener")
        .ToString()
        .End();
}

// Opens engine.Events inside the module table that is open now.
inline void RegisterEngineEvents(engine::LuaState& state) {
    state.BeginModule("engine");
    state.BeginModule("Events");
    RegisterEventTable<ConnectEventBase, callbacks::engine_Events_EventAction>(state, "Event");
    RegisterEventTable<DisconnectEventBase, callbacks::engine_Events_EventAction_bool>(
        state, "Event_bool");
    RegisterEventTable<PacketEventBase, callbacks::engine_Events_EventAction_Packet>(
        state, "Event_Packet");
    RegisterEventTable<SocketErrorEventBase,
                       callbacks::engine_Events_EventAction_engine_SocketError>(
        state, "Event_engine_SocketError");
    state.EndModule();
    state.EndModule();
}

}  // namespace net_test
