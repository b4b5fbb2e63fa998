// The CDN's hosts and connections live on its I/O thread. Each connection is a session held by
// its pending operations; it keeps one read outstanding for as long as it is open (so a client
// that goes away is seen at once, also while an answer hangs or is held) and at most one
// request in flight. One timer per session serves the wait of the moment (idle connection,
// hang, hold, slow pacing); a generation count tells its handler whether that wait is still the
// current one. The log, the fault rules, the held count and the sink are shared with other
// threads under one mutex.
#include "tools/loopback/Cdn.h"

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/post.hpp>
#include <asio/steady_timer.hpp>
#include <asio/write.hpp>

#include <array>
#include <atomic>
#include <condition_variable>
#include <fstream>
#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "platform/net/HttpRequestHead.h"
#include "tools/loopback/CdnPath.h"
#include "tools/loopback/ServerSupport.h"

namespace loopback {

namespace {

using asio::ip::tcp;

// Most body bytes read from the file and put into a single write. A larger file goes out in steps,
// so memory per connection stays bounded and faults can act between steps.
constexpr std::size_t kBlock = 64 * 1024;
// The pause after each body chunk of a slow answer. Ten of these make a second, which is why
// SendBody divides the fault's number by 10.
constexpr std::chrono::milliseconds kSlowTick{100};

// A status fault can carry a number that is not listed here, so the default must still give a
// usable phrase: 418 goes out as "HTTP/1.1 418 Fault".
const char* Reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 400:
            return "Bad Request";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 413:
            return "Payload Too Large";
        case 500:
            return "Internal Server Error";
        case 502:
            return "Bad Gateway";
        case 503:
            return "Service Unavailable";
        default:
            return "Fault";
    }
}

// Compares without regard to ASCII case. The four-iterator form of equal makes texts of different
// length unequal instead of reading past the shorter one, and the casts keep negative char values
// out of tolower, where they would be undefined.
bool SameText(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

}  // namespace

struct CdnSession;

// One configured host and its live state. It sits behind a unique_ptr because the atomic port
// makes it impossible to move within a vector.
struct HostState {
    CdnHost config;
    asio::ip::address_v4 address;
    std::string addressText;
    // Atomic because port() and endpoint() read it from other threads without a lock. It starts as
    // the configured port, and Listen overwrites it with the one really bound.
    std::atomic<std::uint16_t> port{0};
    std::shared_ptr<tcp::acceptor> acceptor;  // I/O thread; null while stopped
    std::size_t inFlight = 0;                 // under the CDN's mutex
    std::size_t peak = 0;                     // under the CDN's mutex
};

// The state behind Cdn, split by who may touch it: `control` orders the calls that start and stop
// things, the acceptors and sessions belong to the I/O thread once it runs, and `mutex` guards
// what other threads may look at. The log, the fault rules and the ports outlive a Stop, so a
// later Start carries on with them.
struct Cdn::Impl {
    CdnOptions options;
    std::filesystem::path root;  // canonical; empty when the folder is missing
    std::vector<std::unique_ptr<HostState>> hosts;
    const std::chrono::steady_clock::time_point created = std::chrono::steady_clock::now();

    std::mutex control;  // serialises Start, Stop, StopHost and StartHost
    std::atomic<bool> isRunning{false};
    std::unique_ptr<asio::io_context> io;
    // Keeps io->run() from returning when nothing is pending, for instance while all hosts are
    // stopped. CloseAll drops it so that the thread can end.
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work;
    std::thread thread;
    std::thread::id ioThread;
    // I/O thread only.
    std::vector<std::weak_ptr<CdnSession>> sessions;
    bool stopping = false;

    mutable std::mutex mutex;  // guards everything below and the hosts' counts
    mutable std::condition_variable changed;
    std::vector<CdnFaultRule> faults;
    std::vector<CdnRequestLog> entries;
    std::size_t held = 0;
    std::function<void(const CdnRequestLog&)> sink;

    void Listen(std::size_t host);
    void Accept(std::size_t host, std::shared_ptr<tcp::acceptor> acceptor);
    void CloseHost(std::size_t host);
    void CloseAll();
    // Runs `action` on the I/O thread and waits for it (bounded); rethrows what it threw.
    void RunOnIo(const std::function<void()>& action);
    std::optional<CdnFault> TakeFault(std::size_t host, const std::string& path);
};

