// The index of a CDN content folder, CONTENT/index.json: one row per resource group served
// from it, naming the group's platform folder and its whole "$" version entry, e.g.
//   {"format": 1, "groups": [{"platform": "android", "entry": "$DEFAULT_RES$1$0$5"}]}
// The file is outside input to the servers: every field is checked before use.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace loopback {

struct ContentGroup {
    std::string platform;  // the platform folder: CONTENT/<platform>/hash/<entry>
    std::string entry;     // the group's whole version entry
};

struct ContentIndex {
    std::vector<ContentGroup> groups;
};

class ContentIndexError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr std::string_view kContentIndexName = "index.json";
inline constexpr std::size_t kMaxContentIndexBytes = 1 << 20;
inline constexpr std::size_t kMaxContentGroups = 10'000;

// Throws ContentIndexError with the reason (and the file's path, for the reader).
ContentIndex ParseContentIndex(std::string_view text);
ContentIndex ReadContentIndex(const std::filesystem::path& contentFolder);

// A name usable as one folder or file name: not empty, not "." or "..", no "/" or NUL.
bool IsPlainName(std::string_view name);

}  // namespace loopback
