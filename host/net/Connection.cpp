// The connection's connect, receive and send loops. Locks: _connLock guards the connecting flag,
// _sendLock the sending flag, the appending of frames and the swap of the send lists (so a frame
// appended during a swap lands in exactly one list and leaves once), _socketLock the socket
// pointer, _eventLock the event pointers. No lock is held while a socket call or a listener runs.
#include "host/net/Connection.h"

#include <span>
#include <string>
#include <utility>

#include "host/net/ProtocolTexts.h"
#include "platform/core/Errors.h"
#include "platform/core/Log.h"
#include "platform/net/NameResolver.h"
#include "platform/net/SocketError.h"

namespace {

using engine::AddressFamily;
using engine::MainThreadRef;
using engine::SocketError;

// Connect treats an address of any other family like a missing one.
bool IsIpFamily(AddressFamily family) {
    return family == AddressFamily::InterNetwork || family == AddressFamily::InterNetworkV6;
}

void LogCompletionError(std::string_view where, int error) {
    engine::Log::Warning(protocol_texts::LocalTimeText() + std::string(where) +
                         engine::SocketErrorText(error));
}

}  // namespace

// For the list v6 a, v4 b, v6 c the loop stops at b with an IPv4 socket; for a, c it ends on c
// with an IPv6 one.
Connection::Connection(std::string_view host, int port) {
    AddressFamily family = AddressFamily::InterNetworkV6;
    const engine::ResolveResult resolved = engine::NameResolver::Resolve(host);
    if (!resolved.ok()) {
        engine::Log::Error(resolved.error);
    } else {
        // Every address in turn, up to the first IPv4 one; without one the last address stays.
        for (const engine::IpAddress& address : resolved.addresses) {
            _hostIP = address;
            if (address.family() == AddressFamily::InterNetwork) {
                family = AddressFamily::InterNetwork;
                break;
            }
        }
    }
    // Made even after a failed resolution, so that Connect finds a socket and reports HostNotFound
    // instead of throwing for a missing one.
    _socket = std::make_shared<engine::TcpSocket>(family);
    // The two contexts are set up once and reused by every later receive and send.
    _recvWin.initBuffer(_recvSocketArgs);
    _sendWin.initBuffer(_sendSocketArgs);
    _port = port;
}

// Closes without raising any event, unlike Disconnect. _socket is read without its lock because no
// owner is left who could be using the connection.
Connection::~Connection() {
    _detached = true;
    if (_socket) {
        _socket->Close();
    }
}

// Returns a copy of the pointer, so the caller can use the socket without the lock and it stays
// alive if Disconnect drops it meanwhile.
std::shared_ptr<engine::TcpSocket> Connection::socket() const {
    std::lock_guard lock(_socketLock);
    return _socket;
}

// For calls made by the scripts: after Disconnect, Connect and Send throw here, while completions
// use socket() and end quietly.
std::shared_ptr<engine::TcpSocket> Connection::CheckSocket() const {
    auto current = socket();
    if (!current) {
        throw engine::NullReferenceError(std::string(protocol_texts::kSocketNotFound));
    }
    return current;
}

std::shared_ptr<Connection> Connection::Self() {
    auto self = weak_from_this().lock();
    if (!self) {
        throw engine::InvalidOperationError(
            "Connection: a connection must be owned by a std::shared_ptr to connect or send");
    }
    return self;
}

bool Connection::isConnected() const {
    auto current = socket();
    return current && current->connected();
}

// All checks that can throw or give up come before _isConnecting is set, so a rejected call does
// not block a later one, for instance after set_hostIP or set_port.
void Connection::Connect() {
    const auto current = CheckSocket();
    if (!_hostIP || !IsIpFamily(_hostIP->family())) {
        RaiseError(SocketError::HostNotFound, false);
        return;
    }
    // Keeps the cast to 16 bits below exact: 65536 would otherwise become port 0.
    if (_port < 0 || _port > 65535) {
        throw engine::ArgumentError(std::string(protocol_texts::kPortOutOfRange) +
                                    std::to_string(_port));
    }
    auto self = Self();
    {
        // Test and set under one lock, so of two overlapping calls just one goes on; the other
        // returns silently.
        std::lock_guard lock(_connLock);
        if (_isConnecting) {
            return;
        }
        _isConnecting = true;
    }
    // Called with _connLock released: the completion may run inline, and OnConnect takes that lock
    // again, which a std::mutex does not allow on the same thread.
    current->ConnectAsync(*_hostIP, static_cast<std::uint16_t>(_port),
                          [self = MainThreadRef(std::move(self))](int error) {
                              self->OnConnect(error);
                          });
}

void Connection::OnConnect(int error) {
    if (_detached) {
        return;
    }
    if (error != 0) {
        // _isConnecting stays set: this connection never connects again.
        LogCompletionError(protocol_texts::kOnConnectError, error);
        InvokeOnMainThread(onError(), static_cast<SocketError>(error));
        return;
    }
    {
        std::lock_guard lock(_connLock);
        _isConnecting = false;
    }
    StartRecieve();
    InvokeOnMainThread(onConnected());
}