// One client connection, used on the I/O thread. Handlers capture a shared_ptr to it while the
// CDN's list holds weak ones, so it is freed once its last pending operation has finished. The
// usual round is Read, OnData, OnRequest, SendBody and WriteChunk in turn, EndRequest,
// TakeNextRequest.
struct CdnSession : std::enable_shared_from_this<CdnSession> {
    CdnSession(Cdn::Impl& owner, std::size_t h, tcp::socket s)
        : cdn(owner), host(h), socket(std::move(s)), timer(socket.get_executor()) {}

    void Begin() {
        ArmIdle();
        Read();
    }
    void Read();
    void OnData(std::size_t count);
    void TakeNextRequest();
    void OnRequest();
    void Prepare(const std::string& path, const std::string& mount);
    // A client that stops reading cannot hold a write open beyond the bound.
    void GuardWrite() {
        Wait(cdn.options.bound, [](CdnSession& s) { s.Close("bound"); });
    }
    void SendBody();
    void WriteChunk(std::string chunk);
    void Hold();
    void Release();
    void EndRequest(const std::string& end);
    void ArmIdle();
    template <class F>
    void Wait(std::chrono::milliseconds delay, F then);
    void Close(const std::string& end);
    template <class F>
    void UpdateEntry(F change);

    // A plain reference: the session must be gone before Impl is. Stop sees to that by joining the
    // thread and destroying the io_context, which drops the handlers that keep sessions alive.
    Cdn::Impl& cdn;
    std::size_t host;
    tcp::socket socket;
    asio::steady_timer timer;
    std::uint64_t timerGeneration = 0;
    std::array<char, 16 * 1024> in{};
    engine::HttpHeadReader reader;
    bool reading = false;
    bool closed = false;

    // The request in flight.
    std::optional<std::size_t> entry;
    // A request has ended and the next one is yet to be taken from the reader: bytes that
    // arrive meanwhile belong to that next request, whose head is not parsed yet.
    bool nextPending = false;
    bool keepAlive = true;
    std::optional<CdnFault> fault;
    int status = 0;
    std::string memoryBody;
    std::ifstream file;
    bool fromFile = false;
    // What Content-Length promises. A truncating fault lowers sendLimit but not this, and the
    // difference between the two tells SendBody to cut the connection.
    std::uint64_t bodySize = 0;
    std::uint64_t bodySent = 0;
    std::uint64_t sendLimit = 0;          // body bytes to send before ending
    std::optional<std::uint64_t> holdAt;  // body bytes sent before holding
    bool holding = false;
};

// Changes the log entry of the request in flight under the CDN's mutex, and does nothing between
// requests. The entry is kept as an index because the vector may move its elements as it grows.
template <class F>
void CdnSession::UpdateEntry(F change) {
    if (!entry) {
        return;
    }
    std::lock_guard lock(cdn.mutex);
    change(cdn.entries[*entry]);
}

// Starts the session's wait and replaces the one before it. Cancelling the timer is not enough,
// since a handler that has already been queued still runs without an error; the generation it
// captured then no longer matches and it does nothing. `then` receives the session, so it needs no
// capture of its own.
template <class F>
void CdnSession::Wait(std::chrono::milliseconds delay, F then) {
    const std::uint64_t generation = ++timerGeneration;
    timer.expires_after(delay);
    timer.async_wait([self = shared_from_this(), generation, then](std::error_code error) {
        if (!error && !self->closed && generation == self->timerGeneration) {
            then(*self);
        }
    });
}

void CdnSession::ArmIdle() {
    Wait(cdn.options.bound, [](CdnSession& self) { self.Close("bound"); });
}

// Starts the one outstanding read. Callers check `reading` or come from its handler, because two
// reads at once would write into the same buffer.
void CdnSession::Read() {
    reading = true;
    socket.async_read_some(asio::buffer(in),
                           [self = shared_from_this()](std::error_code error, std::size_t count) {
                               self->reading = false;
                               // Close aborts this read, so its handler usually arrives here
                               // afterwards with an error; the session is already finished and
                               // must not be touched again.
                               if (self->closed) {
                                   return;
                               }
                               if (error) {
                                   self->Close("client");
                                   return;
                               }
                               self->OnData(count);
                           });
}

