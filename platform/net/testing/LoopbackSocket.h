// The POSIX socket steps the loopback test peers and the tests' own hand-driven peers share:
// listening on an ephemeral port of 127.0.0.1, accepting, sending a whole buffer, and finding a
// port that nothing listens on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace engine::testing {

struct LoopbackListener {
    int fd = -1;  // owned by the caller, who closes it
    std::uint16_t port = 0;
};

// Throws std::runtime_error naming `owner` when no socket can be made or it cannot listen.
LoopbackListener ListenOnLoopback(std::string_view owner, int backlog);

// The next accepted connection (close-on-exec), retrying interrupted calls; -1 once the
// listener has been shut down or fails.
int AcceptConnection(int listenFd);

// False when the peer is gone before every byte was written; never raises SIGPIPE.
bool SendAll(int fd, const void* data, std::size_t size);
inline bool SendAll(int fd, std::string_view bytes) {
    return SendAll(fd, bytes.data(), bytes.size());
}

// A port on 127.0.0.1 that nothing listens on (bound once, then released).
std::uint16_t ClosedLoopbackPort();

}  // namespace engine::testing
