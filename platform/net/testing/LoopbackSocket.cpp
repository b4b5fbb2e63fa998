/*
 * Opens TCP sockets on the IPv4 loopback address and wraps accept and send for blocking use. Both
 * port-finding functions bind to port 0 and read back the port the kernel chose; one goes on
 * listening, the other gives the socket up. Setup failures throw, while accepting and sending
 * report failure by return value.
 */
#include "platform/net/testing/LoopbackSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <string>

namespace engine::testing {
namespace {

sockaddr_in LoopbackAddress() {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 makes bind pick a free port, so parallel test runs do not collide on a fixed one.
    address.sin_port = 0;
    return address;
}

}  // namespace

LoopbackListener ListenOnLoopback(std::string_view owner, int backlog) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        throw std::runtime_error(std::string(owner) + ": no socket");
    }
    sockaddr_in address = LoopbackAddress();
    socklen_t length = sizeof address;
    // The order matters: getsockname overwrites the requested port 0 in address with the one bind
    // assigned.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, backlog) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        throw std::runtime_error(std::string(owner) + ": cannot listen on 127.0.0.1");
    }
    return LoopbackListener{fd, ntohs(address.sin_port)};
}

int AcceptConnection(int listenFd) {
    for (;;) {
        const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        // A signal can interrupt accept4 without harming the listener, so only EINTR loops again.
        if (fd >= 0 || errno != EINTR) {
            return fd < 0 ? -1 : fd;
        }
    }
}

bool SendAll(int fd, const void* data, std::size_t size) {
    const auto* next = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t wrote = ::send(fd, next, size, MSG_NOSIGNAL);
        if (wrote <= 0) {
            return false;
        }
        // A stream send may take only part of the buffer: of 10 bytes with 4 taken, the next round
        // sends 6 from offset 4.
        next += wrote;
        size -= static_cast<std::size_t>(wrote);
    }
    return true;
}

std::uint16_t ClosedLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        throw std::runtime_error("ClosedLoopbackPort: no socket");
    }
    sockaddr_in address = LoopbackAddress();
    socklen_t length = sizeof address;
    // The socket is bound but never listens.
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                       ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    ::close(fd);
    if (!bound) {
        throw std::runtime_error("ClosedLoopbackPort: cannot bind on 127.0.0.1");
    }
    return ntohs(address.sin_port);
}

}  // namespace engine::testing