// Bytes that arrive while a request is in flight wait in the reader (pipelining); reading
// pauses while they fill a head's worth, and goes on when that request has ended.
void CdnSession::OnData(std::size_t count) {
    const auto state = reader.Feed(std::string_view(in.data(), count));
    // `nextPending` covers the gap between the end of one request and the posted TakeNextRequest.
    // Without it, bytes arriving in that gap would start OnRequest from the reader's old head and
    // answer the previous request twice.
    if (entry || nextPending) {
        if (reader.rest().size() <= engine::HttpHeadReader::kDefaultMaxHead) {
            Read();
        }
        return;
    }
    if (state == engine::HttpHeadReader::State::NeedMore) {
        Read();
        return;
    }
    // Reached with a complete head, but also with one that is too large or malformed; OnRequest
    // tells them apart by the reader's state.
    OnRequest();
    // Reading goes on while the answer is sent, hangs or is held, since a failing read is how a
    // departed client is noticed. A drop fault closes the session inside OnRequest, hence the
    // check of `closed`.
    if (!closed && !reading && reader.rest().size() <= engine::HttpHeadReader::kDefaultMaxHead) {
        Read();
    }
}

// Turns a finished head into an answer: logs the request, works out the honest answer, lets a
// fault alter it, then writes the head and hands over to SendBody. The log entry comes first, so
// requests that are malformed, dropped or left hanging are recorded too.
void CdnSession::OnRequest() {
    ++timerGeneration;  // the idle wait is over
    timer.cancel();
    const auto state = reader.state();
    const engine::HttpRequestHead head = state == engine::HttpHeadReader::State::Complete
                                             ? reader.head()
                                             : engine::HttpRequestHead{};
    HostState& hostState = *cdn.hosts[host];
    {
        std::lock_guard lock(cdn.mutex);
        CdnRequestLog log;
        // Taken under the same lock as the push_back, so the number equals the entry's index: the
        // first request gets 0, the second 1.
        log.number = cdn.entries.size();
        log.host = host;
        log.endpoint = hostState.addressText + ":" + std::to_string(hostState.port);
        log.method = head.method;
        log.target = head.target;
        log.startedAt = detail::Since(cdn.created);
        // Incremented before it is stored, so a request that arrives alone logs 1. EndRequest
        // takes it back exactly once, when it clears `entry`.
        log.inFlight = ++hostState.inFlight;
        hostState.peak = std::max(hostState.peak, hostState.inFlight);
        entry = cdn.entries.size();
        cdn.entries.push_back(std::move(log));
        cdn.changed.notify_all();
    }
    // Clears what the previous request on this connection left behind. A stale fault, hold point
    // or byte count would otherwise shape this answer.
    fault.reset();
    memoryBody.clear();
    file = std::ifstream();
    fromFile = false;
    bodySent = 0;
    holdAt.reset();
    holding = false;
    if (state != engine::HttpHeadReader::State::Complete) {
        // A head too large or malformed: answered, then the connection closes.
        keepAlive = false;
        // The end of such a head is not known, so the bytes after it cannot be read as a next
        // request. That is why keepAlive is off, and no fault rule is consulted on this path.
        status = state == engine::HttpHeadReader::State::TooLarge ? 413 : 400;
        memoryBody = status == 413 ? "payload too large\n" : "bad request\n";
    } else {
        const std::string connection = head.Header("Connection");
        // Request bodies are not read. If the connection stayed open, the body's bytes would be
        // parsed as the next request head, so a request that announces a body gets its answer and
        // then the connection closes.
        const bool hasBody =
            head.HasHeader("Transfer-Encoding") ||
            (!head.Header("Content-Length").empty() && head.Header("Content-Length") != "0");
        // HTTP/1.1 connections persist unless the client says "close"; for other versions the
        // client has to ask with "keep-alive".
        keepAlive = !hasBody && (head.version == "HTTP/1.1" ? !SameText(connection, "close")
                                                            : SameText(connection, "keep-alive"));
        const auto path = DecodeTargetPath(head.target);
        if (!path) {
            status = 400;
            memoryBody = "bad request\n";
        } else if (head.method != "GET") {
            status = 405;
            memoryBody = "method not allowed\n";
        } else {
            Prepare(*path, hostState.config.mount);
        }
        // Asked after the normal answer is ready, so requests that end in 404 or 405 can also
        // match a rule and use up its count. A target that could not be decoded is matched as an
        // empty path.
        fault = cdn.TakeFault(host, path.value_or(std::string()));
    }
    if (fault) {
        UpdateEntry([this](CdnRequestLog& log) { log.fault = fault->Text(); });
        // Drop and Hang return before a status is logged, so their entries keep status 0. Status
        // swaps in a text body and forgets the file; the remaining kinds leave the answer as it is
        // here and take effect below or in SendBody.
        switch (fault->kind) {
            case CdnFault::Kind::Drop:
                Close("closed");
                return;
            case CdnFault::Kind::Hang:
                Wait(cdn.options.bound, [](CdnSession& s) { s.Close("bound"); });
                return;
            case CdnFault::Kind::Status:
                status = static_cast<int>(fault->number);
                memoryBody = "fault: status " + std::to_string(status) + "\n";
                file = std::ifstream();
                fromFile = false;
                break;
            default:
                break;
        }
    }
    // Prepare has already set the size for a file; the other answers are measured by their text,
    // including one that a status fault has just replaced.
    bodySize = fromFile ? bodySize : memoryBody.size();
    sendLimit = bodySize;
    // With a body of 1000 bytes and a fault number of 300, the head still says Content-Length:
    // 1000 but 300 bytes are sent before the connection closes. A number of 1000 or more changes
    // nothing.
    if (fault && fault->kind == CdnFault::Kind::Truncate) {
        sendLimit = std::min<std::uint64_t>(fault->number, bodySize);
    }
    // Capped at the body's size: a number past the end holds after the last byte, while the
    // request still counts as in flight. A number of 0 holds right after the head.
    if (fault && fault->kind == CdnFault::Kind::Hold) {
        holdAt = std::min<std::uint64_t>(fault->number, bodySize);
    }
    std::string headText =
        "HTTP/1.1 " + std::to_string(status) + " " + Reason(status) +
        "\r\nContent-Length: " + std::to_string(bodySize) +
        "\r\nContent-Type: " + (status == 200 ? "application/octet-stream" : "text/plain") + "\r\n";
    if (status == 405) {
        headText += "Allow: GET\r\n";
    }
    if (!keepAlive) {
        headText += "Connection: close\r\n";
    }
    headText += "\r\n";
    UpdateEntry([this](CdnRequestLog& log) { log.status = status; });
    const auto headSize = headText.size();
    // asio::buffer only points at the text, so the handler owns a share of the string and keeps it
    // alive until the write is done.
    auto buffer = std::make_shared<std::string>(std::move(headText));
    GuardWrite();
    asio::async_write(
        socket, asio::buffer(*buffer),
        [self = shared_from_this(), buffer, headSize](std::error_code error, std::size_t) {
            if (self->closed) {
                return;
            }
            // Retires the write guard. Its timer may still fire, but the old generation makes it
            // harmless.
            ++self->timerGeneration;
            if (error) {
                self->Close("client");
                return;
            }
            // The head counts towards bytesSent but not bodyBytes: a head of 120 bytes and a body
            // of 1000 log 1120 and 1000.
            self->UpdateEntry([headSize](CdnRequestLog& log) { log.bytesSent += headSize; });
            self->SendBody();
        });
}

