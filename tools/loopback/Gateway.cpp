// The gateway's connections live on its I/O thread: each is a session object held by its
// pending operations; the log, the mode list and the sink are shared with other threads under
// one mutex. Stop closes everything on the I/O thread and lets the aborted operations drain,
// which no handler can prolong since each checks that its session is still open.
#include "tools/loopback/Gateway.h"

#include <asio/io_context.hpp>
#include <asio/post.hpp>
#include <asio/steady_timer.hpp>
#include <asio/write.hpp>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "host/net/P10Codec.h"
#include "host/net/PackStream.h"
#include "host/net/ReceiveWindow.h"
#include "tools/loopback/ServerSupport.h"
#include "tools/loopback/ZlibStream.h"

namespace loopback {

namespace {

using asio::ip::tcp;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint16_t kRequestCommand = 10800;
constexpr std::uint16_t kReplyCommand = 10801;
// The frame's 16-bit length field counts the payload plus 5, and 65,530 + 5 = 65,535 is the
// largest value it can hold.
constexpr std::size_t kMaxPayload = 65'530;
constexpr int kReceiveBytes = 1024;
constexpr std::size_t kHeader = ReceiveWindow::PROTOCOL_HEADER_SIZE;

// The one place a frame is laid out: length (payload + 5), flag, command, index, payload.
Bytes Frame(std::uint8_t flag, std::uint16_t cmd, std::uint16_t idx, const Bytes& payload) {
    PackStream stream(static_cast<int>(payload.size() + kHeader));
    // The length leaves out its own two bytes but counts flag (1), command (2) and index (2), so a
    // 10-byte payload is announced as 15.
    stream.WriteUint16(static_cast<std::uint32_t>(payload.size() + 5));
    stream.WriteUint8(flag);
    stream.WriteUint16(cmd);
    stream.WriteUint16(idx);
    if (!payload.empty()) {
        stream.Write(std::span<const std::uint8_t>(payload), 0, static_cast<int>(payload.size()));
    }
    return *stream.ToArray();
}

void CheckPayload(const std::string& what, std::size_t size) {
    if (size > kMaxPayload) {
        throw std::invalid_argument("gateway: " + what + " of " + std::to_string(size) +
                                    " bytes exceeds the 65530 bytes a frame holds");
    }
}

}  // namespace

struct Session;

// State is split by thread: the acceptor, the sessions and the stopping flag belong to the I/O
// thread while it runs, and the members below the mutex may be touched from others under it.
// Sessions keep a plain reference to this object, so it has to outlive the I/O thread, which Stop
// ensures by joining.
struct Gateway::Impl {
    GatewayOptions options;
    asio::ip::address_v4 address;
    std::string addressText;
    const std::chrono::steady_clock::time_point created = std::chrono::steady_clock::now();

    std::mutex control;  // serialises Start and Stop
    std::atomic<bool> isRunning{false};
    std::atomic<std::uint16_t> port{0};
    std::unique_ptr<asio::io_context> io;
    std::unique_ptr<tcp::acceptor> acceptor;
    std::thread thread;
    // I/O thread only.
    std::vector<std::weak_ptr<Session>> sessions;
    // Set by CloseAll so that the accept handler does not arm another accept; Start clears it
    // before the new thread exists.
    bool stopping = false;

    mutable std::mutex mutex;  // guards everything below
    mutable std::condition_variable changed;
    std::vector<GatewayMode> modes;
    // The bytes are never changed in place. SetReply swaps in new pointers, so an Answer that has
    // already copied the old ones can go on framing without the lock.
    std::shared_ptr<const Bytes> payload;
    std::shared_ptr<const Bytes> compressedPayload;
    // Entries are appended and never removed, not even by Stop, so a session's logIndex stays
    // valid while the vector reallocates. A reference into it would not.
    std::vector<GatewayConnectionLog> entries;
    std::function<void(const GatewayConnectionLog&)> sink;

