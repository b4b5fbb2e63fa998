// A TCP peer on 127.0.0.1 for tests: accepts connections on an ephemeral port, records what
// arrives (and echoes it back in echo mode), and sends, closes or resets on the test's command.
// Every wait is bounded by a limit and reports whether it was met.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace engine::testing {

class LoopbackTcpServer {
public:
    enum class Mode { Collect, Echo };

    explicit LoopbackTcpServer(Mode mode = Mode::Collect);
    // Closes every connection and joins its threads.
    ~LoopbackTcpServer();
    LoopbackTcpServer(const LoopbackTcpServer&) = delete;
    LoopbackTcpServer& operator=(const LoopbackTcpServer&) = delete;

    std::uint16_t port() const { return port_; }

    bool WaitForConnections(std::size_t count,
                            std::chrono::milliseconds limit = std::chrono::seconds(10));
    // Until at least `count` bytes arrived over all connections.
    bool WaitForBytes(std::size_t count,
                      std::chrono::milliseconds limit = std::chrono::seconds(10));
    // Until every accepted connection has been closed by its client.
    bool WaitForClientsClosed(std::chrono::milliseconds limit = std::chrono::seconds(10));

    std::size_t connectionCount() const;
    // All bytes received, in arrival order.
    std::vector<std::uint8_t> received() const;

    // To the most recent connection.
    bool Send(const std::vector<std::uint8_t>& bytes);
    // Ends every connection's stream (the client reads end of stream).
    void CloseConnections();
    // Aborts every connection (the client sees a reset).
    void ResetConnections();
    // Later connection attempts are refused.
    void StopListening();

private:
    struct Connection {
        int fd = -1;
        bool resetRequested = false;
        bool clientClosed = false;
        std::thread reader;
    };
    void AcceptLoop();
    void ReadLoop(Connection* connection);

    Mode mode_;
    int listenFd_ = -1;
    std::uint16_t port_ = 0;
    std::thread acceptor_;
    mutable std::mutex mutex_;  // guards everything below
    std::condition_variable changed_;
    bool stopping_ = false;
    std::vector<std::unique_ptr<Connection>> connections_;
    std::vector<std::uint8_t> received_;
};

}  // namespace engine::testing
