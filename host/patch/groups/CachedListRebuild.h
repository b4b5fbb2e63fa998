// The cached list made from a refetched server list, and the cached sizes of named paths: the
// text rules of a group's verification and cached-file sizes, apart from the files they read, so
// that the fuzz tree runs them over any text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace DramSel::CarvoskRuntime::cached_list {

// Lines keyed by the text before their first comma, in the order the keys first came; a later
// line replaces an earlier one in its first place.
class KeyedLines {
public:
    void Add(const std::string& line);
    const std::string* Find(const std::string& key) const;
    const std::vector<std::string>& lines() const { return lines_; }

private:
    std::vector<std::string> lines_;
    std::unordered_map<std::string, size_t> index_;
};

struct RebuiltList {
    std::vector<std::string> lines;    // the new cached list, in order
    std::vector<std::string> refused;  // server lines whose path the path rule refuses
};

// The new cached list after the server list `serverText` arrived. With the shipped version at
// least the server's: every server line whose path the shipped lines lack or list with another
// line. Otherwise: the server's line for each path of the cached lines with exactly three fields;
// none when the server lacks one of them (the cached list stays as it was). Lines whose path is
// not a confined relative path are left out and named in `refused`.
std::optional<RebuiltList> RebuildFromServer(std::string_view serverText, bool shippedAtLeastServer,
                                             const std::vector<std::string>& shippedLines,
                                             const std::vector<std::string>& cachedLines);

// The sum of the cached sizes of the given paths: a path listed twice counts with its first
// line, a path not listed adds nothing, a size that is not a count adds 0; held at INT64_MAX.
int64_t SizeOfPaths(const std::vector<std::string>& cachedLines,
                    const std::vector<std::string>& paths);

}  // namespace DramSel::CarvoskRuntime::cached_list
