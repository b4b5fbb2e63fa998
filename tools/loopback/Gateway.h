// The loopback login gateway: a TCP server on an address of 127.0.0.0/8 that answers the
// version request with a configured reply, each accepted connection treated by the next mode of
// a list (the last one repeating), every connection logged. It runs on an I/O thread of its own
// and can be stopped and started again on the same port.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/net/p10.pb.h"
#include "tools/loopback/Bounds.h"
#include "tools/loopback/GatewayMode.h"

namespace loopback {

struct GatewayOptions {
    std::string address = "127.0.0.1";  // must lie in 127.0.0.0/8
    std::uint16_t port = 0;             // 0: an ephemeral port, kept across restarts
    std::vector<GatewayMode> modes{GatewayMode{}};
    p10::sc_10801 reply;
    // A silent connection closes this long after it was accepted; any other one after this long
    // without a byte from the client.
    std::chrono::milliseconds bound = kDefaultBound;
};

// One frame received on a connection.
struct GatewayFrameLog {
    std::uint16_t cmd = 0;
    std::uint16_t idx = 0;
    bool compressed = false;
    std::vector<std::uint8_t> bytes;  // the whole frame as received, header included
    // A version request (command 10800) that decoded.
    std::optional<std::uint32_t> state;
    std::optional<std::string> platform;
};

// One accepted connection. Times are counted from the gateway's creation.
struct GatewayConnectionLog {
    std::size_t number = 0;  // accepted connections before this one
    std::string peer;        // "127.0.0.1:54321"
    std::string mode;        // the mode's text
    std::chrono::milliseconds openedAt{0};
    std::chrono::milliseconds closedAt{0};
    std::uint64_t bytesReceived = 0;
    std::uint64_t bytesSent = 0;
    std::uint64_t writes = 0;
    std::vector<GatewayFrameLog> frames;
    // Empty while open; then "client" (end of stream or reset), "server" (the mode, or a bad
    // frame), "bound" (its wait passed) or "stop".
    std::string closedBy;
    std::string note;  // why the server closed, when it did on an error

    bool open() const { return closedBy.empty(); }
};

class Gateway {
public:
    // Throws std::invalid_argument for an address outside 127.0.0.0/8, an empty mode list, or a
    // reply whose encoded payload (or its compressed form, or a raw mode's bytes) exceeds the
    // 65,530 bytes a frame holds.
    explicit Gateway(GatewayOptions options);
    ~Gateway();
    Gateway(const Gateway&) = delete;
    Gateway& operator=(const Gateway&) = delete;

    // Listens (on the port of the first start once there was one) and starts the I/O thread.
    // Throws std::runtime_error when the port cannot be bound. Does nothing when running.
    void Start();
    // Closes the listener and every connection at once and joins the I/O thread.
    void Stop();
    bool running() const;

    std::uint16_t port() const;
    const std::string& address() const;
    // "127.0.0.1:P".
    std::string endpoint() const;
    // The encoded reply payload that answers carry.
    std::vector<std::uint8_t> replyPayload() const;
    // For answers from now on (a reply that names the gateway's own port once it is known).
    // Throws std::invalid_argument as the constructor does for a reply too large.
    void SetReply(const p10::sc_10801& reply);

    // For connections accepted from now on; the count of accepted connections goes on.
    void SetModes(std::vector<GatewayMode> modes);

    // Every connection so far, in the order accepted (a copy; any thread).
    std::vector<GatewayConnectionLog> log() const;
    // Until `count` connections have been accepted and closed, or `limit` has passed.
    bool WaitForClosed(std::size_t count,
                       std::chrono::milliseconds limit = std::chrono::seconds(10)) const;
    // Called on the I/O thread with each connection's entry once it has closed.
    void SetLogSink(std::function<void(const GatewayConnectionLog&)> sink);

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};

}  // namespace loopback
