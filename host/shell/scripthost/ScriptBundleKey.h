// The key material of the script-bundle cipher: a settings asset of the package read by the host
// (and by the packer from the same file), so the values are data, not code.
#pragma once

#include <array>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string>

namespace Morvandel {

struct ScriptBundleKeyError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct ScriptBundleKey {
    std::array<uint32_t, 19> table{};  // words 0-3 the TEA-family key; 13 and 2 the XOR masks
    uint32_t delta = 0;                // round constant D
    uint8_t seed = 0;                  // trailer scrambler: 16-bit state starts here
    uint8_t multiplier = 0;
    uint8_t addend = 0;

    // {"key": [19 unsigned 32-bit integers], "delta": u32, "seed": u8, "multiplier": u8,
    //  "addend": u8}, nothing else; throws ScriptBundleKeyError naming what is wrong.
    static ScriptBundleKey FromJson(const nlohmann::json& json);
    // The package's setting (resources/Settings/ScriptBundleKey.asset); throws
    // ScriptBundleKeyError when it is missing or malformed.
    static ScriptBundleKey FromPackage();
};

}  // namespace Morvandel
