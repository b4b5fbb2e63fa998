// Private to tools/loopback: what the gateway and the CDN hosts share about where they listen
// and how they keep time.
#pragma once

#include <asio/ip/tcp.hpp>
#include <chrono>
#include <cstdint>
#include <string>

namespace loopback::detail {

// The address, which must lie in 127.0.0.0/8; throws std::invalid_argument naming `owner`.
asio::ip::address_v4 LoopbackAddress(const std::string& owner, const std::string& text);

// A listener on address:port with SO_REUSEADDR, so a restart binds the same port again.
// Throws std::runtime_error naming `owner` when it cannot.
void Listen(asio::ip::tcp::acceptor& acceptor, const std::string& owner,
            const asio::ip::address_v4& address, std::uint16_t port);

inline std::chrono::milliseconds Since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
}

inline std::string Text(const asio::ip::tcp::endpoint& endpoint) {
    return endpoint.address().to_string() + ":" + std::to_string(endpoint.port());
}

}  // namespace loopback::detail