// The answer before faults: the file below the mount, or 404.
void CdnSession::Prepare(const std::string& path, const std::string& mount) {
    // Set before anything is looked up, so each early return below leaves a complete 404 behind: a
    // path outside the mount, no such file, or a file that cannot be measured or opened.
    status = 404;
    memoryBody = "not found\n";
    const auto relative = PathBelowMount(path, mount);
    const auto found = relative ? ContentFile(cdn.root, *relative) : std::nullopt;
    if (!found) {
        return;
    }
    std::error_code error;
    const auto size = std::filesystem::file_size(*found, error);
    file.open(*found, std::ios::binary);
    if (error || !file) {
        file = std::ifstream();
        return;
    }
    status = 200;
    memoryBody.clear();
    fromFile = true;
    bodySize = size;
}

// Sends the next piece of the body or decides how the request ends. It is entered after the head,
// after each chunk, after a slow pause and after a release, and works out from bodySent where it
// stands.
void CdnSession::SendBody() {
    // Tested before the end of the body, or a hold placed at the very end would never happen. The
    // hold point is cleared first, so that the SendBody called by Release moves past it.
    if (holdAt && bodySent == *holdAt) {
        holdAt.reset();
        Hold();
        return;
    }
    if (bodySent >= sendLimit) {
        // Stopping short of the promised length must close the connection, since the client would
        // otherwise take the next answer's bytes for the rest of this body.
        if (sendLimit < bodySize) {
            Close("closed");
        } else {
            EndRequest("complete");
        }
        return;
    }
    std::uint64_t size = std::min<std::uint64_t>(kBlock, sendLimit - bodySent);
    // Cuts the chunk so that bodySent lands exactly on the hold point, which the equality test
    // above relies on. For a hold at 100000 the chunks are 65536 and then 34464 bytes.
    if (holdAt) {
        size = std::min(size, *holdAt - bodySent);
    }
    const bool slow = fault && fault->kind == CdnFault::Kind::Slow;
    if (slow) {
        // The fault's number works as bytes per second: 1000 gives 100 bytes per 100 ms tick.
        // Below 10 the division yields 0, so at least one byte is sent; an empty chunk would never
        // advance bodySent.
        size = std::min<std::uint64_t>(size, std::max<std::uint64_t>(1, fault->number / 10));
    }
    std::string chunk;
    if (fromFile) {
        chunk.resize(size);
        file.read(chunk.data(), static_cast<std::streamsize>(size));
        if (static_cast<std::uint64_t>(file.gcount()) != size) {
            Close("closed");  // the file shrank while it was served
            return;
        }
    } else {
        chunk = memoryBody.substr(bodySent, size);
    }
    // Flips the bits of the first body byte only. The length stays right and the request ends as
    // complete, so the damage shows only when the content is checked.
    if (fault && fault->kind == CdnFault::Kind::BadMd5 && bodySent == 0 && !chunk.empty()) {
        chunk[0] = static_cast<char>(chunk[0] ^ 0xFF);
    }
    WriteChunk(std::move(chunk));
}

