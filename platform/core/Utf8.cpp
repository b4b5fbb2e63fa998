/*
 * Converts between UTF-8 bytes and code points. DecodeUtf8 and PrefixBytes both walk the text
 * through Step, so they agree on where each character ends even when the input is malformed.
 * AppendUtf8 goes the other way, one code point at a time, and keeps no state between calls.
 */
#include "platform/core/Utf8.h"

#include <cstdint>

namespace engine {

namespace {

// Decodes the character at `i`; returns its length in bytes (1 for a broken byte).
size_t Step(std::string_view text, size_t i, char32_t& out) {
    const auto lead = static_cast<uint8_t>(text[i]);
    size_t length = 0;
    char32_t code = 0;
    // Smallest code point that needs this many bytes. The bytes C0 80 decode to 0, which is below
    // 0x80, so that overlong form is rejected.
    char32_t minimum = 0;
    if (lead < 0x80) {
        length = 1;
        code = lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        code = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        code = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        code = lead & 0x07;
        minimum = 0x10000;
    }
    // The length is still 0 for a stray continuation byte or a lead of F8 and above. The size test
    // must come before the loop, which reads up to length - 1 bytes past the lead.
    bool valid = length != 0 && i + length <= text.size();
    for (size_t k = 1; valid && k < length; ++k) {
        const auto next = static_cast<uint8_t>(text[i + k]);
        if ((next & 0xC0) != 0x80) {
            valid = false;
        } else {
            code = (code << 6) | (next & 0x3F);
        }
    }
    if (valid && length > 1 &&
        (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))) {
        valid = false;
    }
    // Consuming a single byte lets decoding resume at the very next one: E2 82 41 gives U+FFFD,
    // U+FFFD, then 'A'.
    if (!valid) {
        out = U'\uFFFD';
        return 1;
    }
    out = code;
    return length;
}

}  // namespace

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    // Step consumes at least one byte per character, so the byte count is an upper bound on the
    // result's length.
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        char32_t code = 0;
        i += Step(text, i, code);
        out.push_back(code);
    }
    return out;
}

// A count beyond the end of the text gives text.size().
size_t PrefixBytes(std::string_view text, size_t count) {
    size_t i = 0;
    for (size_t n = 0; n < count && i < text.size(); ++n) {
        char32_t code = 0;
        i += Step(text, i, code);
    }
    return i;
}

void AppendUtf8(std::string& out, char32_t code) {
    if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        code = 0xFFFD;
    }
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        // For example, U+00E9 becomes C3 A9: the top bits give 3 and the low six bits give 0x29.
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

}  // namespace engine
