// The listener types of Connection's four events and the engine event types the event classes
// derive from, declared once here. They are the engine's multicast callback over the exact
// signatures; the script callback table may replace them with its own nominal types of the same
// signatures without touching the connection code.
#pragma once

#include <memory>

#include "platform/core/Callback.h"
#include "platform/net/SocketError.h"

class Packet;

// onConnected: no argument.
using ConnectListener = engine::Callback<void()>;
// onDisconnected: true after a local disconnect, false when the server closed the stream.
using DisconnectListener = engine::Callback<void(bool)>;
// onData: one received frame.
using PacketListener = engine::Callback<void(std::shared_ptr<Packet>)>;
// onError: a socket error code in the Windows-Sockets numbering (any OS code may appear).
using SocketErrorListener = engine::Callback<void(engine::SocketError)>;

using ConnectEventBase = engine::Event<void()>;
using DisconnectEventBase = engine::Event<void(bool)>;
using PacketEventBase = engine::Event<void(std::shared_ptr<Packet>)>;
using SocketErrorEventBase = engine::Event<void(engine::SocketError)>;
