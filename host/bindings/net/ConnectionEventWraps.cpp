// The connection's four event classes: each is the engine event of its signature (whose binding
// adds and removes listeners) with a constructor of its own.
#include "host/bindings/net/NetWraps.h"
#include "host/net/Connection.h"
#include "platform/lua/LuaBinding.h"

namespace {

template <class EventClass, class Base>
void RegisterEvent(engine::LuaState& state, const char* name) {
    using namespace engine::bind;
    Class<EventClass, Base>(state, name).template New<Ctor<>>().ToString().End();
}

}  // namespace

void Connection_ConnectEventWrap::Register(engine::LuaState& state) {
    RegisterEvent<Connection::ConnectEvent, ConnectEventBase>(state, "ConnectEvent");
}

void Connection_DisconnectEventWrap::Register(engine::LuaState& state) {
    RegisterEvent<Connection::DisconnectEvent, DisconnectEventBase>(state, "DisconnectEvent");
}

void Connection_ErrorEventWrap::Register(engine::LuaState& state) {
    RegisterEvent<Connection::ErrorEvent, SocketErrorEventBase>(state, "ErrorEvent");
}

void Connection_PacketEventWrap::Register(engine::LuaState& state) {
    RegisterEvent<Connection::PacketEvent, PacketEventBase>(state, "PacketEvent");
}
