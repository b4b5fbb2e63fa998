// Faults a CDN host can play on requests, and the rules that pick the requests: by host, by
// path (one path, or every path below a folder) and for the next N matching requests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace loopback {

struct CdnFault {
    enum class Kind { Status, BadMd5, Truncate, Drop, Hang, Slow, Hold };

    Kind kind = Kind::Status;
    // Status: the status code (100 to 599); Truncate: body bytes sent before closing; Slow:
    // body bytes per second (at least 1); Hold: body bytes sent before holding.
    std::uint64_t number = 0;

    // "status N", "bad-md5", "truncate K", "drop", "hang", "slow B", "hold" or "hold K". Throws
    // std::invalid_argument naming the text for anything else.
    static CdnFault Parse(std::string_view text);
    std::string Text() const;
};

struct CdnFaultRule {
    // The host's index in the CDN's host list; none: every host.
    std::optional<std::size_t> host;
    // The request path as the host matches it (percent-decoded, without the query): one path,
    // or, ending in "/", every path below that folder; empty: every path.
    std::string path;
    CdnFault fault;
    // The next N matching requests; none: every one.
    std::optional<std::uint64_t> count{};

    bool Matches(std::size_t requestHost, std::string_view requestPath) const;
};

}  // namespace loopback
