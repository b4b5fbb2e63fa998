// A small HTTP/1.x server on 127.0.0.1 for tests, plain or over TLS: canned answers by path, a
// count of requests per path, held answers that the test releases, and silent paths that never
// answer. One request per connection (the answer carries "Connection: close"). Request heads
// above 64 KiB and bodies above 16 MiB are refused with 413.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "platform/net/testing/TestCertificates.h"

namespace engine::testing {

struct LoopbackHttpResponse {
    int status = 200;
    std::string reason = "OK";
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // When set, only the head and the first `heldAfter` body bytes go out until Release(path).
    bool hold = false;
    std::size_t heldAfter = 0;
    // Never answers (the connection stays open until the server stops): for time-outs.
    bool silent = false;
};

struct LoopbackHttpRequest {
    std::string method;
    std::string target;  // path and query as sent
    std::string version;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    std::string Header(std::string_view name) const;
};

class LoopbackHttpServer {
public:
    // With an identity the server speaks HTTPS only: a connection whose handshake fails is
    // closed before any request is read (and none is recorded).
    explicit LoopbackHttpServer(std::optional<TlsIdentity> tls = std::nullopt);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    std::uint16_t port() const { return port_; }
    // "http://127.0.0.1:<port>" + pathAndQuery ("https://" in TLS mode).
    std::string Url(std::string_view pathAndQuery) const;
    // The same on another host name (say "localhost"), for host-name checks.
    std::string Url(std::string_view host, std::string_view pathAndQuery) const;
    // Connections whose TLS handshake failed.
    std::size_t failedHandshakes() const;

    // The answer for a path (the target without its query); unknown paths get 404.
    void SetResponse(std::string path, LoopbackHttpResponse response);
    void Release(std::string_view path);

    std::size_t RequestCount(std::string_view path) const;
    std::vector<LoopbackHttpRequest> requests() const;
    bool WaitForRequests(std::size_t count,
                         std::chrono::milliseconds limit = std::chrono::seconds(10));

private:
    struct Connection {
        int fd = -1;
        std::thread worker;
    };
    struct TlsContext;
    void AcceptLoop();
    void Serve(int fd);
    bool WaitForRelease(const std::string& path, std::size_t generation);

    std::unique_ptr<TlsContext> tls_;  // null: plain HTTP
    int listenFd_ = -1;
    std::uint16_t port_ = 0;
    std::thread acceptor_;
    mutable std::mutex mutex_;  // guards everything below
    std::condition_variable changed_;
    bool stopping_ = false;
    std::map<std::string, LoopbackHttpResponse, std::less<>> responses_;
    std::map<std::string, std::size_t, std::less<>> releases_;
    std::vector<LoopbackHttpRequest> requests_;
    std::size_t failedHandshakes_ = 0;
    std::vector<std::unique_ptr<Connection>> connections_;
};

}  // namespace engine::testing
