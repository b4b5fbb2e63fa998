// One blocking worker thread per connection; shutdown wakes them through shutdown(2) and each
// worker closes its own descriptor. In TLS mode each connection's bytes go through an OpenSSL
// session over the same descriptor; the connection threads block SIGPIPE, since OpenSSL writes
// with write(2) and a client may hang up mid-answer.
#include "platform/net/testing/LoopbackHttpServer.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <csignal>
#include <stdexcept>

#include "platform/net/HttpRequestHead.h"
#include "platform/net/testing/LoopbackSocket.h"

namespace engine::testing {

// Serves canned HTTP/1.1 answers to tests over loopback, plain or through TLS. AcceptLoop starts a
// worker for each connection, and Serve takes that connection from handshake through head and body
// to the recorded request and its answer. Channel hides from Serve whether the bytes pass through
// TLS. Test threads and workers share the maps and lists under mutex_, and changed_ announces new
// requests, releases, failed handshakes and stopping. Release counts per path let a held answer
// wait for a release made after its request was recorded.
struct LoopbackHttpServer::TlsContext {
    struct Free {
        void operator()(SSL_CTX* context) const { SSL_CTX_free(context); }
    };
    std::unique_ptr<SSL_CTX, Free> context;
};

namespace {

constexpr std::size_t kMaxHead = 64 * 1024;
constexpr std::size_t kMaxBody = 16 * 1024 * 1024;
// SSL_write takes its length as an int, so Write cuts long bodies into pieces that fit.
constexpr std::size_t kTlsWriteChunk = 1 << 20;

struct SslFree {
    void operator()(SSL* ssl) const { SSL_free(ssl); }
};

// One connection's byte stream: the socket itself, or a TLS session over it.
class Channel {
public:
    explicit Channel(int fd) : fd_(fd) {}

    // False when the handshake failed.
    bool Accept(SSL_CTX* context) {
        ssl_.reset(SSL_new(context));
        if (!ssl_ || SSL_set_fd(ssl_.get(), fd_) != 1) {
            return false;
        }
        const bool ok = SSL_accept(ssl_.get()) == 1;
        // SSL_get_error also looks at the thread's error queue, so entries left by the handshake
        // could distort the verdict of a later Read.
        ERR_clear_error();
        return ok;
    }

    // Bytes read, 0 at the end of the stream, negative on an error.
    long Read(char* buffer, std::size_t size) {
        if (!ssl_) {
            return static_cast<long>(::recv(fd_, buffer, size, 0));
        }
        const int got = SSL_read(ssl_.get(), buffer, static_cast<int>(size));
        // Only the peer's TLS close notice counts as a clean end (0); a connection cut without it
        // reads as an error (-1). The callers here stop on both.
        return got > 0 ? got : (SSL_get_error(ssl_.get(), got) == SSL_ERROR_ZERO_RETURN ? 0 : -1);
    }

    bool Write(std::string_view bytes) {
        if (!ssl_) {
            return SendAll(fd_, bytes);
        }
        while (!bytes.empty()) {
            const std::size_t size = std::min(bytes.size(), kTlsWriteChunk);
            // On a blocking socket without partial-write mode, success means the whole piece went
            // out, so the full size can be dropped from the front. A body of 2.5 MiB takes three
            // calls: 1, 1 and 0.5 MiB.
            if (SSL_write(ssl_.get(), bytes.data(), static_cast<int>(size)) <= 0) {
                return false;
            }
            bytes.remove_prefix(size);
        }
        return true;
    }

