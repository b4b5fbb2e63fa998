// One blocking worker thread per connection; shutdown wakes them through shutdown(2) and each
// worker closes its own descriptor.
#include "platform/net/testing/LoopbackHttpServer.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>

#include "platform/net/testing/LoopbackSocket.h"

namespace engine::testing {
namespace {

constexpr std::size_t kMaxHead = 64 * 1024;
constexpr std::size_t kMaxBody = 16 * 1024 * 1024;

bool SameText(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

// Reads until the head is complete; `data` keeps any body bytes that came with it.
bool ReadHead(int fd, std::string& data, std::size_t& headEnd) {
    char buffer[4096];
    for (;;) {
        std::size_t found = data.find("\r\n\r\n");
        if (found != std::string::npos) {
            headEnd = found + 4;
            return true;
        }
        if (data.size() > kMaxHead) {
            return false;
        }
        ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0) {
            return false;
        }
        data.append(buffer, static_cast<std::size_t>(got));
    }
}

bool ParseHead(std::string_view head, LoopbackHttpRequest& request) {
    std::size_t lineEnd = head.find("\r\n");
    std::string_view line = head.substr(0, lineEnd);
    std::size_t first = line.find(' ');
    std::size_t second = line.rfind(' ');
    if (first == std::string_view::npos || second == first) {
        return false;
    }
    request.method = std::string(line.substr(0, first));
    request.target = std::string(line.substr(first + 1, second - first - 1));
    request.version = std::string(line.substr(second + 1));
    head.remove_prefix(lineEnd + 2);
    while (!head.empty()) {
        lineEnd = head.find("\r\n");
        line = head.substr(0, lineEnd);
        head.remove_prefix(lineEnd == std::string_view::npos ? head.size() : lineEnd + 2);
        std::size_t colon = line.find(':');
        if (line.empty() || colon == std::string_view::npos) {
            continue;
        }
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && value.front() == ' ') {
            value.remove_prefix(1);
        }
        request.headers.emplace_back(std::string(line.substr(0, colon)), std::string(value));
    }
    return true;
}

std::string HeadText(const LoopbackHttpResponse& response) {
    std::string head = "HTTP/1.1 " + std::to_string(response.status) + " " + response.reason +
                       "\r\nContent-Length: " + std::to_string(response.body.size()) +
                       "\r\nConnection: close\r\n";
    for (const auto& [name, value] : response.headers) {
        head += name + ": " + value + "\r\n";
    }
    return head + "\r\n";
}

}  // namespace

std::string LoopbackHttpRequest::Header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (SameText(key, name)) {
            return value;
        }
    }
    return {};
}

LoopbackHttpServer::LoopbackHttpServer() {
    const LoopbackListener listener = ListenOnLoopback("LoopbackHttpServer", 32);
    listenFd_ = listener.fd;
    port_ = listener.port;
    acceptor_ = std::thread([this] { AcceptLoop(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        for (auto& connection : connections_) {
            if (connection->fd >= 0) {
                ::shutdown(connection->fd, SHUT_RDWR);
            }
        }
        changed_.notify_all();
    }
    ::shutdown(listenFd_, SHUT_RDWR);
    acceptor_.join();
    ::close(listenFd_);
    for (auto& connection : connections_) {
        connection->worker.join();
    }
}

std::string LoopbackHttpServer::Url(std::string_view pathAndQuery) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(pathAndQuery);
}

void LoopbackHttpServer::SetResponse(std::string path, LoopbackHttpResponse response) {
    std::lock_guard lock(mutex_);
    responses_[std::move(path)] = std::move(response);
}

void LoopbackHttpServer::Release(std::string_view path) {
    std::lock_guard lock(mutex_);
    auto found = releases_.find(path);
    if (found == releases_.end()) {
        releases_.emplace(std::string(path), 1);
    } else {
        ++found->second;
    }
    changed_.notify_all();
}

std::size_t LoopbackHttpServer::RequestCount(std::string_view path) const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(
        std::count_if(requests_.begin(), requests_.end(), [path](const LoopbackHttpRequest& r) {
            return std::string_view(r.target).substr(0, r.target.find('?')) == path;
        }));
}

std::vector<LoopbackHttpRequest> LoopbackHttpServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

bool LoopbackHttpServer::WaitForRequests(std::size_t count, std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return requests_.size() >= count; });
}

void LoopbackHttpServer::AcceptLoop() {
    for (;;) {
        const int fd = AcceptConnection(listenFd_);
        if (fd < 0) {
            return;
        }
        std::lock_guard lock(mutex_);
        if (stopping_) {
            ::close(fd);
            return;
        }
        auto connection = std::make_unique<Connection>();
        connection->fd = fd;
        Connection* raw = connection.get();
        connection->worker = std::thread([this, raw, fd] {
            Serve(fd);
            std::lock_guard closing(mutex_);
            raw->fd = -1;
            ::close(fd);
        });
        connections_.push_back(std::move(connection));
    }
}

bool LoopbackHttpServer::WaitForRelease(const std::string& path, std::size_t generation) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] {
        auto found = releases_.find(path);
        return stopping_ || (found != releases_.end() && found->second > generation);
    });
    return !stopping_;
}

void LoopbackHttpServer::Serve(int fd) {
    std::string data;
    std::size_t headEnd = 0;
    if (!ReadHead(fd, data, headEnd)) {
        if (data.size() > kMaxHead) {
            SendAll(fd, "HTTP/1.1 413 Payload Too Large\r\nContent-Length: 0\r\n\r\n");
        }
        return;
    }
    LoopbackHttpRequest request;
    if (!ParseHead(std::string_view(data).substr(0, headEnd), request)) {
        return;
    }
    std::size_t bodyLength = 0;
    std::string lengthText = request.Header("Content-Length");
    if (!lengthText.empty()) {
        auto [end, error] =
            std::from_chars(lengthText.data(), lengthText.data() + lengthText.size(), bodyLength);
        if (error != std::errc() || bodyLength > kMaxBody) {
            SendAll(fd, "HTTP/1.1 413 Payload Too Large\r\nContent-Length: 0\r\n\r\n");
            return;
        }
    }
    request.body = data.substr(headEnd);
    char buffer[4096];
    while (request.body.size() < bodyLength) {
        ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0) {
            return;
        }
        request.body.append(buffer, static_cast<std::size_t>(got));
    }
    request.body.resize(std::min(request.body.size(), bodyLength));

    std::string path = request.target.substr(0, request.target.find('?'));
    LoopbackHttpResponse response{404, "Not Found", {}, "not found"};
    std::size_t generation = 0;
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(request);
        auto found = responses_.find(path);
        if (found != responses_.end()) {
            response = found->second;
        }
        auto released = releases_.find(path);
        generation = released == releases_.end() ? 0 : released->second;
        changed_.notify_all();
    }
    if (response.silent) {
        WaitForRelease("\n never \n", 0);
        return;
    }
    std::string head = HeadText(response);
    if (!response.hold) {
        SendAll(fd, head + (request.method == "HEAD" ? std::string() : response.body));
        ::shutdown(fd, SHUT_WR);
        return;
    }
    std::size_t first = std::min(response.heldAfter, response.body.size());
    if (!SendAll(fd, head + response.body.substr(0, first)) || !WaitForRelease(path, generation)) {
        return;
    }
    SendAll(fd, std::string_view(response.body).substr(first));
    ::shutdown(fd, SHUT_WR);
}

}  // namespace engine::testing
