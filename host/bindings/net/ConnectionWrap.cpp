// The scripts' TCP connection: Connect, Send of whole frames, Dispose, the four events and the
// chosen address.
#include <memory>
#include <string>

#include "host/bindings/net/NetWraps.h"
#include "host/net/Connection.h"
#include "platform/lua/LuaBinding.h"
#include "platform/net/IpAddress.h"

namespace {

// The chosen address travels to scripts as an address object, or nil when the host name did
// not resolve; a script may hand one back (or nil) before connecting.
std::shared_ptr<engine::IpAddress> HostIp(const Connection& connection) {
    const auto& address = connection.hostIP();
    return address ? std::make_shared<engine::IpAddress>(*address) : nullptr;
}

void SetHostIp(Connection& connection, std::shared_ptr<engine::IpAddress> address) {
    connection.set_hostIP(address ? std::optional<engine::IpAddress>(*address) : std::nullopt);
}

}  // namespace

void ConnectionWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    Class<Connection>(state, "Connection")
        .Function<Fn<&Connection::Dispose>>("Dispose")
        .Function<Fn<&Connection::Connect>>("Connect")
        .Function<Fn<&Connection::Send>>("Send")
        .New<Ctor<std::string, int>>()
        .ToString()
        .Property<&Connection::onConnected, &Connection::set_onConnected>("onConnected")
        .Property<&Connection::onDisconnected, &Connection::set_onDisconnected>("onDisconnected")
        .Property<&Connection::onData, &Connection::set_onData>("onData")
        .Property<&Connection::onError, &Connection::set_onError>("onError")
        .Property<&HostIp, &SetHostIp>("hostIP")
        .Property<&Connection::port, &Connection::set_port>("port")
        .Property<&Connection::isConnected>("isConnected")
        .End();
}
