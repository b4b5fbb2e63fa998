// The asynchronous TCP client of the game protocol: resolves its host once, connects, sends
// whole frames through two alternating send lists, cuts the received stream into frames and
// hands each to its listeners as a Packet on the main thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "host/net/ConnectionCallbacks.h"
#include "host/net/Packet.h"
#include "host/net/ReceiveBacklog.h"
#include "host/net/ReceiveWindow.h"
#include "host/net/SendWindow.h"
#include "host/net/SocketContexts.h"
#include "platform/core/Dispatcher.h"
#include "platform/net/IpAddress.h"
#include "platform/net/TcpSocket.h"

// Threads. The main thread (the scripts) calls the constructor, Connect, Send and Dispose;
// completions run on the network I/O thread or inline inside the call that started them.
// Every event that comes from a completion is posted to the main-thread dispatcher; the
// onDisconnected(true) of Dispose, the 11001 of Connect and the 10057 of Send are raised at once
// on the calling thread.
//
// Ownership. A connection lives in a shared_ptr (Connect and Send throw
// engine::InvalidOperationError otherwise). Every pending operation holds the connection, so its
// buffers and lists stay valid until the operation completes, whoever lets go of it meanwhile.
// A completion that lets go of it off the main thread posts that release to the main thread, so
// the connection, its events and their script listeners always die on the main thread.
// After Disconnect the completions still to come end without effect: a receive or send
// cancelled by the close posts nothing.
//
// Backlog. The frames of one receive go to the main thread as one posted action. While the
// frames posted and not yet run come near ReceiveBacklog::limits(), the receive loop pauses; the
// action that brings them back within bounds restarts it (on the main thread).
class Connection : public std::enable_shared_from_this<Connection> {
public:
    class ConnectEvent : public ConnectEventBase {
    public:
        ConnectEvent() = default;
    };
    class DisconnectEvent : public DisconnectEventBase {
    public:
        DisconnectEvent() = default;
    };
    class PacketEvent : public PacketEventBase {
    public:
        PacketEvent() = default;
    };
    class ErrorEvent : public SocketErrorEventBase {
    public:
        ErrorEvent() = default;
    };

    // Resolves `host` at once (blocking) through the engine's name resolver and opens the
    // socket: the first IPv4 address of the list with an IPv4 socket, else the last address
    // with an IPv6 socket. A failed resolution is logged at error level and leaves no address.
    // Throws engine::IoError when the OS refuses a socket.
    Connection(std::string_view host, int port);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Starts connecting; at most one connect per connection, and none again after a failed one.
    // Without a usable address raises onError with HostNotFound (11001) at once.
    void Connect();
    // Queues `bytes` (one or more whole frames, not to be changed afterwards) and starts a send
    // unless one is in flight. On a socket that is not connected raises onError with
    // NotConnected (10057) at once; the frames stay queued for the next send.
    void Send(std::shared_ptr<std::vector<std::uint8_t>> bytes);
    // Disconnect, then removes every listener of the four events.
    void Dispose();
    // Shuts the socket down, closes and drops it, and raises onDisconnected(true) at once.
    // Does nothing when the socket was already dropped.
    void Disconnect();

    // A socket exists and reports itself connected.
    bool isConnected() const;
    const std::optional<engine::IpAddress>& hostIP() const { return _hostIP; }
    void set_hostIP(std::optional<engine::IpAddress> address) { _hostIP = std::move(address); }
    int port() const { return _port; }
    void set_port(int value) { _port = value; }

    // The four events. A script may replace or clear them; a completion posts to the event set
    // at the time it completes.
    std::shared_ptr<ConnectEvent> onConnected() const;
    void set_onConnected(std::shared_ptr<ConnectEvent> event);
    std::shared_ptr<DisconnectEvent> onDisconnected() const;
    void set_onDisconnected(std::shared_ptr<DisconnectEvent> event);
    std::shared_ptr<PacketEvent> onData() const;
    void set_onData(std::shared_ptr<PacketEvent> event);
    std::shared_ptr<ErrorEvent> onError() const;
    void set_onError(std::shared_ptr<ErrorEvent> event);

    // Post an action that invokes `event` (with `arg`) to the main-thread dispatcher; a missing
    // event posts nothing.
    static void InvokeOnMainThread(std::shared_ptr<ConnectEvent> event);
    template <class E, class T>
    static void InvokeOnMainThread(std::shared_ptr<E> event, T arg);
    // Posts the frames of one receive as one action that raises `event` for each, in order (a
    // listener that throws is logged and the next frame still goes out); then, when `owner`
    // still lives, counts them as run in its backlog and restarts its paused receive loop.
    static void PostPackets(std::shared_ptr<PacketEvent> event,
                            std::vector<std::shared_ptr<Packet>> packets,
                            std::weak_ptr<Connection> owner = {});

    // Frames posted to the main thread and not yet run.
    std::size_t waitingPackets() const { return _backlog.packets(); }

private:
    // The socket, or throws engine::NullReferenceError "Socket not found".
    std::shared_ptr<engine::TcpSocket> CheckSocket() const;
    std::shared_ptr<engine::TcpSocket> socket() const;
    std::shared_ptr<Connection> Self();

    // `fromCompletion`: called by a completion on the I/O thread (errors are posted, a dropped
    // socket ends the loop quietly) rather than by Send on the caller's thread.
    void StartRecieve();
    void StartSend(bool fromCompletion);
    void OnConnect(int error);
    void OnReceive(int error, std::size_t bytes);
    void OnSend(int error);
    void RaiseError(engine::SocketError code, bool post);

    mutable std::mutex _socketLock;  // guards _socket: read by completions, dropped by Disconnect
    std::shared_ptr<engine::TcpSocket> _socket;
    std::mutex _connLock;            // the connect context's lock; guards _isConnecting
    ReceiveContext _recvSocketArgs;  // used only by the receive loop (one receive at a time)
    SendContext _sendSocketArgs;     // guarded by _sendLock
    ReceiveWindow _recvWin{static_cast<int>(ReceiveBacklog::kReceiveBytes)};
    ReceiveBacklog _backlog;
    std::mutex _sendLock;  // the send window's lock; guards _sendWin, _sendSocketArgs, _isSending
    SendWindow _sendWin;
    mutable std::mutex _eventLock;  // guards the four event pointers
    std::shared_ptr<ConnectEvent> _onConnected = std::make_shared<ConnectEvent>();
    std::shared_ptr<DisconnectEvent> _onDisconnected = std::make_shared<DisconnectEvent>();
    std::shared_ptr<PacketEvent> _onData = std::make_shared<PacketEvent>();
    std::shared_ptr<ErrorEvent> _onError = std::make_shared<ErrorEvent>();
    std::optional<engine::IpAddress> _hostIP;
    int _port = 0;
    bool _isConnecting = false;
    bool _isSending = false;
    // Set by Disconnect: completions still to come end without effect.
    std::atomic<bool> _detached{false};
};

template <class E, class T>
void Connection::InvokeOnMainThread(std::shared_ptr<E> event, T arg) {
    if (!event) {
        return;
    }
    engine::Dispatcher::Post(
        [event = std::move(event), arg = std::move(arg)] { event->Invoke(arg); });
}