// Writes one chunk and goes back to SendBody from the handler, at once or after a slow tick, so
// chunks never overlap. The counters move only after a write has succeeded.
void CdnSession::WriteChunk(std::string chunk) {
    auto buffer = std::make_shared<std::string>(std::move(chunk));
    GuardWrite();
    asio::async_write(
        socket, asio::buffer(*buffer),
        [self = shared_from_this(), buffer](std::error_code error, std::size_t count) {
            if (self->closed) {
                return;
            }
            ++self->timerGeneration;
            if (error) {
                self->Close("client");
                return;
            }
            self->bodySent += count;
            self->UpdateEntry([count](CdnRequestLog& log) {
                log.bytesSent += count;
                log.bodyBytes += count;
            });
            if (self->fault && self->fault->kind == CdnFault::Kind::Slow) {
                self->Wait(kSlowTick, [](CdnSession& s) { s.SendBody(); });
            } else {
                self->SendBody();
            }
        });
}

// Parks the request with part of its answer sent. It ends through Release, through the bound, or
// through Close when the client leaves or the host stops; `held` must be lowered once on each of
// these ways, which `holding` keeps track of.
void CdnSession::Hold() {
    holding = true;
    {
        std::lock_guard lock(cdn.mutex);
        ++cdn.held;
        cdn.changed.notify_all();
    }
    Wait(cdn.options.bound, [](CdnSession& s) { s.Close("bound"); });
}

// Resumes a held request and ignores sessions that are not holding, so ReleaseHeld can call it on
// all of them. The bound's wait is retired before SendBody starts a new one.
void CdnSession::Release() {
    if (!holding || closed) {
        return;
    }
    holding = false;
    {
        std::lock_guard lock(cdn.mutex);
        --cdn.held;
    }
    ++timerGeneration;
    timer.cancel();
    SendBody();
}

// Closes the log entry of the request in flight and reports it to the sink. The first end wins:
// clearing `entry` makes a later call do nothing, so Close("complete") below cannot log the
// request again.
void CdnSession::EndRequest(const std::string& end) {
    if (!entry) {
        return;
    }
    if (holding) {
        holding = false;
        std::lock_guard lock(cdn.mutex);
        --cdn.held;
    }
    CdnRequestLog copy;
    std::function<void(const CdnRequestLog&)> sink;
    {
        std::lock_guard lock(cdn.mutex);
        auto& log = cdn.entries[*entry];
        log.end = end;
        log.endedAt = detail::Since(cdn.created);
        --cdn.hosts[host]->inFlight;
        copy = log;
        // Copied under the lock and called after it is released, so a sink may call log() or
        // heldCount() without locking the mutex twice, and a SetLogSink meanwhile cannot destroy
        // the function being run.
        sink = cdn.sink;
        cdn.changed.notify_all();
    }
    // Cleared before the sink runs, so that a close triggered from within the sink finds no
    // request left to end.
    entry.reset();
    file = std::ifstream();
    if (sink) {
        sink(copy);
    }
    if (end == "complete") {
        if (!keepAlive) {
            Close("complete");
            return;
        }
        nextPending = true;
        // The next request is taken once the current handler has returned. The session may be
        // closed in between, by a stopped host for example, so `closed` is checked again.
        asio::post(socket.get_executor(), [self = shared_from_this()] {
            self->nextPending = false;
            if (!self->closed) {
                self->TakeNextRequest();
            }
        });
    }
}