    void Accept();
    void OnAccepted(tcp::socket socket);
    void CloseAll();
    // Runs the change under the mutex, so the change must not call anything that locks it again,
    // such as Gateway::log.
    template <class F>
    void Update(std::size_t index, F change) {
        std::lock_guard lock(mutex);
        change(entries[index]);
    }
};

// One accepted connection. The handlers of its pending operations hold shared pointers to it,
// while Impl keeps a weak one; once the last handler has finished, the session goes away. It runs
// on the I/O thread, so its own members need no lock.
struct Session : std::enable_shared_from_this<Session> {
    Session(Gateway::Impl& owner, tcp::socket s, std::size_t index, GatewayMode m)
        : gateway(owner), socket(std::move(s)), timer(socket.get_executor()), logIndex(index),
          mode(std::move(m)) {
        window.initBuffer(context);
    }

    void Begin();
    void Read();
    void OnRead(std::size_t count);
    bool Handle(const Packet& packet, Bytes frame);
    void Answer(std::uint16_t idx);
    void Queue(Bytes bytes);
    void WriteNext();
    void ArmBound();
    void Close(const std::string& by, const std::string& note = {});

    Gateway::Impl& gateway;
    tcp::socket socket;
    asio::steady_timer timer;
    std::size_t logIndex;
    GatewayMode mode;
    ReceiveWindow window{kReceiveBytes};
    ReceiveContext context;
    Bytes pending;  // received bytes not yet cut into a whole frame
    std::deque<Bytes> writes;
    // True while an async_write is under way; the front of writes then has to stay in place, as
    // the socket is still sending from it.
    bool writing = false;
    bool closed = false;
};

void Session::Begin() {
    if (mode.kind == GatewayMode::Kind::Close) {
        Close("server");
        return;
    }
    if (mode.kind == GatewayMode::Kind::Dribble) {
        // With Nagle's algorithm off, the single-byte writes of this mode are not held back to be
        // merged into larger segments.
        std::error_code ignored;
        socket.set_option(tcp::no_delay(true), ignored);
    }
    ArmBound();
    Read();
}

// A silent connection's bound runs from its acceptance; any other's from the last byte read.
void Session::ArmBound() {
    // Setting a new expiry cancels the wait already pending, whose handler then gets an error and
    // does nothing. Calling this again therefore restarts the countdown.
    timer.expires_after(gateway.options.bound);
    timer.async_wait([self = shared_from_this()](std::error_code error) {
        if (!error && !self->closed) {
            self->Close("bound");
        }
    });
}

void Session::Read() {
    auto& buffer = window.buffer();
    socket.async_read_some(
        asio::buffer(buffer.data() + context.offset, context.count),
        [self = shared_from_this()](std::error_code error, std::size_t count) {
            if (self->closed) {
                return;
            }
            if (error) {
                // An orderly end of stream leaves the note empty; other read errors put their
                // message there.
                self->Close("client", error == asio::error::eof ? "" : error.message());
                return;
            }
            self->OnRead(count);
        });
}

void Session::OnRead(std::size_t count) {
    // The window hands back parsed packets, but the log wants whole raw frames, so the bytes are
    // also gathered in pending. The copy is made before ParsePackets gets to work on the buffer
    // and the context.
    const auto* received = window.buffer().data() + context.offset;
    pending.insert(pending.end(), received, received + count);
    gateway.Update(logIndex, [count](GatewayConnectionLog& entry) { entry.bytesReceived += count; });
    if (mode.kind != GatewayMode::Kind::Silent) {
        ArmBound();
    }
    context.bytesTransferred = count;
    const auto packets = window.ParsePackets(context);
    for (const auto& packet : packets) {
        // Header plus payload is the frame's length on the wire, so pending is cut exactly where
        // the parser cut. With frames of 12 and 20 bytes and 3 bytes of a third, 35 bytes shrink
        // to 3.
        const std::size_t size = kHeader + packet->data()->size();
        Bytes frame(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(size));
        pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(size));
        // A false result means the session is closed, so neither the remaining packets nor another
        // Read may follow.
        if (!Handle(*packet, std::move(frame))) {
            return;
        }
    }
    // Looked at after the loop, so whole frames that came ahead of the bad length are still logged
    // and answered.
    if (const auto* bad = std::get_if<FrameLengthError>(&context.userToken)) {
        Close("server", "frame length " + std::to_string(bad->length) + " is below 5");
        return;
    }
    Read();
}

