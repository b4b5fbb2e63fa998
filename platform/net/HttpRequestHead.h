// The head of an HTTP/1.x request (request line and header fields) and the incremental reader
// that every server of ours cuts it with: bytes go in as they arrive, from any transport, and the
// reader says when the head is complete, too large or malformed. Bytes after the head (a body,
// the next request) are kept for the caller.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/HttpTypes.h"

namespace engine {

struct HttpRequestHead {
    std::string method;
    std::string target;   // as sent: path and query
    std::string version;  // "HTTP/1.1"
    std::vector<HttpHeader> headers;  // in arrival order; value without leading spaces

    // The first header of that name, ignoring case; empty when absent.
    std::string Header(std::string_view name) const;
    bool HasHeader(std::string_view name) const;
};

class HttpHeadReader {
public:
    enum class State { NeedMore, Complete, TooLarge, Malformed };

    static constexpr std::size_t kDefaultMaxHead = 64 * 1024;

    explicit HttpHeadReader(std::size_t maxHead = kDefaultMaxHead) : maxHead_(maxHead) {}

    // Adds received bytes. Complete once the blank line has arrived; TooLarge when more than
    // maxHead bytes came without it; Malformed for a request line that is not three words.
    // Further bytes after Complete only add to rest().
    State Feed(std::string_view bytes);
    State state() const { return state_; }

    // Valid once Complete.
    const HttpRequestHead& head() const { return head_; }
    // Bytes received after the head.
    const std::string& rest() const { return data_; }
    // Hands the bytes after the head out and starts over for the next request.
    std::string TakeRest();
    // Starts over for the next request with `start` as its first bytes.
    State Restart(std::string start);

private:
    State Parse(std::size_t headEnd);

    std::size_t maxHead_;
    std::string data_;
    HttpRequestHead head_;
    State state_ = State::NeedMore;
};

}  // namespace engine
