/*
 * Turns fault text such as "slow 500" into a CdnFault and back, and decides whether a rule applies
 * to a request. One table ties each kind to its word, its argument and its range; Parse looks rows
 * up by word and Text by kind, so the two stay in step. Parse ends either in a fault or in Refuse,
 * which throws. Matches works apart from the table and compares host and path.
 */
#include "tools/loopback/CdnFault.h"

#include <charconv>
#include <stdexcept>

namespace loopback {

namespace {

struct Row {
    CdnFault::Kind kind;
    const char* name;
    enum { None, Required, Optional } argument;
    std::uint64_t low;
    std::uint64_t high;
};

constexpr Row kRows[] = {
    {CdnFault::Kind::Status, "status", Row::Required, 100, 599},
    {CdnFault::Kind::BadMd5, "bad-md5", Row::None, 0, 0},
    {CdnFault::Kind::Truncate, "truncate", Row::Required, 0, UINT64_MAX},
    {CdnFault::Kind::Drop, "drop", Row::None, 0, 0},
    {CdnFault::Kind::Hang, "hang", Row::None, 0, 0},
    {CdnFault::Kind::Slow, "slow", Row::Required, 1, UINT64_MAX},
    {CdnFault::Kind::Hold, "hold", Row::Optional, 0, UINT64_MAX},
};

[[noreturn]] void Refuse(std::string_view text, std::string_view why) {
    throw std::invalid_argument("CDN fault \"" + std::string(text) + "\": " + std::string(why));
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

}  // namespace

CdnFault CdnFault::Parse(std::string_view text) {
    const std::string_view whole = Trim(text);
    const std::size_t space = whole.find_first_of(" \t");
    const std::string_view word = whole.substr(0, space);
    const std::string_view rest =
        space == std::string_view::npos ? std::string_view() : Trim(whole.substr(space));
    for (const Row& row : kRows) {
        if (word != row.name) continue;
        CdnFault fault{row.kind, 0};
        // An optional argument left out leaves number at 0, so "hold" and "hold 0" parse to the
        // same fault and Text writes both as "hold 0".
        if (rest.empty()) {
            if (row.argument == Row::Required) Refuse(whole, "expects a number");
            return fault;
        }
        if (row.argument == Row::None) Refuse(whole, "takes no argument");
        const auto [end, error] =
            std::from_chars(rest.data(), rest.data() + rest.size(), fault.number);
        // The end check refuses leftovers: "status 404x" stops at the x. "status 99" falls below
        // the row's 100, and a value too large for 64 bits sets error.
        if (error != std::errc() || end != rest.data() + rest.size() || fault.number < row.low ||
            fault.number > row.high) {
            Refuse(whole, "expects a number from " + std::to_string(row.low) + " to " +
                              std::to_string(row.high));
        }
        return fault;
    }
    Refuse(whole, "unknown fault (status, bad-md5, truncate, drop, hang, slow, hold)");
}

std::string CdnFault::Text() const {
    for (const Row& row : kRows) {
        if (row.kind == kind) {
            return row.argument == Row::None ? std::string(row.name)
                                             : std::string(row.name) + " " + std::to_string(number);
        }
    }
    return "?";
}

bool CdnFaultRule::Matches(std::size_t requestHost, std::string_view requestPath) const {
    if (host && *host != requestHost) {
        return false;
    }
    if (path.empty()) {
        return true;
    }
    // A folder path compares as a prefix with its slash included: "/a/" picks "/a/b" and "/a/"
    // itself, but not "/a" or "/ab".
    if (path.back() == '/') {
        return requestPath.substr(0, path.size()) == path;
    }
    return requestPath == path;
}

}  // namespace loopback
