// The request-head reader: looks for the blank line only in the bytes that could complete it,
// so a head that trickles in byte by byte is still read in linear time.
#include "platform/net/HttpRequestHead.h"

#include <algorithm>
#include <cctype>

namespace engine {

namespace {

// Cuts a request head out of a byte stream and splits it into the request line's words and the
// header fields. Feed collects bytes in one buffer until the blank line turns up; Parse then
// copies the fields out and erases the head, leaving only the bytes that follow it. Once the state
// has left NeedMore it stays put until TakeRest or Restart resets the reader, so one of them must
// come before the next request.
bool SameName(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // tolower is undefined for negative values, which a plain char above 127 can have.
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

constexpr std::string_view kBlankLine = "\r\n\r\n";

}  // namespace

// A header sent without a value also gives an empty string; HasHeader tells the two cases apart.
std::string HttpRequestHead::Header(std::string_view name) const {
    for (const auto& header : headers) {
        if (SameName(header.name, name)) {
            return header.value;
        }
    }
    return {};
}

bool HttpRequestHead::HasHeader(std::string_view name) const {
    return std::any_of(headers.begin(), headers.end(),
                       [name](const HttpHeader& header) { return SameName(header.name, name); });
}

HttpHeadReader::State HttpHeadReader::Feed(std::string_view bytes) {
    if (state_ != State::NeedMore) {
        if (state_ == State::Complete) {
            data_.append(bytes);
        }
        return state_;
    }
    // The blank line may straddle two calls, with at most three of its bytes already here. If 20
    // bytes end in "\r\n\r" and "\n" arrives, the search from 17 finds it at 17.
    const std::size_t from = data_.size() >= 3 ? data_.size() - 3 : 0;
    data_.append(bytes);
    const std::size_t found = data_.find(kBlankLine, from);
    if (found == std::string::npos) {
        if (data_.size() > maxHead_) {
            state_ = State::TooLarge;
        }
        return state_;
    }
    // The limit counts the blank line but not body bytes that came along: with a limit of 100, a
    // blank line found at 96 passes and one at 97 does not.
    if (found + kBlankLine.size() > maxHead_) {
        state_ = State::TooLarge;
        return state_;
    }
    return Parse(found + kBlankLine.size());
}

std::string HttpHeadReader::TakeRest() {
    std::string rest = std::move(data_);
    data_.clear();
    head_ = {};
    state_ = State::NeedMore;
    return rest;
}

// `start` is a copy, so passing rest() survives the clear. The result may be Complete at once if
// it holds a whole head.
HttpHeadReader::State HttpHeadReader::Restart(std::string start) {
    data_.clear();
    head_ = {};
    state_ = State::NeedMore;
    return Feed(start);
}

// Header lines without a colon are skipped, as lenient servers do; only the request line must
// hold its three words.
HttpHeadReader::State HttpHeadReader::Parse(std::size_t headEnd) {
    std::string_view head(data_.data(), headEnd - 2);  // keeps the last field's "\r\n"
    std::size_t lineEnd = head.find("\r\n");
    std::string_view line = head.substr(0, lineEnd);
    const std::size_t first = line.find(' ');
    const std::size_t second = line.rfind(' ');
    // In "GET /a HTTP/1.1" the spaces are at 3 and 6, giving "GET", "/a" and "HTTP/1.1". A single
    // space, or one at either end of the line, is refused before head_ is touched.
    if (first == std::string_view::npos || second == first || first == 0 ||
        second + 1 == line.size()) {
        state_ = State::Malformed;
        return state_;
    }
    head_.method = std::string(line.substr(0, first));
    head_.target = std::string(line.substr(first + 1, second - first - 1));
    head_.version = std::string(line.substr(second + 1));
    head.remove_prefix(lineEnd + 2);
    while (!head.empty()) {
        lineEnd = head.find("\r\n");
        line = head.substr(0, lineEnd);
        head.remove_prefix(lineEnd == std::string_view::npos ? head.size() : lineEnd + 2);
        const std::size_t colon = line.find(':');
        if (line.empty() || colon == std::string_view::npos) {
            continue;
        }
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) {
            value.remove_prefix(1);
        }
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) {
            value.remove_suffix(1);
        }
        head_.headers.push_back({std::string(line.substr(0, colon)), std::string(value)});
    }
    // Must come last: `head`, `line` and `value` are views into data_, and the erase shifts the
    // bytes under them.
    data_.erase(0, headEnd);
    state_ = State::Complete;
    return state_;
}

}  // namespace engine