// The bytes that came after the last request start the next one.
void CdnSession::TakeNextRequest() {
    const auto state = reader.Restart(reader.TakeRest());
    if (state == engine::HttpHeadReader::State::NeedMore) {
        ArmIdle();
    } else {
        OnRequest();
    }
    // Resumes a read that OnData paused because too much was waiting. If a read is still
    // outstanding, it simply carries on.
    if (!closed && !reading && reader.rest().size() <= engine::HttpHeadReader::kDefaultMaxHead) {
        Read();
    }
}

// Ends the session and is harmless when repeated. The request is ended first, with `end` as its
// reason; closing the socket then aborts the pending read and write, whose handlers see `closed`
// and let go of the session. Socket errors are ignored because the peer may be gone already.
void CdnSession::Close(const std::string& end) {
    if (closed) {
        return;
    }
    EndRequest(end);
    closed = true;
    ++timerGeneration;
    std::error_code ignored;
    timer.cancel();
    socket.shutdown(tcp::socket::shutdown_both, ignored);
    socket.close(ignored);
}

// Picks the first rule that matches and still has count left. A count of 2 goes to 1 and then 0,
// after which the rule stays in the list but is passed over for later ones; a rule without a count
// never runs out. Choosing and counting share one lock.
std::optional<CdnFault> Cdn::Impl::TakeFault(std::size_t host, const std::string& path) {
    std::lock_guard lock(mutex);
    for (auto& rule : faults) {
        if ((rule.count && *rule.count == 0) || !rule.Matches(host, path)) {
            continue;
        }
        if (rule.count) {
            --*rule.count;
        }
        return rule.fault;
    }
    return std::nullopt;
}

// Opens a host's listener and starts accepting. Start calls it before the I/O thread exists,
// StartHost on that thread.
void Cdn::Impl::Listen(std::size_t host) {
    HostState& state = *hosts[host];
    auto acceptor = std::make_shared<tcp::acceptor>(*io);
    detail::Listen(*acceptor, "CDN host " + std::to_string(host), state.address, state.port);
    // Port 0 is replaced by the port the system chose, so a host that is stopped and started again
    // comes back on the same address.
    state.port = acceptor->local_endpoint().port();
    state.acceptor = acceptor;
    Accept(host, std::move(acceptor));
}

// Accepts one connection, then calls itself for the next. The handler shares ownership of the
// acceptor, which therefore outlives its pending accept even after CloseHost.
void Cdn::Impl::Accept(std::size_t host, std::shared_ptr<tcp::acceptor> acceptor) {
    acceptor->async_accept([this, host, acceptor](std::error_code error, tcp::socket socket) {
        // A host stopped and started again has a new acceptor with a loop of its own. Comparing
        // the pointers ends the old loop, where testing for null would not.
        if (stopping || hosts[host]->acceptor != acceptor) {
            return;
        }
        if (!error) {
            // Drops finished sessions first, so that the limit below counts open connections. That
            // limit is shared by all hosts.
            std::erase_if(sessions, [](const std::weak_ptr<CdnSession>& s) {
                auto session = s.lock();
                return !session || session->closed;
            });
            auto session = std::make_shared<CdnSession>(*this, host, std::move(socket));
            if (sessions.size() >= kMaxConnections) {
                // No request has begun, so this closes the socket without leaving a log entry.
                session->Close("stop");
            } else {
                sessions.push_back(session);
                session->Begin();
            }
        }
        Accept(host, acceptor);
    });
}

void Cdn::Impl::CloseHost(std::size_t host) {
    // Moving the pointer out leaves null in the host, which tells the accept handler and StartHost
    // that it is stopped. A host already stopped skips this step.
    if (auto acceptor = std::move(hosts[host]->acceptor)) {
        std::error_code ignored;
        acceptor->close(ignored);
    }
    for (auto& weak : sessions) {
        auto session = weak.lock();
        if (session && session->host == host) {
            session->Close("stop");
        }
    }
}

