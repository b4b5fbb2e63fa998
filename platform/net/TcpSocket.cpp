// TcpSocket over standalone asio. Every call on the asio socket is made under the socket's own
// mutex, because the main thread (connect, send) and the I/O thread (the next receive or send
// from a completion) both start operations on it; completion handlers run with the mutex
// released. A composed write goes on with its partial writes on the I/O thread without that
// mutex, so Shutdown and Close run there too (posted unless already on it): no step of an
// operation ever sees a closed descriptor, or one the OS has handed out again. The `open` flag
// goes down at once, so operations started after Close fail as if the socket were closed.
// A handler captures the Impl, so the socket object lives while an operation is pending even
// after its owner let go.
#include "platform/net/TcpSocket.h"

#include <asio/connect.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/post.hpp>
#include <asio/write.hpp>
#include <atomic>
#include <mutex>

#include "platform/core/Errors.h"
#include "platform/net/NetIo.h"
#include "platform/net/SocketError.h"

namespace engine {
namespace {

// Inline completions that start the next operation, which completes inline again, would grow
// the stack without bound on a fast stream; past this depth completions go to the I/O thread.
constexpr int kMaxInlineDepth = 8;
thread_local int tInlineDepth = 0;

int CodeOf(const asio::error_code& ec) {
    if (!ec || ec == asio::error::eof) {
        return 0;
    }
    if (ec.category() == asio::system_category()) {
        return SocketErrorFromErrno(ec.value());
    }
    if (ec == asio::error::already_open) {
        return ToCode(SocketError::IsConnected);
    }
    return ec.value();
}

bool WouldBlock(const asio::error_code& ec) {
    return ec == asio::error::would_block || ec == asio::error::try_again;
}

asio::ip::address ToAsio(const IpAddress& address) {
    const auto& bytes = address.bytes();
    if (address.family() == AddressFamily::InterNetwork) {
        return asio::ip::address_v4(
            asio::ip::address_v4::bytes_type{bytes[0], bytes[1], bytes[2], bytes[3]});
    }
    asio::ip::address_v6::bytes_type v6{};
    std::copy(bytes.begin(), bytes.end(), v6.begin());
    return asio::ip::address_v6(v6, address.scopeId());
}

}  // namespace

struct TcpSocket::Impl : std::enable_shared_from_this<TcpSocket::Impl> {
    Impl(std::shared_ptr<NetIo> netIo, AddressFamily addressFamily)
        : io(std::move(netIo)), family(addressFamily), socket(io->context()) {}

    std::shared_ptr<NetIo> io;
    AddressFamily family;
    std::mutex mutex;  // guards every call on `socket`
    asio::ip::tcp::socket socket;
    std::atomic<bool> connected{false};
    std::atomic<bool> everConnected{false};
    std::atomic<bool> open{false};

    // Runs a completion that is known now: inline when the stack allows, else on the I/O thread.
    void Deliver(TransferHandler handler, int error, std::size_t bytes) {
        if (tInlineDepth < kMaxInlineDepth) {
            ++tInlineDepth;
            struct DepthGuard {
                ~DepthGuard() { --tInlineDepth; }
            } guard;
            handler(error, bytes);
            return;
        }
        Post(std::move(handler), error, bytes);
    }

    void Post(TransferHandler handler, int error, std::size_t bytes) {
        asio::post(io->context(), [self = shared_from_this(), handler = std::move(handler), error,
                                   bytes] { handler(error, bytes); });
    }

    void NoteFailure(int error) {
        if (error != 0) {
            connected = false;
        }
    }

