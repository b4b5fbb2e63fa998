/*
 * Turns a mode's text into a GatewayMode and back. Parse trims the text, splits it into a mode
 * word and an argument, matches the word against Name and lets the kind decide what the argument
 * may be. Text writes the same words from Name, so what it returns for a parsed mode parses to an
 * equal one. Errors leave through Refuse as std::invalid_argument.
 */
#include "tools/loopback/GatewayMode.h"

#include <charconv>
#include <stdexcept>

namespace loopback {

namespace {

// Narrows the view without copying, so the result lives only as long as the caller's text. Text
// made of blanks alone comes back empty.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

[[noreturn]] void Refuse(std::string_view text, std::string_view why) {
    throw std::invalid_argument("gateway mode \"" + std::string(text) + "\": " + std::string(why));
}

// `whole` serves only the error message, while `digits` is what gets parsed.
std::uint32_t Number(std::string_view whole, std::string_view digits, std::uint32_t low,
                     std::uint32_t high) {
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // from_chars stops at the first character that is no digit, so the end check refuses "5x". A
    // sign is refused too, and 4294967296 fails as out of range.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() ||
        value < low || value > high) {
        Refuse(whole, "expects a number from " + std::to_string(low) + " to " +
                          std::to_string(high));
    }
    return value;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Digits pair up from left to right, so "0AFF" and "0A FF" both give 10 and 255.
std::vector<std::uint8_t> HexBytes(std::string_view whole, std::string_view hex) {
    std::vector<std::uint8_t> bytes;
    int high = -1;
    for (char c : hex) {
        if (c == ' ' || c == '\t') {
            // A blank may stand between bytes but not inside one: "0 A" is refused.
            if (high >= 0) Refuse(whole, "hex bytes come in pairs of digits");
            continue;
        }
        const int digit = HexDigit(c);
        if (digit < 0) Refuse(whole, "expects hex bytes");
        if (high < 0) {
            high = digit;
        } else {
            bytes.push_back(static_cast<std::uint8_t>(high * 16 + digit));
            high = -1;
        }
    }
    if (high >= 0) Refuse(whole, "hex bytes come in pairs of digits");
    return bytes;
}

const char* Name(GatewayMode::Kind kind) {
    switch (kind) {
        case GatewayMode::Kind::Answer: return "answer";
        case GatewayMode::Kind::Silent: return "silent";
        case GatewayMode::Kind::Close: return "close";
        case GatewayMode::Kind::Raw: return "raw";
        case GatewayMode::Kind::Dribble: return "dribble";
        case GatewayMode::Kind::Compressed: return "compressed";
        case GatewayMode::Kind::Command: return "command";
        case GatewayMode::Kind::Repeat: return "repeat";
    }
    return "?";
}

}  // namespace

// Each byte has its top bit set, which in a varint announces another byte, so the number never
// ends.
std::vector<std::uint8_t> GatewayMode::DefaultRawPayload() {
    return {0xFF, 0xFF, 0xFF, 0xFF};
}

GatewayMode GatewayMode::Parse(std::string_view text) {
    const std::string_view whole = Trim(text);
    const std::size_t space = whole.find_first_of(" \t");
    const std::string_view word = whole.substr(0, space);
    const std::string_view rest =
        space == std::string_view::npos ? std::string_view() : Trim(whole.substr(space));
    GatewayMode mode;
    using K = Kind;
    // A kind left out of this list is refused as unknown, even when Name has a word for it.
    for (K kind : {K::Answer, K::Silent, K::Close, K::Raw, K::Dribble, K::Compressed, K::Command,
                   K::Repeat}) {
        if (word != Name(kind)) continue;
        mode.kind = kind;
        switch (kind) {
            case K::Raw:
                mode.bytes = rest.empty() ? DefaultRawPayload() : HexBytes(whole, rest);
                return mode;
            case K::Command:
                mode.number = Number(whole, rest, 0, 65535);
                return mode;
            case K::Repeat:
                mode.number = Number(whole, rest, 1, kMaxRepeat);
                return mode;
            default:
                if (!rest.empty()) Refuse(whole, "takes no argument");
                return mode;
        }
    }
    Refuse(whole, "unknown mode (answer, silent, close, raw, dribble, compressed, command, "
                  "repeat)");
}

std::string GatewayMode::Text() const {
    std::string text = Name(kind);
    if (kind == Kind::Command || kind == Kind::Repeat) {
        text += " " + std::to_string(number);
    } else if (kind == Kind::Raw) {
        // Upper-case pairs, each after a space: the bytes 10 and 255 become "raw 0A FF".
        static const char* digits = "0123456789ABCDEF";
        for (std::uint8_t byte : bytes) {
            text += ' ';
            text += digits[byte >> 4];
            text += digits[byte & 15];
        }
    }
    return text;
}

}  // namespace loopback