// Logs the frame and answers a version request; false once the connection has been closed.
bool Session::Handle(const Packet& packet, Bytes frame) {
    GatewayFrameLog log{packet.cmd(), packet.idx(), packet.isCompressed(), std::move(frame), {}, {}};
    std::string failure;
    if (packet.cmd() == kRequestCommand) {
        std::optional<Bytes> body = *packet.data();
        if (packet.isCompressed()) {
            body = Inflate(*packet.data(), kMaxPayload);
        }
        // This text reaches the failure message when Inflate yields no body, because Decode is
        // then not called.
        std::string error = "not a zlib stream";
        std::optional<p10::cs_10800> request;
        if (body) {
            request = p10::Decode<p10::cs_10800>(*body, &error);
        }
        if (request) {
            log.state = request->state();
            log.platform = request->platform();
        } else {
            failure = "undecodable version request: " + error;
        }
    }
    // Logged before a possible Close, so the offending frame is in the copy that Close gives to
    // the sink. Frames with other commands are logged too, but get no answer.
    gateway.Update(logIndex, [&log](GatewayConnectionLog& entry) {
        entry.frames.push_back(std::move(log));
    });
    if (!failure.empty()) {
        Close("server", failure);
        return false;
    }
    if (packet.cmd() == kRequestCommand && mode.kind != GatewayMode::Kind::Silent) {
        Answer(packet.idx());
    }
    return true;
}

void Session::Answer(std::uint16_t idx) {
    std::shared_ptr<const Bytes> payload;
    std::shared_ptr<const Bytes> compressed;
    {
        // Both pointers are copied under one lock and so belong to the same reply, even if
        // SetReply runs at this moment. The request's index goes back unchanged in the answer.
        std::lock_guard lock(gateway.mutex);
        payload = gateway.payload;
        compressed = gateway.compressedPayload;
    }
    const Bytes& reply = *payload;
    switch (mode.kind) {
        case GatewayMode::Kind::Answer:
            Queue(Frame(0, kReplyCommand, idx, reply));
            break;
        case GatewayMode::Kind::Raw:
            Queue(Frame(0, kReplyCommand, idx, mode.bytes));
            break;
        case GatewayMode::Kind::Dribble:
            // Each byte becomes a write of its own, sent after the one before it has completed;
            // the log's write count then equals the frame's length.
            for (std::uint8_t byte : Frame(0, kReplyCommand, idx, reply)) {
                Queue(Bytes{byte});
            }
            break;
        case GatewayMode::Kind::Compressed:
            Queue(Frame(1, kReplyCommand, idx, *compressed));
            break;
        case GatewayMode::Kind::Command:
            // The command field has 16 bits, so the upper bits of a larger number are dropped.
            Queue(Frame(0, static_cast<std::uint16_t>(mode.number), idx, reply));
            break;
        case GatewayMode::Kind::Repeat: {
            // The copies go out as one write, so the client may find several frames in a single
            // read: three copies of a 107-byte frame make one block of 321 bytes.
            const Bytes one = Frame(0, kReplyCommand, idx, reply);
            Bytes all;
            all.reserve(one.size() * mode.number);
            for (std::uint32_t i = 0; i < mode.number; ++i) {
                all.insert(all.end(), one.begin(), one.end());
            }
            Queue(std::move(all));
            break;
        }
        // Neither kind gets here with a request: Begin has closed the one, and Handle does not
        // call Answer for the other.
        case GatewayMode::Kind::Silent:
        case GatewayMode::Kind::Close:
            break;
    }
}

void Session::Queue(Bytes bytes) {
    writes.push_back(std::move(bytes));
    // Asio does not allow overlapping async_write calls on one socket, so a block that arrives
    // during a write waits for its completion handler to send it.
    if (!writing) {
        WriteNext();
    }
}

void Session::WriteNext() {
    writing = true;
    // Needs a non-empty queue. The buffer points into the front element, which is popped on
    // completion; adding to the back of a deque does not move it.
    asio::async_write(socket, asio::buffer(writes.front()),
                      [self = shared_from_this()](std::error_code error, std::size_t count) {
                          if (self->closed) {
                              return;
                          }
                          if (error) {
                              self->Close("client", error.message());
                              return;
                          }
                          self->gateway.Update(self->logIndex,
                                               [count](GatewayConnectionLog& entry) {
                                                   entry.bytesSent += count;
                                                   ++entry.writes;
                                               });
                          self->writes.pop_front();
                          self->writing = false;
                          if (!self->writes.empty()) {
                              self->WriteNext();
                          }
                      });
}

