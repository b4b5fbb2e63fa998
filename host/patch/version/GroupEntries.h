// The readings of the reply's group version entries ("$" entries): which group each belongs to,
// the version the start-up update takes from it and the version the scripts' one-shot fetch takes
// from the first entry. Text rules only, so that the fuzz tree runs them over any reply.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Version.h"

namespace version_entries {

// The entry split at every "$" (a leading "$" gives an empty first field).
std::vector<std::string> SplitAtDollar(const std::string& entry);

struct GroupPrefix {
    std::string groupName;
    std::optional<std::string> prefix;  // the group's hashNamePrefix; none: the group takes none
};

// (group name, entry) for every group in order and, within it, every entry in order that begins
// with the group's prefix; a later pair of one group replaces an earlier one when kept in a map.
std::vector<std::pair<std::string, std::string>> MatchGroupEntries(
    const std::vector<GroupPrefix>& groups, const std::vector<std::string>& entries);

// The server version the start-up update reads from a group's entry: fields 2, 3 and 4 as
// major.minor.build for the default group, field 2 as 0.0.build for any other; each a whole
// decimal number within int32 and not negative. None when the entry has no such fields.
std::optional<System::Version> GroupServerVersion(const std::string& entry, bool defaultGroup);

// The version the scripts' one-shot fetch reads from the reply's first entry: fields 2, 3 and 4
// parsed as a version. Throws std::runtime_error (too few fields) or engine::ArgumentError.
System::Version FetchedVersion(const std::string& entry);

}  // namespace version_entries
