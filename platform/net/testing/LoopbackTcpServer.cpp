// Plain POSIX sockets, one blocking reader thread per connection. Threads are woken for
// shutdown with shutdown(2), never by closing a descriptor another thread is using; each reader
// closes its own descriptor.
#include "platform/net/testing/LoopbackTcpServer.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "platform/net/testing/LoopbackSocket.h"

namespace engine::testing {

// The thread starts last, in the body, because AcceptLoop uses listenFd_ at once and also the
// mutex and list, which are declared after acceptor_.
LoopbackTcpServer::LoopbackTcpServer(Mode mode) : mode_(mode) {
    const LoopbackListener listener = ListenOnLoopback("LoopbackTcpServer", 16);
    listenFd_ = listener.fd;
    port_ = listener.port;
    acceptor_ = std::thread([this] { AcceptLoop(); });
}

// Shutdown runs in a fixed order: raise stopping_ and wake the readers, wake and join the
// acceptor, close the listening descriptor, then join the readers. The descriptor is closed only
// after the acceptor has ended, so its number cannot be reused while accept still waits on it.
LoopbackTcpServer::~LoopbackTcpServer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        for (auto& connection : connections_) {
            if (connection->fd >= 0) {
                ::shutdown(connection->fd, SHUT_RDWR);
            }
        }
    }
    StopListening();
    if (acceptor_.joinable()) {
        acceptor_.join();
    }
    ::close(listenFd_);
    // Runs without the lock, because a reader needs mutex_ to finish and joining it under the lock
    // would deadlock. The list can no longer grow once the acceptor is joined.
    for (auto& connection : connections_) {
        if (connection->reader.joinable()) {
            connection->reader.join();
        }
    }
}

void LoopbackTcpServer::AcceptLoop() {
    for (;;) {
        const int fd = AcceptConnection(listenFd_);
        if (fd < 0) {
            return;  // shut down
        }
        std::lock_guard lock(mutex_);
        // A connection accepted after the destructor walked the list would miss its shutdown and
        // leave a reader blocked, so it is closed here instead.
        if (stopping_) {
            ::close(fd);
            return;
        }
        auto connection = std::make_unique<Connection>();
        connection->fd = fd;
        // The reader keeps this raw pointer. It stays valid when the vector grows, because the
        // Connection lives on the heap and entries are not erased before the server is destroyed.
        Connection* raw = connection.get();
        connection->reader = std::thread([this, raw] { ReadLoop(raw); });
        connections_.push_back(std::move(connection));
        changed_.notify_all();
    }
}

void LoopbackTcpServer::ReadLoop(Connection* connection) {
    std::uint8_t buffer[4096];
    for (;;) {
        // Blocks without holding mutex_, so the test can send, wait and query meanwhile.
        ssize_t got = ::recv(connection->fd, buffer, sizeof buffer, 0);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        std::lock_guard lock(mutex_);
        if (got <= 0) {
            // An end brought about by ResetConnections or the destructor does not count as the
            // client closing.
            connection->clientClosed = !connection->resetRequested && !stopping_;
            if (connection->resetRequested) {
                // Linger on with a zero timeout makes close drop the connection with a reset
                // instead of the normal FIN.
                linger hard{1, 0};
                ::setsockopt(connection->fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
            }
            ::close(connection->fd);
            // Set under the lock, so Send, CloseConnections and ResetConnections skip a descriptor
            // number the system may already have given to something else.
            connection->fd = -1;
            changed_.notify_all();
            return;
        }
        received_.insert(received_.end(), buffer, buffer + got);
        if (mode_ == Mode::Echo) {
            ::send(connection->fd, buffer, static_cast<std::size_t>(got), MSG_NOSIGNAL);
        }
        changed_.notify_all();
    }
}

bool LoopbackTcpServer::WaitForConnections(std::size_t count, std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    // Counts connections ever accepted, since ended ones stay in the list.
    return changed_.wait_for(lock, limit, [&] { return connections_.size() >= count; });
}

bool LoopbackTcpServer::WaitForBytes(std::size_t count, std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return received_.size() >= count; });
}

// With no connection accepted yet the loop finds nothing open and this returns true at once, so
// wait for the connection first.
bool LoopbackTcpServer::WaitForClientsClosed(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] {
        for (const auto& connection : connections_) {
            if (!connection->clientClosed) {
                return false;
            }
        }
        return true;
    });
}

std::size_t LoopbackTcpServer::connectionCount() const {
    std::lock_guard lock(mutex_);
    return connections_.size();
}

std::vector<std::uint8_t> LoopbackTcpServer::received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

bool LoopbackTcpServer::Send(const std::vector<std::uint8_t>& bytes) {
    std::lock_guard lock(mutex_);
    // Looks only at the newest connection; if that one has ended, nothing is sent even when an
    // older one is still open.
    if (connections_.empty() || connections_.back()->fd < 0) {
        return false;
    }
    return SendAll(connections_.back()->fd, bytes.data(), bytes.size());
}

void LoopbackTcpServer::CloseConnections() {
    std::lock_guard lock(mutex_);
    for (auto& connection : connections_) {
        if (connection->fd >= 0) {
            ::shutdown(connection->fd, SHUT_RDWR);
        }
    }
}

void LoopbackTcpServer::ResetConnections() {
    std::lock_guard lock(mutex_);
    for (auto& connection : connections_) {
        if (connection->fd >= 0) {
            // The flag is set under the same lock the reader takes after recv, so the reader sees
            // it before it decides how to close.
            connection->resetRequested = true;
            // Wakes the reader without sending anything; it closes with a zero linger (RST).
            ::shutdown(connection->fd, SHUT_RD);
        }
    }
}

void LoopbackTcpServer::StopListening() {
    ::shutdown(listenFd_, SHUT_RDWR);
}

}  // namespace engine::testing