// Started by OnConnect, continued by OnReceive and restarted by PostPackets. The receive context
// has no lock, so a second receive must never be started while one is pending.
void Connection::StartRecieve() {
    // Runs inside completions, or on the main thread when the backlog restarts the paused loop:
    // a socket dropped by Disconnect ends the loop quietly.
    const auto current = socket();
    if (!current) {
        return;
    }
    ReceiveContext& context = _recvSocketArgs;
    // shared_from_this is enough here, without the check in Self: the callers already hold the
    // connection through a shared_ptr.
    current->ReceiveAsync(std::span<std::uint8_t>(*context.buffer), context.offset, context.count,
                          [self = MainThreadRef(shared_from_this())](int error, std::size_t bytes) {
                              self->OnReceive(error, bytes);
                          });
}

void Connection::OnReceive(int error, std::size_t bytes) {
    if (_detached) {
        return;
    }
    if (error != 0) {
        LogCompletionError(protocol_texts::kOnReceiveError, error);
        InvokeOnMainThread(onError(), static_cast<SocketError>(error));
        return;
    }
    // Zero bytes without an error is the end of the stream. Listeners get false for this case and
    // true for our own Disconnect.
    if (bytes == 0) {
        // The socket stays open until the scripts dispose the connection.
        engine::Log::Info(protocol_texts::LocalTimeText() +
                          std::string(protocol_texts::kClosedByServer));
        InvokeOnMainThread(onDisconnected(), false);
        return;
    }
    // ParsePackets receives only the context, so the byte count has to be stored there first.
    _recvSocketArgs.bytesTransferred = bytes;
    _backlog.Received(bytes);
    auto packets = _recvWin.ParsePackets(_recvSocketArgs);
    if (!packets.empty()) {
        // Counted before posting: the main thread could otherwise report the frames as run before
        // they were added. The size must also be read before packets is moved away.
        _backlog.Posted(packets.size());
        PostPackets(onData(), std::move(packets), weak_from_this());
    }
    // Checked after the posting above, so whole frames cut ahead of the bad one still reach the
    // listeners, before the error does.
    if (const auto* bad = std::get_if<FrameLengthError>(&_recvSocketArgs.userToken)) {
        // The stream is out of step: reported as a dropped link, and receiving stops.
        engine::Log::Warning(
            protocol_texts::LocalTimeText() + std::string(protocol_texts::kOnReceiveError) +
            std::string(protocol_texts::kBadFrameLength) + std::to_string(bad->length));
        InvokeOnMainThread(onError(), SocketError::ConnectionReset);
        return;
    }
    // When this says pause, no receive is pending; the loop goes on only when PostPackets sees Ran
    // return true.
    if (_backlog.ContinueOrPause()) {
        StartRecieve();
    }
}

// The action holds the event and the packets but only a weak reference to the connection, so
// queued frames are still delivered after the connection is gone and do not prolong its life.
void Connection::PostPackets(std::shared_ptr<PacketEvent> event,
                             std::vector<std::shared_ptr<Packet>> packets,
                             std::weak_ptr<Connection> owner) {
    engine::Dispatcher::Post([event = std::move(event), packets = std::move(packets),
                              owner = std::move(owner)] {
        // Counted before the listeners run: one of them may change a payload array.
        std::size_t bytes = 0;
        // A frame with 100 payload bytes counts as the header size plus 100, one without a payload
        // array as the header alone.
        for (const auto& packet : packets) {
            bytes += ReceiveWindow::PROTOCOL_HEADER_SIZE +
                     (packet->data() ? packet->data()->size() : 0);
        }
        // Without an event the frames are dropped but still counted as run below; otherwise a
        // paused loop would have nothing to restart it.
        if (event) {
            for (const auto& packet : packets) {
                engine::Dispatcher::RunLogged([&] { event->Invoke(packet); });
            }
        }
        if (const auto self = owner.lock()) {
            if (self->_backlog.Ran(packets.size(), bytes)) {
                self->StartRecieve();
            }
        }
    });
}

// The frames are queued before the connection state is looked at. The lock ends before StartSend,
// which takes it again.
void Connection::Send(std::shared_ptr<std::vector<std::uint8_t>> bytes) {
    if (!bytes) {
        throw engine::ArgumentError(std::string(protocol_texts::kSendNullBytes));
    }
    {
        std::lock_guard lock(_sendLock);
        _sendWin.addToBuffer(std::move(bytes));
    }
    StartSend(false);
}

