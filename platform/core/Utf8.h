// UTF-8 decoding and encoding shared by the toolkit and the host's text functions. Outside text
// may be malformed: every byte that starts no valid sequence decodes to U+FFFD on its own, so a
// length never depends on what follows a broken byte.
#pragma once

#include <string>
#include <string_view>

namespace engine {

std::u32string DecodeUtf8(std::string_view text);
// Bytes taken by the first `count` characters, as DecodeUtf8 counts them.
size_t PrefixBytes(std::string_view text, size_t count);
// Appends the UTF-8 form of a code point (U+FFFD for surrogates and values past U+10FFFF).
void AppendUtf8(std::string& out, char32_t code);

}  // namespace engine