void Session::Close(const std::string& by, const std::string& note) {
    if (closed) {
        return;
    }
    // Set before the timer and socket are cancelled, so the handlers this aborts find the session
    // closed and return. It also makes the first caller's reason the one that is logged.
    closed = true;
    std::error_code ignored;
    timer.cancel();
    socket.shutdown(tcp::socket::shutdown_both, ignored);
    socket.close(ignored);
    GatewayConnectionLog copy;
    std::function<void(const GatewayConnectionLog&)> sink;
    {
        std::lock_guard lock(gateway.mutex);
        auto& entry = gateway.entries[logIndex];
        entry.closedBy = by;
        entry.note = note;
        entry.closedAt = detail::Since(gateway.created);
        copy = entry;
        sink = gateway.sink;
        // Waiters are woken before the sink is called, so WaitForClosed can return while the sink
        // for that connection has yet to run.
        gateway.changed.notify_all();
    }
    // Called without the mutex, so a sink may use Gateway::log or SetReply. It must not call Stop,
    // which would join the very thread the sink runs on.
    if (sink) {
        sink(copy);
    }
}

void Gateway::Impl::Accept() {
    acceptor->async_accept([this](std::error_code error, tcp::socket socket) {
        if (stopping) {
            return;
        }
        if (!error) {
            OnAccepted(std::move(socket));
        }
        // A failed accept is skipped and the next one armed. This pending accept is also what
        // keeps the io_context running while no client is connected.
        Accept();
    });
}

void Gateway::Impl::OnAccepted(tcp::socket socket) {
    // Dropping finished sessions first makes the size compared with kMaxConnections a count of
    // open ones.
    std::erase_if(sessions, [](const std::weak_ptr<Session>& s) {
        auto session = s.lock();
        return !session || session->closed;
    });
    std::error_code ignored;
    GatewayConnectionLog entry;
    entry.peer = detail::Text(socket.remote_endpoint(ignored));
    entry.openedAt = detail::Since(created);
    GatewayMode mode;
    std::size_t index = 0;
    {
        std::lock_guard lock(mutex);
        index = entries.size();
        // Connections take modes in order and the last mode repeats: with two modes, connection 0
        // gets the first, and 1, 2 and later ones the second. The index runs over the whole log,
        // so after SetModes it does not start again at 0. The list is never empty, or size() - 1
        // would wrap.
        mode = modes[std::min(index, modes.size() - 1)];
        entry.number = index;
        entry.mode = mode.Text();
        entries.push_back(std::move(entry));
        changed.notify_all();
    }
    auto session = std::make_shared<Session>(*this, std::move(socket), index, std::move(mode));
    if (sessions.size() >= kMaxConnections) {
        // The refused connection already has its log entry, which Close needs, so it shows up in
        // the log and counts as closed.
        session->Close("server", "too many open connections");
        return;
    }
    sessions.push_back(session);
    session->Begin();
}

// Runs on the I/O thread. Once the acceptor and the sessions are closed no new work is started, so
// run() returns after the aborted handlers have finished.
void Gateway::Impl::CloseAll() {
    stopping = true;
    std::error_code ignored;
    acceptor->close(ignored);
    for (auto& weak : sessions) {
        if (auto session = weak.lock()) {
            session->Close("stop");
        }
    }
    sessions.clear();
}

Gateway::Gateway(GatewayOptions options) : impl_(std::make_shared<Impl>()) {
    impl_->address = detail::LoopbackAddress("gateway", options.address);
    impl_->addressText = impl_->address.to_string();
    if (options.modes.empty()) {
        throw std::invalid_argument("gateway: the mode list is empty");
    }
    if (options.bound <= std::chrono::milliseconds::zero()) {
        throw std::invalid_argument("gateway: the bound must be positive");
    }
    // The reply and the modes are used before options is moved away at the end. An exception from
    // here leaves no Gateway behind.
    SetReply(options.reply);
    for (const auto& mode : options.modes) {
        if (mode.kind == GatewayMode::Kind::Raw) {
            CheckPayload("a raw payload", mode.bytes.size());
        }
    }
    impl_->port = options.port;
    impl_->modes = options.modes;
    impl_->options = std::move(options);
}