// If Send(A) starts a send and B and C are queued while it is in flight, their calls return at the
// _isSending check; OnSend then comes back here and sends B and C together.
void Connection::StartSend(bool fromCompletion) {
    std::shared_ptr<engine::TcpSocket> current;
    if (fromCompletion) {
        current = socket();
        if (!current) {
            return;
        }
    } else {
        current = CheckSocket();
    }
    if (!current->connected()) {
        engine::Log::Warning(protocol_texts::kSocketNotConnected);
        // On a completion the error is posted; on the caller's thread it is raised before Send
        // returns.
        RaiseError(SocketError::NotConnected, fromCompletion);
        return;
    }
    // Taken before _isSending is set: a throw after that would leave the flag set and block every
    // later send.
    auto self = Self();
    std::vector<std::span<const std::uint8_t>> pieces;
    {
        std::lock_guard lock(_sendLock);
        if (!_sendWin.hasDataToSend() || _isSending) {
            return;
        }
        _isSending = true;
        _sendWin.swapBuffer(_sendSocketArgs);
        // The handed-over list stays untouched until this send completes: the next swap needs
        // _isSending cleared, which only OnSend does.
        pieces.reserve(_sendSocketArgs.bufferList->size());
        // The spans point into the queued arrays without copying, which is why a caller must not
        // change the bytes after Send.
        for (const SendSegment& segment : *_sendSocketArgs.bufferList) {
            pieces.emplace_back(segment->data(), segment->size());
        }
    }
    // Outside _sendLock, because a completion that runs inline enters OnSend, which locks it.
    current->SendAsync(std::move(pieces), [self = MainThreadRef(std::move(self))](
                                              int error, std::size_t) { self->OnSend(error); });
}

void Connection::OnSend(int error) {
    if (_detached) {
        return;
    }
    if (error != 0) {
        // _isSending stays set: nothing more is sent on this connection.
        LogCompletionError(protocol_texts::kOnSendError, error);
        InvokeOnMainThread(onError(), static_cast<SocketError>(error));
        return;
    }
    {
        // The flag must be cleared before StartSend(true), which would otherwise return at once
        // and leave the frames queued meanwhile unsent.
        std::lock_guard lock(_sendLock);
        _isSending = false;
    }
    StartSend(true);
}

// The direct path runs the listeners inside the caller's own call; onError() has released
// _eventLock by then, so a listener may replace the event.
void Connection::RaiseError(SocketError code, bool post) {
    if (post) {
        InvokeOnMainThread(onError(), code);
    } else if (const auto event = onError()) {
        event->Invoke(code);
    }
}

// _detached is set before the close, so completions cancelled by it stop at their first check and
// raise no error.
void Connection::Disconnect() {
    std::shared_ptr<engine::TcpSocket> dropped;
    _detached = true;
    {
        std::lock_guard lock(_socketLock);
        // The exchange lets one call alone take the socket, so onDisconnected(true) is raised once
        // even if Disconnect is called again, also from a listener.
        dropped = std::exchange(_socket, nullptr);
    }
    if (!dropped) {
        return;
    }
    dropped->Shutdown();
    dropped->Close();
    if (const auto event = onDisconnected()) {
        event->Invoke(true);
    }
}

void Connection::Dispose() {
    // The listeners go even when one of them throws from onDisconnected(true).
    struct RemoveListeners {
        Connection& connection;
        // Runs when Dispose leaves, after onDisconnected(true) has reached its listeners. The
        // events are fetched again here, so one that a listener put in place during Disconnect is
        // cleared too.
        ~RemoveListeners() {
            if (auto event = connection.onConnected())
                event->RemoveAllListeners();
            if (auto event = connection.onDisconnected())
                event->RemoveAllListeners();
            if (auto event = connection.onData())
                event->RemoveAllListeners();
            if (auto event = connection.onError())
                event->RemoveAllListeners();
        }
    } removeListeners{*this};
    Disconnect();
}

void Connection::InvokeOnMainThread(std::shared_ptr<ConnectEvent> event) {
    if (!event) {
        return;
    }
    // The action keeps this event alive, so it is the one invoked even if a script replaces it
    // before the action runs.
    engine::Dispatcher::Post([event = std::move(event)] { event->Invoke(); });
}

// The getters copy the pointer under the lock and may return null after a script cleared the
// event, so callers check before use.
std::shared_ptr<Connection::ConnectEvent> Connection::onConnected() const {
    std::lock_guard lock(_eventLock);
    return _onConnected;
}
void Connection::set_onConnected(std::shared_ptr<ConnectEvent> event) {
    std::lock_guard lock(_eventLock);
    _onConnected = std::move(event);
}
std::shared_ptr<Connection::DisconnectEvent> Connection::onDisconnected() const {
    std::lock_guard lock(_eventLock);
    return _onDisconnected;
}
void Connection::set_onDisconnected(std::shared_ptr<DisconnectEvent> event) {
    std::lock_guard lock(_eventLock);
    _onDisconnected = std::move(event);
}
// OnReceive reads this once per batch, so all frames of one receive go to the same event even if
// it is replaced in between.
std::shared_ptr<Connection::PacketEvent> Connection::onData() const {
    std::lock_guard lock(_eventLock);
    return _onData;
}
void Connection::set_onData(std::shared_ptr<PacketEvent> event) {
    std::lock_guard lock(_eventLock);
    _onData = std::move(event);
}
std::shared_ptr<Connection::ErrorEvent> Connection::onError() const {
    std::lock_guard lock(_eventLock);
    return _onError;
}
void Connection::set_onError(std::shared_ptr<ErrorEvent> event) {
    std::lock_guard lock(_eventLock);
    _onError = std::move(event);
}
