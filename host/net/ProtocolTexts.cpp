// Formatting of the protocol layer's range texts and log time stamps.
#include "host/net/ProtocolTexts.h"

#include <cstdio>

#include "platform/core/WallClock.h"

namespace protocol_texts {

// Each slot is replaced at its first occurrence only, and a pattern without it stays unchanged.
// With -128 and 127, "[{0:d},{1:d}]" becomes "[-128,127]".
std::string FormatRange(std::string_view pattern, std::int64_t low, std::int64_t high) {
    std::string text(pattern);
    auto replace = [&text](std::string_view slot, std::int64_t value) {
        const auto at = text.find(slot);
        if (at != std::string::npos) {
            text.replace(at, slot.size(), std::to_string(value));
        }
    };
    replace("{0:d}", low);
    replace("{1:d}", high);
    return text;
}

std::string LocalTimeText() {
    const engine::CivilTime now = engine::WallClock::Now();
    // The usual stamp takes 23 characters and a terminator; snprintf cuts longer text instead of
    // running past the array.
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", now.year, now.month,
                  now.day, now.hour, now.minute, now.second, now.millisecond);
    return text;
}

}  // namespace protocol_texts