// The last work on the I/O thread. Once the aborted handlers have run and the work guard is gone,
// run() returns and Stop can join.
void Cdn::Impl::CloseAll() {
    stopping = true;
    for (std::size_t host = 0; host < hosts.size(); ++host) {
        CloseHost(host);
    }
    sessions.clear();
    work.reset();
}

void Cdn::Impl::RunOnIo(const std::function<void()>& action) {
    // A call from the log sink is already on the I/O thread; waiting there for a posted action
    // would block the thread that has to run it.
    if (std::this_thread::get_id() == ioThread) {
        action();
        return;
    }
    // The promise is shared and the action is copied into the handler because the caller may give
    // up at the limit while the action is still queued.
    auto done = std::make_shared<std::promise<void>>();
    auto result = done->get_future();
    asio::post(*io, [action, done] {
        try {
            action();
            done->set_value();
        } catch (...) {
            done->set_exception(std::current_exception());
        }
    });
    if (result.wait_for(kControlLimit) != std::future_status::ready) {
        throw std::runtime_error("CDN: the I/O thread did not answer in time");
    }
    result.get();
}

Cdn::Cdn(CdnOptions options) : impl_(std::make_shared<Impl>()) {
    if (options.hosts.empty()) {
        throw std::invalid_argument("CDN: no hosts");
    }
    if (options.bound <= std::chrono::milliseconds::zero()) {
        throw std::invalid_argument("CDN: the bound must be positive");
    }
    for (std::size_t i = 0; i < options.hosts.size(); ++i) {
        const CdnHost& host = options.hosts[i];
        auto state = std::make_unique<HostState>();
        state->config = host;
        state->address = detail::LoopbackAddress("CDN host " + std::to_string(i), host.address);
        state->addressText = state->address.to_string();
        state->port = host.port;
        // "/" alone passes, as its first and last character are the same, and so does "/cdn/";
        // "cdn/" and "/cdn" are refused.
        if (host.mount.empty() || host.mount.front() != '/' || host.mount.back() != '/') {
            throw std::invalid_argument("CDN host " + std::to_string(i) + ": the mount \"" +
                                        host.mount + "\" must begin and end with \"/\"");
        }
        impl_->hosts.push_back(std::move(state));
    }
    for (const auto& rule : options.faults) {
        if (rule.host && *rule.host >= options.hosts.size()) {
            throw std::invalid_argument("CDN: a fault rule names host " +
                                        std::to_string(*rule.host) + ", which is not there");
        }
    }
    // Copied before the options are moved from on the next line. Impl::faults is the working list
    // whose counts run down.
    impl_->faults = options.faults;
    impl_->options = std::move(options);
}

Cdn::~Cdn() {
    Stop();
}

// Listeners are opened on the calling thread before the I/O thread starts. A port that cannot be
// bound is thus thrown straight to the caller, and no handler can run while the hosts are being
// set up.
void Cdn::Start() {
    std::lock_guard control(impl_->control);
    if (impl_->isRunning) {
        return;
    }
    std::error_code error;
    impl_->root = std::filesystem::canonical(impl_->options.content, error);
    if (error || !std::filesystem::is_directory(impl_->root, error)) {
        impl_->root.clear();
    }
    impl_->io = std::make_unique<asio::io_context>(1);
    impl_->work.emplace(asio::make_work_guard(*impl_->io));
    impl_->stopping = false;
    try {
        for (std::size_t host = 0; host < impl_->hosts.size(); ++host) {
            impl_->Listen(host);
        }
    } catch (...) {
        // Undoes a partial start, such as a second host failing after the first is listening.
        // Acceptors and work guard refer to the io_context, so they are let go before it.
        for (auto& host : impl_->hosts) {
            host->acceptor.reset();
        }
        impl_->work.reset();
        impl_->io.reset();
        throw;
    }
    impl_->thread = std::thread([io = impl_->io.get()] { io->run(); });
    impl_->ioThread = impl_->thread.get_id();
    impl_->isRunning = true;
}

void Cdn::Stop() {
    std::lock_guard control(impl_->control);
    if (!impl_->isRunning) {
        return;
    }
    // Posted rather than called, because sessions and acceptors may be touched only on the I/O
    // thread. The join then waits until the remaining handlers have run, and only after it is the
    // io_context destroyed.
    asio::post(*impl_->io, [impl = impl_.get()] { impl->CloseAll(); });
    impl_->thread.join();
    impl_->io.reset();
    impl_->isRunning = false;
}

