// The loopback CDN: hosts on addresses of 127.0.0.0/8, each with a port and a mount path, that
// serve one content folder over HTTP/1.1 (GET only, keep-alive, files streamed), play faults on
// chosen requests, and log every request. All hosts run on one I/O thread of the CDN's own; a
// host can be stopped (its port then refuses connections) and started again on its port.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tools/loopback/Bounds.h"
#include "tools/loopback/CdnFault.h"

namespace loopback {

struct CdnHost {
    std::string address = "127.0.0.1";  // must lie in 127.0.0.0/8
    std::uint16_t port = 0;             // 0: an ephemeral port, kept across restarts
    std::string mount = "/";            // begins and ends with "/"
};

struct CdnOptions {
    std::vector<CdnHost> hosts{CdnHost{}};
    // Served by every host. A folder that does not exist serves nothing (every file 404).
    std::filesystem::path content;
    // Hang and hold end this long after they began; an idle or slow-to-ask connection closes
    // after this long without a request.
    std::chrono::milliseconds bound = kDefaultBound;
    std::vector<CdnFaultRule> faults;
};

// One request. Times are counted from the CDN's creation.
struct CdnRequestLog {
    std::size_t number = 0;  // requests before this one, on every host
    std::size_t host = 0;    // index in the host list
    std::string endpoint;    // "127.0.0.2:P"
    std::string method;
    std::string target;  // as sent
    int status = 0;      // 0 when no status line went out
    std::uint64_t bytesSent = 0;  // head and body
    std::uint64_t bodyBytes = 0;
    std::string fault;  // the fault's text, empty when none
    std::chrono::milliseconds startedAt{0};
    std::chrono::milliseconds endedAt{0};
    std::size_t inFlight = 0;  // requests in flight on its host when it arrived, itself included
    // Empty while in flight; then "complete", "closed" (by the fault), "bound", "client" (the
    // client went away) or "stop".
    std::string end;

    bool done() const { return !end.empty(); }
};

class Cdn {
public:
    // Throws std::invalid_argument for no hosts, an address outside 127.0.0.0/8, a mount that
    // does not begin and end with "/", a bound of 0 or a rule naming a host that is not there.
    explicit Cdn(CdnOptions options);
    ~Cdn();
    Cdn(const Cdn&) = delete;
    Cdn& operator=(const Cdn&) = delete;

    // Starts every host and the I/O thread; throws std::runtime_error when a port cannot be
    // bound. Does nothing when running.
    void Start();
    // Closes every listener and connection at once and joins the I/O thread.
    void Stop();
    bool running() const;

    std::size_t hostCount() const;
    std::uint16_t port(std::size_t host) const;
    // "http://127.0.0.2:P/cdn/": the address a client puts in front of its paths.
    std::string baseUrl(std::size_t host) const;
    // "127.0.0.2:P".
    std::string endpoint(std::size_t host) const;

    // A stopped host refuses connections and its open ones close at once; started again it
    // listens on the same port. Throw std::out_of_range for a host that is not there and
    // std::runtime_error when the CDN is not running (or the port cannot be bound).
    void StopHost(std::size_t host);
    void StartHost(std::size_t host);

    // Rules are tried in the order added; the first that matches a request (and has count left)
    // plays its fault.
    void AddFault(CdnFaultRule rule);
    void ClearFaults();
    // Lets every request now held go on with the rest of its answer.
    void ReleaseHeld();
    std::size_t heldCount() const;

    // Every request so far, in arrival order (a copy; any thread).
    std::vector<CdnRequestLog> log() const;
    std::size_t peakInFlight(std::size_t host) const;
    // Until `count` requests have arrived / are held / have ended, or `limit` has passed.
    bool WaitForRequests(std::size_t count,
                         std::chrono::milliseconds limit = std::chrono::seconds(10)) const;
    bool WaitForHeld(std::size_t count,
                     std::chrono::milliseconds limit = std::chrono::seconds(10)) const;
    bool WaitForDone(std::size_t count,
                     std::chrono::milliseconds limit = std::chrono::seconds(10)) const;
    // Called on the I/O thread with each request's entry once it has ended.
    void SetLogSink(std::function<void(const CdnRequestLog&)> sink);

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};

}  // namespace loopback
