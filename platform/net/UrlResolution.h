// URL references resolved against a base URL exactly as RFC 3986 section 5 says (strict mode: a
// reference with a scheme is taken as it is, even when it names the base's scheme), and the
// escaping that turns a text into something a request can carry.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The target URL of `reference` against `base`; nothing when `base` is not an absolute URI or
// either text is not a URI reference.
std::optional<std::string> ResolveUrlReference(std::string_view base, std::string_view reference);

// True when `text` parses as a URI with a scheme.
bool IsAbsoluteUrl(std::string_view text);

// Percent-encodes (UTF-8 bytes, upper-case hex) every byte that a URI cannot hold: controls,
// space, non-ASCII and " < > \ ^ ` { | }. Reserved characters and existing %XX escapes stay,
// so the text keeps its meaning; a '%' not followed by two hex digits becomes "%25".
std::string EscapeUrlText(std::string_view text);

}  // namespace engine