bool Cdn::running() const {
    return impl_->isRunning;
}

std::size_t Cdn::hostCount() const {
    return impl_->hosts.size();
}

std::uint16_t Cdn::port(std::size_t host) const {
    return impl_->hosts.at(host)->port;
}

std::string Cdn::endpoint(std::size_t host) const {
    const HostState& state = *impl_->hosts.at(host);
    return state.addressText + ":" + std::to_string(state.port);
}

std::string Cdn::baseUrl(std::size_t host) const {
    return "http://" + endpoint(host) + impl_->hosts.at(host)->config.mount;
}

void Cdn::StopHost(std::size_t host) {
    // Called for its bounds check alone: an unknown host throws std::out_of_range before anything
    // is locked or posted.
    impl_->hosts.at(host);
    std::lock_guard control(impl_->control);
    if (!impl_->isRunning) {
        throw std::runtime_error("CDN: not running");
    }
    impl_->RunOnIo([impl = impl_.get(), host] { impl->CloseHost(host); });
}

void Cdn::StartHost(std::size_t host) {
    impl_->hosts.at(host);
    std::lock_guard control(impl_->control);
    if (!impl_->isRunning) {
        throw std::runtime_error("CDN: not running");
    }
    impl_->RunOnIo([impl = impl_.get(), host] {
        // Checked on the I/O thread, which owns the acceptor. A host that is already listening is
        // left as it is.
        if (!impl->hosts[host]->acceptor) {
            impl->Listen(host);
        }
    });
}

void Cdn::AddFault(CdnFaultRule rule) {
    if (rule.host && *rule.host >= impl_->hosts.size()) {
        throw std::invalid_argument("CDN: a fault rule names host " + std::to_string(*rule.host) +
                                    ", which is not there");
    }
    std::lock_guard lock(impl_->mutex);
    impl_->faults.push_back(std::move(rule));
}

void Cdn::ClearFaults() {
    std::lock_guard lock(impl_->mutex);
    impl_->faults.clear();
}

// Waits for the I/O thread, so the requests held at that moment have been resumed when this
// returns. Requests that reach their hold point later stay held.
void Cdn::ReleaseHeld() {
    std::lock_guard control(impl_->control);
    if (!impl_->isRunning) {
        return;
    }
    impl_->RunOnIo([impl = impl_.get()] {
        for (auto& weak : impl->sessions) {
            if (auto session = weak.lock()) {
                session->Release();
            }
        }
    });
}

std::size_t Cdn::heldCount() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->held;
}

std::vector<CdnRequestLog> Cdn::log() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->entries;
}

std::size_t Cdn::peakInFlight(std::size_t host) const {
    std::lock_guard lock(impl_->mutex);
    return impl_->hosts.at(host)->peak;
}

// Counts from the CDN's creation, not from this call, so requests that came earlier satisfy it at
// once. Returns false if the limit passes first.
bool Cdn::WaitForRequests(std::size_t count, std::chrono::milliseconds limit) const {
    std::unique_lock lock(impl_->mutex);
    return impl_->changed.wait_for(lock, limit, [&] { return impl_->entries.size() >= count; });
}

// Looks at how many are held at the moment, a number that falls again on release. Hold notifies
// when it rises; lowering it needs no notice, since that cannot make this condition true.
bool Cdn::WaitForHeld(std::size_t count, std::chrono::milliseconds limit) const {
    std::unique_lock lock(impl_->mutex);
    return impl_->changed.wait_for(lock, limit, [&] { return impl_->held >= count; });
}

bool Cdn::WaitForDone(std::size_t count, std::chrono::milliseconds limit) const {
    std::unique_lock lock(impl_->mutex);
    // EndRequest sets `end` and notifies under the same mutex, so a request that finishes between
    // the check and the wait is not missed.
    return impl_->changed.wait_for(lock, limit, [&] {
        return static_cast<std::size_t>(
                   std::count_if(impl_->entries.begin(), impl_->entries.end(),
                                 [](const CdnRequestLog& log) { return log.done(); })) >= count;
    });
}

void Cdn::SetLogSink(std::function<void(const CdnRequestLog&)> sink) {
    std::lock_guard lock(impl_->mutex);
    impl_->sink = std::move(sink);
}

}  // namespace loopback
