// A four-part version number of the language library's kind: major and minor always defined,
// build and revision -1 when the text left them out. Ordering ranks an undefined part below
// every defined one; equality needs all four parts equal.
#pragma once

#include <compare>
#include <memory>
#include <string>
#include <string_view>

namespace System {

class Version : public std::enable_shared_from_this<Version> {
public:
    int major = 0;
    int minor = 0;
    int build = -1;
    int revision = -1;

    Version() = default;
    // Throw engine::ArgumentError for a negative part.
    Version(int major, int minor);
    Version(int major, int minor, int build);
    Version(int major, int minor, int build, int revision);

    // Two to four parts separated by "."; each an optional sign and decimal digits with white
    // space allowed around them, at most 2147483647 and not negative. Throws
    // engine::ArgumentError naming the text otherwise.
    static Version Parse(std::string_view text);

    // The defined parts joined by ".".
    std::string ToString() const;

    friend bool operator==(const Version& a, const Version& b) {
        return a.major == b.major && a.minor == b.minor && a.build == b.build &&
               a.revision == b.revision;
    }
    friend std::strong_ordering operator<=>(const Version& a, const Version& b) {
        if (auto order = a.major <=> b.major; order != 0) {
            return order;
        }
        if (auto order = a.minor <=> b.minor; order != 0) {
            return order;
        }
        if (auto order = a.build <=> b.build; order != 0) {
            return order;
        }
        return a.revision <=> b.revision;
    }
};

}  // namespace System
