/*
 * Walks the body from key to key with a plain search and settles the answer at the first value
 * other than 1.
 */
#include "host/patch/version/ServerStateScan.h"

#include "host/patch/version/VersionTexts.h"

namespace {

bool IsWordCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

ServerStateScan ScanServerStates(std::string_view body) noexcept {
    constexpr std::string_view key = version_texts::kStateKey;
    bool any = false;
    size_t at = body.find(key);
    while (at != std::string_view::npos) {
        const size_t start = at + key.size();
        size_t end = start;
        while (end < body.size() && IsWordCharacter(body[end])) {
            ++end;
        }
        // A key with no word character after it, as in "state":"1", is no match and leaves any
        // untouched.
        if (end == start) {
            at = body.find(key, at + 1);
            continue;
        }
        // Text is compared, not a number, so "01" and "10" count as different.
        if (body.substr(start, end - start) != "1") {
            return ServerStateScan::Running;  // later matches cannot change the answer
        }
        any = true;
        at = body.find(key, end);
    }
    return any ? ServerStateScan::AllMaintain : ServerStateScan::NoState;
}
