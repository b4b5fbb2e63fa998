/*
 * Cuts "$"-separated version entries into fields and reads versions from them by position.
 * SplitAtDollar feeds both readers, which differ on bad input: GroupServerVersion answers none,
 * FetchedVersion throws. MatchGroupEntries works on the whole entry text, before any split.
 * Nothing here keeps state, so the calls need no order.
 */
#include "host/patch/version/GroupEntries.h"

#include <charconv>
#include <stdexcept>

namespace version_entries {
namespace {

// A whole field of decimal digits (an optional sign) within int32 and not negative.
std::optional<int> VersionPart(const std::vector<std::string>& fields, size_t index) {
    if (index >= fields.size()) {
        return std::nullopt;
    }
    const std::string& text = fields[index];
    int value = 0;
    const char* end = text.data() + text.size();
    auto [at, error] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character it can't use, so "12a" fails the `at` test and an
    // empty field reports an error. It accepts a minus sign, which is why negative values need
    // their own test.
    if (error != std::errc() || at != end || value < 0) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::vector<std::string> SplitAtDollar(const std::string& entry) {
    std::vector<std::string> fields;
    size_t start = 0;
    // "$main$4$1$7" gives "", "main", "4", "1", "7", so fields 2 to 4 hold the version 4.1.7. A
    // trailing "$" gives an empty last field, and text without "$" comes back as one field.
    for (size_t at = entry.find('$'); at != std::string::npos; at = entry.find('$', start)) {
        fields.push_back(entry.substr(start, at - start));
        start = at + 1;
    }
    fields.push_back(entry.substr(start));
    return fields;
}

std::vector<std::pair<std::string, std::string>> MatchGroupEntries(
    const std::vector<GroupPrefix>& groups, const std::vector<std::string>& entries) {
    std::vector<std::pair<std::string, std::string>> matches;
    for (const GroupPrefix& group : groups) {
        if (!group.prefix) {
            continue;
        }
        for (const std::string& entry : entries) {
            // An empty prefix matches every entry, and one entry may be listed under several
            // groups.
            if (entry.starts_with(*group.prefix)) {
                matches.emplace_back(group.groupName, entry);
            }
        }
    }
    return matches;
}

std::optional<System::Version> GroupServerVersion(const std::string& entry, bool defaultGroup) {
    const std::vector<std::string> fields = SplitAtDollar(entry);
    if (defaultGroup) {
        const auto major = VersionPart(fields, 2);
        const auto minor = VersionPart(fields, 3);
        const auto build = VersionPart(fields, 4);
        if (major && minor && build) {
            return System::Version(*major, *minor, *build);
        }
        return std::nullopt;
    }
    // "$cv$12" gives 0.0.12; further fields are ignored.
    if (const auto build = VersionPart(fields, 2)) {
        return System::Version(0, 0, *build);
    }
    return std::nullopt;
}

System::Version FetchedVersion(const std::string& entry) {
    const std::vector<std::string> fields = SplitAtDollar(entry);
    if (fields.size() < 5) {
        throw std::runtime_error("lua fetch verion: too few fields in " + entry);
    }
    return System::Version::Parse(fields[2] + "." + fields[3] + "." + fields[4]);
}

}  // namespace version_entries
