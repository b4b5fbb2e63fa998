// Thread per connection over blocking sockets; every read waits at most the bound. The state
// (objects, faults, log, held answers) sits under one mutex; a connection thread never holds it
// while it reads or writes the socket.
#include "tools/loopback/StorageServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <thread>

#include "platform/net/HttpRequestHead.h"
#include "platform/storage/SigV4.h"

namespace loopback {
namespace {

// 536,870,912 bytes. Serve compares the announced length with it before any more of the body is
// read.
constexpr std::uint64_t kMaxBody = std::uint64_t{512} << 20;
// 65,536 bytes, the largest step in which bodies are read and sent.
constexpr std::size_t kChunk = 64 * 1024;

// Status 0 is no HTTP status. Verify returns it for a request that passed, and Serve uses it where
// no answer was made.
struct Answer {
    int status = 200;
    std::string code{};  // error <Code>
    std::vector<std::pair<std::string, std::string>> headers{};
    std::string body{};
    bool headOnly = false;  // HEAD: Content-Length of `body`, no body
};

// The phrase is for the status line alone. A status not listed, as an injected one may be, still
// gets a well-formed line.
const char* Reason(int status) {
    switch (status) {
        case 200: return "OK";
        case 204: return "No Content";
        case 400: return "Bad Request";
        case 403: return "Forbidden";
        case 404: return "Not Found";
        case 405: return "Method Not Allowed";
        case 411: return "Length Required";
        case 413: return "Payload Too Large";
        case 500: return "Internal Server Error";
        case 503: return "Service Unavailable";
        default: return "Status";
    }
}

// The code doubles as the message. It is put into the XML unescaped, so it has to be plain text
// like the constants passed here.
Answer Error(int status, std::string code) {
    Answer answer;
    answer.status = status;
    answer.code = code;
    answer.headers.push_back({"Content-Type", "application/xml"});
    answer.body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Error><Code>" + code +
                  "</Code><Message>" + code + "</Message></Error>";
    return answer;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "a%20b" becomes "a b". A '%' without two hex digits after it is kept as it stands, and '+' is
// not turned into a space.
std::string PercentDecode(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = HexValue(text[i + 1]);
            const int low = HexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// send may take only part of the bytes, so the view shrinks until nothing is left. False means
// that the peer is gone or the socket's send timeout passed.
bool SendAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // MSG_NOSIGNAL makes a write to a closed connection return an error instead of raising
        // SIGPIPE, which would end the process by default.
        const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0) {
            if (sent < 0 && errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

}  // namespace

struct StorageServer::Impl {
    explicit Impl(StorageServerOptions o) : options(std::move(o)) {}

    // ---- state, under mutex ----
    StorageServerOptions options;
    mutable std::mutex mutex;
    // One condition for each kind of change: requests begun or ended, answers held, releases and
    // stopping. Waiters recheck their own predicate, so notifiers wake all of them.
    mutable std::condition_variable changed;
    // Keyed by bucket and key, both percent-decoded.
    std::map<std::pair<std::string, std::string>, std::string> objects;
    std::vector<StorageRequestLog> entries;
    std::size_t requests = 0;
    // Counted requests whose answer has not yet reached its last bytes; `peak` is its highest
    // value so far.
    std::size_t inFlight = 0;
    std::size_t peak = 0;
    std::size_t held = 0;
    // A generation number. A held answer waits until it differs from the value noted before its
    // first bytes were sent.
    std::size_t releases = 0;
    // Once set, it replaces the credentials made from the options.
    std::optional<std::pair<int, std::string>> credentialReply;
    bool stopping = false;
    // The open connections. A descriptor is added by AcceptLoop and removed by Forget, so the
    // destructor can shut down those still in use.
    std::vector<int> fds;

    int listenFd = -1;
    std::uint16_t port = 0;
    std::thread acceptor;
    std::vector<std::thread> connections;  // joined at stop

    // Runs on the acceptor thread. Each accepted socket gets its timeouts before its own thread
    // starts to read from it.
    void AcceptLoop() {
        for (;;) {
            const int fd = ::accept(listenFd, nullptr, nullptr);
            if (fd < 0) {
                if (errno == EINTR) continue;
                return;  // closed by Stop
            }
            std::lock_guard lock(mutex);
            // Tested under the mutex that the destructor holds while it sets `stopping`: a
            // connection is either in `fds` by then and gets shut down, or it is refused here.
            if (stopping || fds.size() >= kMaxConnections) {
                ::close(fd);
                if (stopping) return;
                continue;
            }
            timeval limit{};
            // Split into seconds and the rest in microseconds: a bound of 1,500 ms gives 1 and
            // 500,000.
            limit.tv_sec = static_cast<long>(options.bound.count() / 1000);
            limit.tv_usec = static_cast<long>(options.bound.count() % 1000) * 1000;
            ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
            ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
            fds.push_back(fd);
            connections.emplace_back([this, fd] { Serve(fd); });
        }
    }

    // Removing and closing happen under one lock. Otherwise the system could hand the number to a
    // new descriptor while it is still listed, and the destructor would shut down the wrong one.
    void Forget(int fd) {
        std::lock_guard lock(mutex);
        fds.erase(std::remove(fds.begin(), fds.end(), fd), fds.end());
        ::close(fd);
    }

    // Reads up to `size` bytes into `out`, at `rate` bytes per second when set.
    bool ReadBody(int fd, std::string& buffer, std::uint64_t size, std::uint64_t rate,
                  std::uint64_t& received) {
        // The buffer starts with the body bytes that arrived together with the head, at most
        // `size` of them, since Serve cuts off the rest beforehand. Those bytes are not slowed
        // down.
        std::string body = std::move(buffer);
        received = body.size();
        std::vector<char> chunk(kChunk);
        while (body.size() < size) {
            std::size_t want = std::min<std::uint64_t>(chunk.size(), size - body.size());
            if (rate > 0) {
                // Each step lasts 50 ms, a twentieth of a second: a rate of 2,000 reads at most
                // 100 bytes a step. The minimum of 1 keeps a rate below 20 from asking for no
                // bytes at all.
                want = std::min<std::uint64_t>(want, std::max<std::uint64_t>(1, rate / 20));
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            const ssize_t got = ::recv(fd, chunk.data(), want, 0);
            if (got <= 0) {
                if (got < 0 && errno == EINTR) continue;
                // The peer closed, failed or stayed silent for the bound. `received` tells how
                // much had come, and the caller must drop the connection because the body is
                // incomplete.
                return false;
            }
            body.append(chunk.data(), static_cast<std::size_t>(got));
            received = body.size();
        }
        buffer = std::move(body);
        return true;
    }

    // Returns a copy, so clearing the rules later does not change a request already under way. The
    // first matching rule with uses left wins, so the order of the list matters.
    std::optional<CdnFault> TakeFault(const std::string& path) {
        std::lock_guard lock(mutex);
        for (CdnFaultRule& rule : options.faults) {
            // The rule is given its own host, or 0 if it has none, so the host never rules it out
            // on this server. The path is decoded first, while the signature check uses it as
            // sent.
            if (!rule.Matches(rule.host.value_or(0), PercentDecode(path))) {
                continue;
            }
            // A rule with a count is used that many times and then passed over, which lets a later
            // match take effect. One without a count stays in force.
            if (rule.count) {
                if (*rule.count == 0) continue;
                --*rule.count;
            }
            return rule.fault;
        }
        return std::nullopt;
    }

    // Checks the key id, the token, the scope and then the signature, and returns status 0 when
    // all hold. It reads the options without the mutex, which works because only their fault list
    // changes after construction.
    Answer Verify(const engine::HttpRequestHead& head, const std::string& path,
                  const std::string& query, const std::string& body) {
        const auto auth = engine::sigv4::ParseAuthorization(head.Header("Authorization"));
        if (!auth.valid) {
            return Error(403, "AccessDenied");
        }
        if (auth.keyId != options.accessKeyId) {
            return Error(403, "InvalidAccessKeyId");
        }
        if (head.Header("x-amz-security-token") != options.securityToken) {
            return Error(403, "InvalidToken");
        }
        const std::string date = head.Header("x-amz-date");
        // The first eight characters of the date name the day. The scope must be the one built
        // from the request's own date and this server's region.
        if (date.size() < 8 || auth.scope != engine::sigv4::Scope(date, options.region)) {
            return Error(403, "SignatureDoesNotMatch");
        }
        engine::sigv4::CanonicalInput input;
        input.method = head.method;
        // Path and query go in as sent, not decoded, because the client signed that form.
        input.path = path;
        input.query = query;
        input.payloadHash = head.Header("x-amz-content-sha256");
        if (input.payloadHash.empty()) {
            // Signers that send no payload header sign the body's hash.
            input.payloadHash = engine::sigv4::Sha256Hex(body);
        }
        // Walks the list of signed names: "host;x-amz-date" gives "host", then "x-amz-date", and
        // ends when no semicolon is left.
        std::string_view names = auth.signedHeaders;
        bool hasHost = false;
        while (!names.empty()) {
            const std::size_t semi = names.find(';');
            const std::string name(names.substr(0, semi));
            names = semi == std::string_view::npos ? std::string_view{} : names.substr(semi + 1);
            // A name that is listed but not sent cannot have been signed with a value.
            if (!head.HasHeader(name)) {
                return Error(403, "SignatureDoesNotMatch");
            }
            // SigV4 requires the host among the signed headers; a list without it is refused
            // below, even if the signature matches.
            hasHost = hasHost || name == "host";
            input.headers.push_back({name, head.Header(name)});
        }
        // The server signs the same input with its own key and compares the whole header text, so
        // differences in spacing or order are refused too.
        const std::string expected = engine::sigv4::Authorization(
            input, options.accessKeyId, options.accessKeySecret, date, options.region);
        if (!hasHost ||
            expected != std::string(head.Header("Authorization"))) {
            return Error(403, "SignatureDoesNotMatch");
        }
        return Answer{0};
    }

    // Runs only after Verify has passed. The lock covers the lookup and the change together, so
    // two requests for the same object cannot interleave.
    Answer Handle(const engine::HttpRequestHead& head, const std::string& path,
                  const std::string& body) {
        // Searching from 1 skips the leading slash: "/b/x/y" splits into the bucket "b" and the
        // key "x/y". "/b" and "/b/" name no key and get a 400.
        const std::size_t slash = path.find('/', 1);
        if (path.size() < 2 || slash == std::string::npos || slash + 1 >= path.size()) {
            return Error(400, "InvalidRequest");
        }
        // Decoded only after the split, so an encoded slash stays inside its name instead of
        // moving the border.
        const std::string bucket = PercentDecode(path.substr(1, slash - 1));
        const std::string key = PercentDecode(path.substr(slash + 1));
        std::lock_guard lock(mutex);
        auto found = objects.find({bucket, key});
        if (head.method == "PUT") {
            // Replaces an object of the same name.
            objects[{bucket, key}] = body;
            Answer answer;
            answer.headers.push_back(
                {"ETag", "\"" + engine::sigv4::Sha256Hex(body).substr(0, 32) + "\""});
            return answer;
        }
        if (head.method == "DELETE") {
            // Deleting an object that does not exist also answers 204, so a repeated DELETE
            // succeeds.
            if (found != objects.end()) objects.erase(found);
            Answer answer;
            answer.status = 204;
            return answer;
        }
        if (head.method == "GET" || head.method == "HEAD") {
            if (found == objects.end()) {
                Answer answer = Error(404, "NoSuchKey");
                answer.headOnly = head.method == "HEAD";
                return answer;
            }
            Answer answer;
            answer.headers.push_back({"Content-Type", "application/octet-stream"});
            // A copy, so the body can be sent after the lock is gone, even if the object is
            // replaced meanwhile.
            answer.body = found->second;
            answer.headOnly = head.method == "HEAD";
            return answer;
        }
        return Error(405, "MethodNotAllowed");
    }

    Answer Credentials() {
        std::lock_guard lock(mutex);
        if (credentialReply) {
            Answer answer;
            answer.status = credentialReply->first;
            answer.body = credentialReply->second;
            answer.headers.push_back({"Content-Type", "application/json"});
            return answer;
        }
        nlohmann::json reply = {{"AccessKeyId", options.accessKeyId},
                                {"AccessKeySecret", options.accessKeySecret},
                                {"SecurityToken", options.securityToken},
                                {"Expiration", "2099-01-01T00:00:00Z"}};
        Answer answer;
        answer.body = reply.dump();
        answer.headers.push_back({"Content-Type", "application/json"});
        return answer;
    }

    // Blocks an answer until ReleaseHeld, the bound or the stop. `generation` must be read before
    // the first bytes go out: a client may call for the release as soon as it sees them, and that
    // release must count.
    bool WaitRelease(std::size_t generation) {
        std::unique_lock lock(mutex);
        ++held;
        // Wakes WaitForHeld, whose caller may be waiting for this answer to be held.
        changed.notify_all();
        const bool released = changed.wait_for(lock, options.bound, [&] {
            return stopping || releases != generation;
        });
        --held;
        // Stopping ends the wait as well, but the rest of the body must not be sent then. Running
        // into the bound also gives false.
        return released && !stopping;
    }

    // Sends the answer, playing the fault on its body. False: the connection must close.
    // `leaving` runs once, just before the answer's last bytes go out: a client can send its next
    // request as soon as it has read them, and that request must not find this one still counted
    // in flight.
    bool Send(int fd, const Answer& answer, const std::optional<CdnFault>& fault,
              const std::function<void()>& leaving) {
        std::string head = "HTTP/1.1 " + std::to_string(answer.status) + " " +
                           Reason(answer.status) + "\r\n";
        for (const auto& [name, value] : answer.headers) {
            head += name + ": " + value + "\r\n";
        }
        // A 204 carries no body and so states no length. A HEAD answer states the length the body
        // would have had.
        if (answer.status != 204) {
            head += "Content-Length: " + std::to_string(answer.body.size()) + "\r\n";
        }
        head += "\r\n";
        const bool bodyless = answer.headOnly || answer.status == 204 || answer.body.empty();
        // Without a body the head holds the last bytes, so the request has to leave the count
        // before the head is sent.
        if (bodyless) leaving();
        if (!SendAll(fd, head)) return false;
        if (bodyless) return true;
        std::string_view body = answer.body;
        using Kind = CdnFault::Kind;
        if (fault && fault->kind == Kind::Truncate) {
            leaving();
            // The head has already promised the full length. With a body of 100 bytes and a fault
            // number of 40, the client gets 40 and then the end of the connection.
            SendAll(fd, body.substr(0, std::min<std::uint64_t>(fault->number, body.size())));
            return false;
        }
        if (fault && fault->kind == Kind::Hold) {
            std::size_t generation;
            {
                std::lock_guard lock(mutex);
                // Noted before the first part is sent, for the reason given at WaitRelease.
                generation = releases;
            }
            // A number beyond the body's length sends the whole body before the hold, and nothing
            // is left for the loop below.
            const std::size_t first = std::min<std::uint64_t>(fault->number, body.size());
            if (!SendAll(fd, body.substr(0, first)) || !WaitRelease(generation)) return false;
            body.remove_prefix(first);
        }
        const std::uint64_t rate = fault && fault->kind == Kind::Slow ? fault->number : 0;
        while (!body.empty()) {
            std::size_t size = std::min(body.size(), kChunk);
            if (rate > 0) {
                // The same pacing as in ReadBody: a twentieth of the rate every 50 ms, and at
                // least one byte.
                size = std::min<std::uint64_t>(size, std::max<std::uint64_t>(1, rate / 20));
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            // True only for the last piece. A count taken down earlier would hide a request that
            // is still being sent.
            if (size == body.size()) leaving();
            if (!SendAll(fd, body.substr(0, size))) return false;
            body.remove_prefix(size);
        }
        leaving();  // a held body that was sent whole before the hold
        return true;
    }

    // Logs the request as soon as its head is complete, so waiters see it while its body is still
    // coming. Requests for credentials are logged but leave the counters alone.
    std::size_t Begin(const engine::HttpRequestHead& head, bool counted) {
        std::lock_guard lock(mutex);
        StorageRequestLog entry;
        // Entries are never removed, so the number is also the index by which End finds the entry
        // again.
        entry.number = entries.size();
        entry.method = head.method;
        entry.target = head.target;
        if (counted) {
            ++requests;
            ++inFlight;
            peak = std::max(peak, inFlight);
            entry.inFlight = inFlight;
        }
        const std::string length = head.Header("Content-Length");
        std::uint64_t value = 0;
        if (!length.empty() &&
            std::from_chars(length.data(), length.data() + length.size(), value).ec ==
                std::errc()) {
            entry.contentLength = value;
        }
        entries.push_back(entry);
        changed.notify_all();
        return entry.number;
    }

    // Completes the entry that Begin made. `counted` is true only on the ways out where `leaving`
    // has not run; passing true after it would take the request off the count twice.
    void End(std::size_t number, bool counted, const Answer& answer, std::uint64_t received,
             const std::optional<CdnFault>& fault, bool sent) {
        std::lock_guard lock(mutex);
        // Looked up anew by index, because entries added since Begin may have moved the vector's
        // storage.
        StorageRequestLog& entry = entries[number];
        // Status 0 marks an answer that did not go out completely, whatever it would have been.
        entry.status = sent ? answer.status : 0;
        entry.code = answer.code;
        entry.bodyBytes = received;
        entry.fault = fault ? fault->Text() : std::string();
        entry.done = true;
        if (counted) --inFlight;
        changed.notify_all();
    }

    // Runs one connection on its own thread, request after request: read the head, log it, pick a
    // fault, read the body, build the answer and send it. Each way out goes through Forget, which
    // closes the socket, and a logged request is ended first.
    void Serve(int fd) {
        engine::HttpHeadReader reader;
        std::string carry;
        for (;;) {
            // The bytes carried over from the previous request may already hold a complete head;
            // then nothing is read from the socket.
            auto state = reader.Restart(std::move(carry));
            std::vector<char> chunk(8192);
            while (state == engine::HttpHeadReader::State::NeedMore) {
                const ssize_t got = ::recv(fd, chunk.data(), chunk.size(), 0);
                // The end of the stream or the receive timeout. An idle connection closes here
                // without a log entry, as no request had begun.
                if (got <= 0) {
                    if (got < 0 && errno == EINTR) continue;
                    Forget(fd);
                    return;
                }
                state = reader.Feed(std::string_view(chunk.data(), static_cast<std::size_t>(got)));
            }
            if (state != engine::HttpHeadReader::State::Complete) {
                Forget(fd);
                return;
            }
            const engine::HttpRequestHead head = reader.head();
            std::string rest = reader.TakeRest();
            carry.clear();
            const std::size_t mark = head.target.find('?');
            const std::string path = head.target.substr(0, mark);
            const std::string query =
                mark == std::string::npos ? std::string() : head.target.substr(mark + 1);
            // The path is compared as sent. This request needs no signature, since it is how a
            // client gets its keys.
            const bool credential = head.method == "GET" && path == options.credentialPath;
            const std::size_t number = Begin(head, !credential);
            // Taken before the request is checked, so a request refused later still uses up one
            // count of its rule.
            const std::optional<CdnFault> fault = credential ? std::nullopt : TakeFault(path);
            // HTTP/1.1 keeps a connection open unless told otherwise; earlier versions get one
            // answer and a close.
            bool keep = head.Header("Connection") != "close" && head.version == "HTTP/1.1";
            std::uint64_t received = 0;
            Answer answer;
            const std::string length = head.Header("Content-Length");
            std::uint64_t size = 0;
            const bool hasLength =
                !length.empty() &&
                std::from_chars(length.data(), length.data() + length.size(), size).ec ==
                    std::errc();
            if (head.method == "PUT" && !hasLength) {
                answer = Error(411, "MissingContentLength");
                // The refusals here leave the body unread. On a connection kept open, its bytes
                // would be taken for the next request's head.
                keep = false;
            } else if (!head.Header("Transfer-Encoding").empty()) {
                // Only bodies with a stated length are read; chunked ones are refused.
                answer = Error(411, "MissingContentLength");
                keep = false;
            } else if (size > kMaxBody) {
                answer = Error(413, "EntityTooLarge");
                keep = false;
            } else {
                const std::uint64_t rate =
                    fault && fault->kind == CdnFault::Kind::Slow ? fault->number : 0;
                // With 150 bytes after the head and a length of 100, the first 100 are this body
                // and 50 are carried over.
                if (rest.size() > size) {
                    carry = rest.substr(size);  // the next request's first bytes
                    rest.resize(size);
                }
                // A client that sent this header may hold its body back until it is told to go on.
                // If the body is already here, the interim answer is left out.
                if (size > rest.size() && head.Header("Expect") == "100-continue" &&
                    !SendAll(fd, "HTTP/1.1 100 Continue\r\n\r\n")) {
                    // No answer was begun, so End takes the request off the count itself.
                    End(number, !credential, Answer{0}, received, fault, false);
                    Forget(fd);
                    return;
                }
                if (!ReadBody(fd, rest, size, rate, received)) {
                    End(number, !credential, Answer{0}, received, fault, false);
                    Forget(fd);
                    return;
                }
                if (credential) {
                    answer = Credentials();
                } else if (fault && fault->kind == CdnFault::Kind::Status) {
                    answer = Error(static_cast<int>(fault->number), "InjectedFault");
                } else {
                    answer = Verify(head, path, query, rest);
                    if (answer.status == 0) {
                        answer = Handle(head, path, rest);
                    }
                    // Verify's errors know nothing of the method, so a HEAD that was refused is
                    // marked here to be answered without a body.
                    answer.headOnly = answer.headOnly || head.method == "HEAD";
                }
            }
            bool left = credential;  // credential requests are never counted
            // Send may call this more than once, and it is called again below; `left` makes only
            // the first call count.
            const auto leaving = [&] {
                if (!left) {
                    left = true;
                    std::lock_guard lock(mutex);
                    --inFlight;
                }
            };
            const bool sent = Send(fd, answer, fault, leaving);
            leaving();  // a send that failed before its last bytes
            // Not counted, because `leaving` has already lowered the number in flight.
            End(number, false, answer, received, fault, sent);
            if (!sent || !keep) {
                Forget(fd);
                return;
            }
        }
    }
};

// The acceptor thread starts last, when the socket and the port are set. A throw before that runs
// no destructor, so the socket is closed by hand on failure.
StorageServer::StorageServer(StorageServerOptions options)
    : impl_(std::make_unique<Impl>(std::move(options))) {
    in_addr address{};
    if (::inet_pton(AF_INET, impl_->options.address.c_str(), &address) != 1 ||
        (ntohl(address.s_addr) >> 24) != 127) {
        throw std::invalid_argument("storage server: the address must lie in 127.0.0.0/8: " +
                                    impl_->options.address);
    }
    impl_->listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int yes = 1;
    ::setsockopt(impl_->listenFd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in socketAddress{};
    socketAddress.sin_family = AF_INET;
    socketAddress.sin_addr = address;
    socketAddress.sin_port = htons(impl_->options.port);
    if (impl_->listenFd < 0 ||
        ::bind(impl_->listenFd, reinterpret_cast<sockaddr*>(&socketAddress),
               sizeof socketAddress) != 0 ||
        ::listen(impl_->listenFd, 64) != 0) {
        if (impl_->listenFd >= 0) ::close(impl_->listenFd);
        throw std::runtime_error("storage server: cannot listen on " + impl_->options.address +
                                 ":" + std::to_string(impl_->options.port));
    }
    socklen_t size = sizeof socketAddress;
    ::getsockname(impl_->listenFd, reinterpret_cast<sockaddr*>(&socketAddress), &size);
    impl_->port = ntohs(socketAddress.sin_port);
    impl_->acceptor = std::thread([impl = impl_.get()] { impl->AcceptLoop(); });
}

// The order matters. Stopping is set and the open sockets are shut down first, which ends blocked
// reads; then the acceptor is joined, after which no connection can be added; last the connection
// threads are joined.
StorageServer::~StorageServer() {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->stopping = true;
        for (int fd : impl_->fds) {
            ::shutdown(fd, SHUT_RDWR);
        }
    }
    // Wakes held answers, which would otherwise sit out their bound.
    impl_->changed.notify_all();
    ::shutdown(impl_->listenFd, SHUT_RDWR);
    impl_->acceptor.join();
    ::close(impl_->listenFd);
    std::vector<std::thread> connections;
    {
        std::lock_guard lock(impl_->mutex);
        // The threads are moved out so that they are joined without the mutex, which each of them
        // needs in order to finish.
        connections.swap(impl_->connections);
    }
    for (std::thread& connection : connections) {
        connection.join();
    }
}

std::uint16_t StorageServer::port() const {
    return impl_->port;
}

std::string StorageServer::endpoint() const {
    return "http://" + impl_->options.address + ":" + std::to_string(impl_->port);
}

// `query` is appended as it is and must bring its own '?'. Without it the text would become part
// of the path, and the request would not be taken as one for credentials.
std::string StorageServer::credentialUrl(const std::string& query) const {
    return endpoint() + impl_->options.credentialPath + query;
}

// Applies to credential requests answered from now on. The body is sent as JSON without being
// checked, so a broken reply can be played too.
void StorageServer::SetCredentialReply(int status, std::string body) {
    std::lock_guard lock(impl_->mutex);
    impl_->credentialReply = std::make_pair(status, std::move(body));
}

// Added at the end, so earlier rules that match the same path go first.
void StorageServer::AddFault(CdnFaultRule rule) {
    std::lock_guard lock(impl_->mutex);
    impl_->options.faults.push_back(std::move(rule));
}

// Requests that have already taken a fault still play it.
void StorageServer::ClearFaults() {
    std::lock_guard lock(impl_->mutex);
    impl_->options.faults.clear();
}

// Frees all answers held at this moment. One that begins its hold later waits for the next call.
void StorageServer::ReleaseHeld() {
    {
        std::lock_guard lock(impl_->mutex);
        ++impl_->releases;
    }
    impl_->changed.notify_all();
}

std::size_t StorageServer::heldCount() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->held;
}

// Stores directly, without a signature, a log entry or a fault. The names are used undecoded, so
// they must be in plain form to match those from a request.
void StorageServer::PutObject(const std::string& bucket, const std::string& key,
                              std::string bytes) {
    std::lock_guard lock(impl_->mutex);
    impl_->objects[{bucket, key}] = std::move(bytes);
}

std::optional<std::string> StorageServer::Object(const std::string& bucket,
                                                 const std::string& key) const {
    std::lock_guard lock(impl_->mutex);
    auto found = impl_->objects.find({bucket, key});
    if (found == impl_->objects.end()) return std::nullopt;
    return found->second;
}

std::size_t StorageServer::objectCount() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->objects.size();
}

// A copy that may include requests still running; their `done` is false.
std::vector<StorageRequestLog> StorageServer::log() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->entries;
}

// Leaves out requests for credentials, so it can be smaller than the log.
std::size_t StorageServer::requestCount() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->requests;
}

std::size_t StorageServer::peakInFlight() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->peak;
}

// Counts requests whose head has arrived, whether answered or not. Returns at once if there are
// enough, and false if the limit passes first.
bool StorageServer::WaitForRequests(std::size_t count, std::chrono::milliseconds limit) const {
    std::unique_lock lock(impl_->mutex);
    return impl_->changed.wait_for(lock, limit, [&] { return impl_->requests >= count; });
}

// Looks at the answers held right now, not at how many have been held so far.
bool StorageServer::WaitForHeld(std::size_t count, std::chrono::milliseconds limit) const {
    std::unique_lock lock(impl_->mutex);
    return impl_->changed.wait_for(lock, limit, [&] { return impl_->held >= count; });
}

// Counts finished log entries, failed ones and requests for credentials included, so `count` does
// not mean the same as in WaitForRequests.
bool StorageServer::WaitForDone(std::size_t count, std::chrono::milliseconds limit) const {
    std::unique_lock lock(impl_->mutex);
    return impl_->changed.wait_for(lock, limit, [&] {
        return std::count_if(impl_->entries.begin(), impl_->entries.end(),
                             [](const StorageRequestLog& e) { return e.done; }) >=
               static_cast<std::ptrdiff_t>(count);
    });
}

}  // namespace loopback
