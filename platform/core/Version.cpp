/*
 * Builds version numbers of two to four parts, reads them from dotted text and prints them back.
 * The constructors reject negative parts, while Parse splits the text, checks each piece with
 * ParsePart and fills the fields directly. A part that was not given is stored by Parse as -1, and
 * ToString leaves negative build and revision parts out.
 */
#include "platform/core/Version.h"

#include <cstdint>
#include <vector>

#include "platform/core/Errors.h"

namespace System {
namespace {

// Throws an error naming the offending parameter; zero is accepted.
void RequireNonNegative(int value, const char* name) {
    if (value < 0) {
        throw engine::ArgumentError(
            std::string("Version's parameters must be greater than or equal to zero: ") + name);
    }
}

bool IsWhite(char c) {
    // The range from tab to carriage return also covers line feed, vertical tab and form feed.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// One part: white space, an optional sign, decimal digits, white space.
bool ParsePart(std::string_view part, int& value) {
    size_t at = 0;
    while (at < part.size() && IsWhite(part[at])) {
        ++at;
    }
    size_t end = part.size();
    while (end > at && IsWhite(part[end - 1])) {
        --end;
    }
    bool negative = false;
    if (at < end && (part[at] == '+' || part[at] == '-')) {
        negative = part[at] == '-';
        ++at;
    }
    // Catches an empty or blank part as well as a sign with no digits after it.
    if (at == end) {
        return false;
    }
    int64_t number = 0;
    for (; at < end; ++at) {
        const char c = part[at];
        if (c < '0' || c > '9') {
            return false;
        }
        // Testing after each digit keeps the 64-bit total far from overflow, however long the part
        // is.
        number = number * 10 + (c - '0');
        if (number > INT32_MAX) {
            return false;
        }
    }
    // "-0" is accepted as 0, while "-1" is refused.
    if (negative && number != 0) {
        return false;
    }
    // Written only on success, so a failed part leaves the caller's value as it was.
    value = static_cast<int>(number);
    return true;
}

}  // namespace

// Parts are assigned in the body: "major(" and "minor(" would meet glibc's device-number macros
// wherever <sys/sysmacros.h> is included.
Version::Version(int major, int minor) {
    RequireNonNegative(major, "major");
    RequireNonNegative(minor, "minor");
    this->major = major;
    this->minor = minor;
}

// Delegating first means major and minor are checked before build, so the leftmost bad part is
// reported.
Version::Version(int major, int minor, int build) : Version(major, minor) {
    RequireNonNegative(build, "build");
    this->build = build;
}

Version::Version(int major, int minor, int build, int revision) : Version(major, minor, build) {
    RequireNonNegative(revision, "revision");
    this->revision = revision;
}

Version Version::Parse(std::string_view text) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        const size_t dot = text.find('.', start);
        parts.push_back(
            text.substr(start, dot == std::string_view::npos ? text.npos : dot - start));
        // Five pieces already prove the text too long, so the rest is not split. A trailing dot,
        // as in "1.", yields an empty last piece that ParsePart rejects.
        if (dot == std::string_view::npos || parts.size() > 4) {
            break;
        }
        start = dot + 1;
    }
    // Error messages quote at most the first 64 bytes of the input.
    const std::string quoted =
        "\"" + std::string(text.substr(0, 64)) + (text.size() > 64 ? "...\"" : "\"");
    if (parts.size() < 2 || parts.size() > 4) {
        throw engine::ArgumentError("Version string portion was too short or too long: " + quoted);
    }
    // Major and minor are always overwritten, since at least two parts exist; -1 stays where build
    // or revision is absent.
    int values[4] = {0, 0, -1, -1};
    for (size_t i = 0; i < parts.size(); ++i) {
        if (!ParsePart(parts[i], values[i])) {
            throw engine::ArgumentError("Version part " + std::to_string(i + 1) +
                                        " is not a non-negative 32-bit number: " + quoted);
        }
    }
    // The four-part constructor would throw on the -1 of an absent part, so the fields are
    // assigned directly.
    Version version;
    version.major = values[0];
    version.minor = values[1];
    version.build = values[2];
    version.revision = values[3];
    return version;
}

std::string Version::ToString() const {
    std::string text = std::to_string(major) + "." + std::to_string(minor);
    if (build >= 0) {
        text += "." + std::to_string(build);
        // Nested because a revision has a place only after a build: 1, 2, 3, -1 prints "1.2.3".
        if (revision >= 0) {
            text += "." + std::to_string(revision);
        }
    }
    return text;
}

}  // namespace System