    // The end of the answer: the TLS close notice, then the socket's write side.
    void EndOfAnswer() {
        if (ssl_) {
            // Comes before the socket shutdown because the close notice is itself written to the
            // socket. One call sends it without waiting for the peer's own notice.
            SSL_shutdown(ssl_.get());
        }
        ::shutdown(fd_, SHUT_WR);
    }

private:
    int fd_;
    std::unique_ptr<SSL, SslFree> ssl_;
};

bool SameText(std::string_view a, std::string_view b) {
    // The four-iterator form compares lengths too, so "Content" does not match "Content-Length".
    // The casts are needed because tolower is undefined for negative char values.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

// Reads until the head is complete; the reader keeps any body bytes that came with it.
HttpHeadReader::State ReadHead(Channel& channel, HttpHeadReader& reader) {
    char buffer[4096];
    while (reader.state() == HttpHeadReader::State::NeedMore) {
        const long got = channel.Read(buffer, sizeof buffer);
        if (got <= 0) {
            // NeedMore as a result means the stream ended or failed inside the head; Serve then
            // drops the connection without an answer.
            return HttpHeadReader::State::NeedMore;
        }
        reader.Feed(std::string_view(buffer, static_cast<std::size_t>(got)));
    }
    return reader.state();
}

LoopbackHttpRequest ToRequest(const HttpRequestHead& head) {
    LoopbackHttpRequest request;
    request.method = head.method;
    request.target = head.target;
    request.version = head.version;
    for (const auto& header : head.headers) {
        request.headers.emplace_back(header.name, header.value);
    }
    return request;
}

std::string HeadText(const LoopbackHttpResponse& response) {
    // Content-Length is the size of the whole body, also when the answer is held: with a 10-byte
    // body and heldAfter 4, the client is told 10 and gets 4 until the release.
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
    // The first match in arrival order wins, ignoring case. An absent header and an empty one both
    // give an empty string.
    for (const auto& [key, value] : headers) {
        if (SameText(key, name)) {
            return value;
        }
    }
    return {};
}

namespace {

void BlockBrokenPipeSignal() {
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    // The mask belongs to the calling thread, so the test's other threads keep theirs. A write to
    // a closed connection then fails with an error instead of ending the process.
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
}

struct ContextFree {
    void operator()(SSL_CTX* context) const { SSL_CTX_free(context); }
};

// Throws when the identity's certificate or key cannot be used.
SSL_CTX* NewServerContext(const TlsIdentity& identity) {
    std::unique_ptr<SSL_CTX, ContextFree> context(SSL_CTX_new(TLS_server_method()));
    // The BIO reads the identity's text in place, so that text has to outlive the parsing below.
    BIO* certText = BIO_new_mem_buf(identity.certificatePem.data(),
                                    static_cast<int>(identity.certificatePem.size()));
    BIO* keyText =
        BIO_new_mem_buf(identity.keyPem.data(), static_cast<int>(identity.keyPem.size()));
    X509* cert = PEM_read_bio_X509(certText, nullptr, nullptr, nullptr);
    EVP_PKEY* key = PEM_read_bio_PrivateKey(keyText, nullptr, nullptr, nullptr);
    const bool ok = context && cert && key && SSL_CTX_use_certificate(context.get(), cert) == 1 &&
                    SSL_CTX_use_PrivateKey(context.get(), key) == 1 &&
                    SSL_CTX_check_private_key(context.get()) == 1;
    // The context holds its own references to the certificate and key, so these are released on
    // success and failure alike, before the throw.
    X509_free(cert);
    EVP_PKEY_free(key);
    BIO_free(certText);
    BIO_free(keyText);
    if (!ok) {
        throw std::runtime_error("LoopbackHttpServer: unusable TLS identity");
    }
    return context.release();
}

}  // namespace

LoopbackHttpServer::LoopbackHttpServer(std::optional<TlsIdentity> tls) {
    if (tls) {
        tls_ = std::make_unique<TlsContext>();
        // Done before listening: an unusable identity throws while there is no descriptor or
        // thread to clean up.
        tls_->context.reset(NewServerContext(*tls));
    }
    const LoopbackListener listener = ListenOnLoopback("LoopbackHttpServer", 32);
    listenFd_ = listener.fd;
    port_ = listener.port;
    // Last, since AcceptLoop uses listenFd_ right away and its workers use tls_.
    acceptor_ = std::thread([this] { AcceptLoop(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        for (auto& connection : connections_) {
            // A worker sets fd to -1 under this mutex before closing, so shutdown cannot hit a
            // descriptor number that has since been reused.
            if (connection->fd >= 0) {
                ::shutdown(connection->fd, SHUT_RDWR);
            }
        }
        changed_.notify_all();
    }
    ::shutdown(listenFd_, SHUT_RDWR);
    // Once the acceptor has ended, nothing appends to connections_, so the loop below can run
    // without the lock. Holding it there would deadlock, as each worker takes mutex_ to close its
    // descriptor.
    acceptor_.join();
    ::close(listenFd_);
    for (auto& connection : connections_) {
        connection->worker.join();
    }
}

std::string LoopbackHttpServer::Url(std::string_view pathAndQuery) const {
    return Url("127.0.0.1", pathAndQuery);
}

std::string LoopbackHttpServer::Url(std::string_view host, std::string_view pathAndQuery) const {
    return (tls_ ? "https://" : "http://") + std::string(host) + ":" + std::to_string(port_) +
           std::string(pathAndQuery);
}

std::size_t LoopbackHttpServer::failedHandshakes() const {
    std::lock_guard lock(mutex_);
    return failedHandshakes_;
}

void LoopbackHttpServer::SetResponse(std::string path, LoopbackHttpResponse response) {
    std::lock_guard lock(mutex_);
    responses_[std::move(path)] = std::move(response);
}

void LoopbackHttpServer::Release(std::string_view path) {
    std::lock_guard lock(mutex_);
    auto found = releases_.find(path);
    if (found == releases_.end()) {
        // The count only grows and is never consumed, so one call frees every answer to this path
        // held at that moment.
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
            // Without a '?', find gives npos and the whole target is compared. "/a?x=1" counts for
            // "/a".
            return std::string_view(r.target).substr(0, r.target.find('?')) == path;
        }));
}

std::vector<LoopbackHttpRequest> LoopbackHttpServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

bool LoopbackHttpServer::WaitForRequests(std::size_t count, std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    // Counts all requests since the server started, not since this call; false means the limit
    // passed first.
    return changed_.wait_for(lock, limit, [&] { return requests_.size() >= count; });
}

void LoopbackHttpServer::AcceptLoop() {
    for (;;) {
        const int fd = AcceptConnection(listenFd_);
        if (fd < 0) {
            return;
        }
        std::lock_guard lock(mutex_);
        // The destructor may already have walked connections_, so a connection accepted this late
        // would not be woken; it is closed here instead.
        if (stopping_) {
            ::close(fd);
            return;
        }
        auto connection = std::make_unique<Connection>();
        connection->fd = fd;
        // The Connection lives on the heap, so this pointer stays valid when connections_
        // reallocates.
        Connection* raw = connection.get();
        connection->worker = std::thread([this, raw, fd] {
            BlockBrokenPipeSignal();
            // Serve's Channel, with its TLS session, is gone by the time Serve returns, so the
            // descriptor is closed after its last use.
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
        // The count must exceed the one seen when the request was recorded. If the path had been
        // released twice by then, generation is 2 and the wait ends at 3; earlier releases do not
        // count.
        return stopping_ || (found != releases_.end() && found->second > generation);
    });
    return !stopping_;
}

void LoopbackHttpServer::Serve(int fd) {
    Channel channel(fd);
    if (tls_ && !channel.Accept(tls_->context.get())) {
        std::lock_guard lock(mutex_);
        ++failedHandshakes_;
        changed_.notify_all();
        return;
    }
    HttpHeadReader reader(kMaxHead);
    const HttpHeadReader::State state = ReadHead(channel, reader);
    if (state == HttpHeadReader::State::TooLarge) {
        channel.Write("HTTP/1.1 413 Payload Too Large\r\nContent-Length: 0\r\n\r\n");
    }
    if (state != HttpHeadReader::State::Complete) {
        return;
    }
    LoopbackHttpRequest request = ToRequest(reader.head());
    std::size_t bodyLength = 0;
    std::string lengthText = request.Header("Content-Length");
    if (!lengthText.empty()) {
        auto [end, error] =
            std::from_chars(lengthText.data(), lengthText.data() + lengthText.size(), bodyLength);
        if (error != std::errc() || bodyLength > kMaxBody) {
            channel.Write("HTTP/1.1 413 Payload Too Large\r\nContent-Length: 0\r\n\r\n");
            return;
        }
    }
    // The reads that completed the head may have brought body bytes along, so the loop below
    // fetches just the remainder.
    request.body = reader.TakeRest();
    char buffer[4096];
    while (request.body.size() < bodyLength) {
        const long got = channel.Read(buffer, sizeof buffer);
        if (got <= 0) {
            return;
        }
        request.body.append(buffer, static_cast<std::size_t>(got));
    }
    // Drops bytes beyond the declared length: with Content-Length 5, "hello!!" is kept as "hello".
    // Without that header the recorded body is empty.
    request.body.resize(std::min(request.body.size(), bodyLength));

    std::string path = request.target.substr(0, request.target.find('?'));
    LoopbackHttpResponse response{404, "Not Found", {}, "not found"};
    std::size_t generation = 0;
    {
        // Recording the request and reading the release count under one lock means a test that
        // sees the request through WaitForRequests and then calls Release is sure to raise the
        // count above generation.
        std::lock_guard lock(mutex_);
        requests_.push_back(request);
        auto found = responses_.find(path);
        if (found != responses_.end()) {
            // A copy, so the slow writes below run without the lock and a later SetResponse does
            // not alter this answer.
            response = found->second;
        }
        auto released = releases_.find(path);
        generation = released == releases_.end() ? 0 : released->second;
        changed_.notify_all();
    }
    if (response.silent) {
        // The key is not a path a test would release, so the wait lasts until the server stops.
        WaitForRelease("\n never \n", 0);
        return;
    }
    std::string head = HeadText(response);
    if (!response.hold) {
        // Head and body apart: a large body is not copied once more.
        if (channel.Write(head) && request.method != "HEAD") {
            channel.Write(response.body);
        }
        channel.EndOfAnswer();
        return;
    }
    // Clamped, because substr throws when its start lies past the end; a heldAfter beyond the body
    // holds back nothing but the end of the answer.
    std::size_t first = std::min(response.heldAfter, response.body.size());
    if (!channel.Write(head + response.body.substr(0, first)) ||
        !WaitForRelease(path, generation)) {
        return;
    }
    // Reached only after a release; when the server stops first, the client gets a truncated body.
    channel.Write(std::string_view(response.body).substr(first));
    channel.EndOfAnswer();
}

}  // namespace engine::testing
