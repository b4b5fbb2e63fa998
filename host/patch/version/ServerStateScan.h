// Reading the server-state answer's body: every "state" value in it, found by a plain scan
// rather than a regular expression, since the body is outside input and a recursive matcher
// overflows the stack on a long run of word characters.
#pragma once

#include <string_view>

enum class ServerStateScan {
    NoState,      // no "state" value at all
    AllMaintain,  // every value is exactly 1
    Running,      // at least one value differs from 1
};

// The matches are those of `"state":\w+` with ASCII word characters: the quoted key, a colon and
// the longest run of letters, digits and underscores after it (at least one).
// Raises nothing, so the query's "error while matching" cannot arise.
ServerStateScan ScanServerStates(std::string_view body) noexcept;
