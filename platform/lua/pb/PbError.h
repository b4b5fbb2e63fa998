// The failure the "pb" module's C++ steps throw; the Lua glue turns it into a script error.
#pragma once

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine::pb {

class PbError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Fills each "%s" of `pattern` with the next piece, in order.
std::string Fill(std::string_view pattern, std::initializer_list<std::string_view> pieces);

[[noreturn]] void Fail(std::string_view pattern,
                       std::initializer_list<std::string_view> pieces = {});

}  // namespace engine::pb
