// JSON from outside bytes (bundle listings, manifests, scenes, templates, settings) parsed with
// bounds: size and nesting depth are limited before the parser and the tree walkers see it.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

// A structural fault in outside content; the message names the file and what is wrong.
struct AssetFormatError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

inline constexpr size_t kMaxJsonBytes = size_t{64} << 20;
inline constexpr int kMaxJsonDepth = 512;

// Throws AssetFormatError("<what>: ...") for oversize, too deep or malformed text.
nlohmann::json ParseJsonDocument(std::string_view text, std::string_view what);
nlohmann::json ParseJsonDocument(std::span<const uint8_t> bytes, std::string_view what);

}  // namespace engine