Gateway::~Gateway() {
    Stop();
}

void Gateway::Start() {
    std::lock_guard control(impl_->control);
    if (impl_->isRunning) {
        return;
    }
    auto io = std::make_unique<asio::io_context>(1);
    auto acceptor = std::make_unique<tcp::acceptor>(*io);
    // The new objects stay local until listening has succeeded, so a port that cannot be bound
    // leaves the gateway stopped and able to start again.
    detail::Listen(*acceptor, "gateway", impl_->address, impl_->port);
    // Port 0 is replaced by the one the system chose, so a Start after Stop asks for that same
    // port again.
    impl_->port = acceptor->local_endpoint().port();
    impl_->io = std::move(io);
    impl_->acceptor = std::move(acceptor);
    impl_->stopping = false;
    // The first accept has to be pending before the thread starts, since run() returns at once
    // when it finds no work.
    impl_->Accept();
    impl_->thread = std::thread([io = impl_->io.get()] { io->run(); });
    impl_->isRunning = true;
}

void Gateway::Stop() {
    std::lock_guard control(impl_->control);
    if (!impl_->isRunning) {
        return;
    }
    // Sockets and sessions belong to the I/O thread, so the closing is posted there. The join
    // waits for the last handlers; after it the acceptor goes before the io_context it was built
    // on.
    asio::post(*impl_->io, [impl = impl_.get()] { impl->CloseAll(); });
    impl_->thread.join();
    impl_->acceptor.reset();
    impl_->io.reset();
    impl_->isRunning = false;
}

bool Gateway::running() const {
    return impl_->isRunning;
}

std::uint16_t Gateway::port() const {
    return impl_->port;
}

const std::string& Gateway::address() const {
    return impl_->addressText;
}

std::string Gateway::endpoint() const {
    return impl_->addressText + ":" + std::to_string(impl_->port);
}

std::vector<std::uint8_t> Gateway::replyPayload() const {
    std::lock_guard lock(impl_->mutex);
    return *impl_->payload;
}

void Gateway::SetReply(const p10::sc_10801& reply) {
    auto payload = std::make_shared<const Bytes>(p10::Encode(reply));
    CheckPayload("the reply", payload->size());
    // Encoding, compressing and checking happen outside the lock, and a failure leaves the old
    // reply in force. The compressed form needs its own check because deflate can make
    // incompressible data slightly longer.
    auto compressed = std::make_shared<const Bytes>(Deflate(*payload));
    CheckPayload("the compressed reply", compressed->size());
    std::lock_guard lock(impl_->mutex);
    impl_->payload = std::move(payload);
    impl_->compressedPayload = std::move(compressed);
}

void Gateway::SetModes(std::vector<GatewayMode> modes) {
    if (modes.empty()) {
        throw std::invalid_argument("gateway: the mode list is empty");
    }
    for (const auto& mode : modes) {
        if (mode.kind == GatewayMode::Kind::Raw) {
            CheckPayload("a raw payload", mode.bytes.size());
        }
    }
    // Open sessions hold their own copy of a mode, so the new list counts from the next accepted
    // connection.
    std::lock_guard lock(impl_->mutex);
    impl_->modes = std::move(modes);
}

std::vector<GatewayConnectionLog> Gateway::log() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->entries;
}

bool Gateway::WaitForClosed(std::size_t count, std::chrono::milliseconds limit) const {
    std::unique_lock lock(impl_->mutex);
    // Counts closed connections over the whole log, not since the call, so pass a running total.
    // Gives false when the limit passes first, and true at once for a count of 0.
    return impl_->changed.wait_for(lock, limit, [&] {
        std::size_t closed = 0;
        for (const auto& entry : impl_->entries) {
            closed += entry.open() ? 0 : 1;
        }
        return closed >= count;
    });
}

void Gateway::SetLogSink(std::function<void(const GatewayConnectionLog&)> sink) {
    // A Close that has already copied the old sink may still call it after this returns.
    std::lock_guard lock(impl_->mutex);
    impl_->sink = std::move(sink);
}

}  // namespace loopback