    // Runs `action` on the I/O thread under the mutex: now when called there, else posted.
    template <class F>
    void OnIoThread(F action) {
        auto run = [self = shared_from_this(), action = std::move(action)] {
            std::lock_guard lock(self->mutex);
            action(self->socket);
        };
        if (io->OnIoThread()) {
            run();
        } else {
            asio::post(io->context(), std::move(run));
        }
    }
};

TcpSocket::TcpSocket(AddressFamily family) {
    if (family != AddressFamily::InterNetwork && family != AddressFamily::InterNetworkV6) {
        throw ArgumentError("TcpSocket: the address family must be IPv4 or IPv6");
    }
    impl_ = std::make_shared<Impl>(NetIo::Instance(), family);
    asio::error_code ec;
    impl_->socket.open(
        family == AddressFamily::InterNetwork ? asio::ip::tcp::v4() : asio::ip::tcp::v6(), ec);
    if (!ec) {
        impl_->socket.non_blocking(true, ec);
    }
    if (ec) {
        throw IoError("TcpSocket: cannot open a socket: " + ec.message());
    }
    impl_->open = true;
}

TcpSocket::~TcpSocket() {
    Close();
}

AddressFamily TcpSocket::family() const {
    return impl_->family;
}
bool TcpSocket::connected() const {
    return impl_->connected;
}
bool TcpSocket::isOpen() const {
    return impl_->open;
}

void TcpSocket::ConnectAsync(const IpAddress& address, std::uint16_t port, ConnectHandler handler) {
    Impl& impl = *impl_;
    std::unique_lock lock(impl.mutex);
    int early = 0;
    if (!impl.open) {
        early = ToCode(SocketError::OperationAborted);
    } else if (address.family() != impl.family) {
        early = ToCode(SocketError::AddressFamilyNotSupported);
    }
    if (early != 0) {
        lock.unlock();
        impl.Post([handler = std::move(handler)](int error, std::size_t) { handler(error); }, early,
                  0);
        return;
    }
    asio::ip::tcp::endpoint endpoint(ToAsio(address), port);
    impl.socket.async_connect(
        endpoint, [self = impl_, handler = std::move(handler)](const asio::error_code& ec) {
            int error = CodeOf(ec);
            self->connected = error == 0 && self->open;
            if (error == 0) {
                self->everConnected = true;
            }
            handler(error);
        });
}

void TcpSocket::ReceiveAsync(std::span<std::uint8_t> buffer, std::size_t offset, std::size_t count,
                             TransferHandler handler) {
    if (offset > buffer.size() || count > buffer.size() - offset) {
        throw ArgumentError("TcpSocket::ReceiveAsync: offset and count lie outside the buffer");
    }
    Impl& impl = *impl_;
    std::unique_lock lock(impl.mutex);
    if (!impl.open) {
        lock.unlock();
        impl.Post(std::move(handler), ToCode(SocketError::OperationAborted), 0);
        return;
    }
    asio::mutable_buffer target(buffer.data() + offset, count);
    asio::error_code ec;
    std::size_t received = impl.socket.receive(target, 0, ec);
    if (WouldBlock(ec)) {
        impl.socket.async_receive(target, [self = impl_, handler = std::move(handler)](
                                              const asio::error_code& ec, std::size_t bytes) {
            int error = CodeOf(ec);
            self->NoteFailure(error);
            handler(error, bytes);
        });
        return;
    }
    lock.unlock();
    int error = CodeOf(ec);
    impl.NoteFailure(error);
    impl.Deliver(std::move(handler), error, error == 0 ? received : 0);
}

void TcpSocket::SendAsync(std::vector<std::span<const std::uint8_t>> buffers,
                          TransferHandler handler) {
    Impl& impl = *impl_;
    std::vector<asio::const_buffer> pieces;
    pieces.reserve(buffers.size());
    std::size_t total = 0;
    for (const auto& buffer : buffers) {
        if (!buffer.empty()) {
            pieces.emplace_back(buffer.data(), buffer.size());
            total += buffer.size();
        }
    }
    std::unique_lock lock(impl.mutex);
    if (!impl.open) {
        lock.unlock();
        impl.Post(std::move(handler), ToCode(SocketError::OperationAborted), 0);
        return;
    }
    if (!impl.everConnected) {
        // Linux reports EPIPE for a socket that never connected; the engine says NotConnected.
        lock.unlock();
        impl.Deliver(std::move(handler), ToCode(SocketError::NotConnected), 0);
        return;
    }
    std::size_t sent = 0;
    asio::error_code ec;
    if (total > 0) {
        sent = impl.socket.send(pieces, 0, ec);
    }
    if (!ec && sent == total) {
        lock.unlock();
        impl.Deliver(std::move(handler), 0, total);
        return;
    }
    if (ec && !WouldBlock(ec)) {
        lock.unlock();
        int error = CodeOf(ec);
        impl.NoteFailure(error);
        impl.Deliver(std::move(handler), error, 0);
        return;
    }
    // Drop what the first write took, then let asio write the rest.
    std::vector<asio::const_buffer> rest;
    std::size_t skip = ec ? 0 : sent;
    for (const auto& piece : pieces) {
        if (skip >= piece.size()) {
            skip -= piece.size();
            continue;
        }
        rest.push_back(piece + skip);
        skip = 0;
    }
    std::size_t already = ec ? 0 : sent;
    asio::async_write(impl.socket, rest,
                      [self = impl_, handler = std::move(handler), already](
                          const asio::error_code& ec, std::size_t bytes) {
                          int error = CodeOf(ec);
                          self->NoteFailure(error);
                          handler(error, already + bytes);
                      });
}

void TcpSocket::Shutdown() {
    impl_->connected = false;
    impl_->OnIoThread([](asio::ip::tcp::socket& socket) {
        asio::error_code ignored;
        socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    });
}

void TcpSocket::Close() {
    {
        // Under the mutex, so that an operation being started sees either an open socket
        // (and its close comes after it on the I/O thread) or the flag down.
        std::lock_guard lock(impl_->mutex);
        impl_->connected = false;
        if (!impl_->open.exchange(false)) {
            return;
        }
    }
    impl_->OnIoThread([](asio::ip::tcp::socket& socket) {
        asio::error_code ignored;
        socket.close(ignored);
    });
}

}  // namespace engine
