// The content folder a CDN serves: per platform folder the group hash lists under "hash/" (named
// by the group's whole version entry) and one copy per MD5 of every listed file under
// "resource/", and the folder's index.json naming every group written into it.
//
//   CONTENT/index.json                          {"format": 1, "groups": [{"platform", "entry"}...]}
//   CONTENT/<platform>/hash/<entry>             the group's hash list
//   CONTENT/<platform>/resource/<md5>           a file, named by the MD5 of its bytes
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tools/pack/HashListMaker.h"

namespace pack {

struct ContentGroup {
    std::string platform;
    std::string entry;
    bool operator==(const ContentGroup&) const = default;
};

// Throws unless `name` can name one file of a folder: not empty, no "/" or NUL, not "." or "..".
// `what` names the value in the message ("entry", "platform").
void CheckFolderName(std::string_view what, std::string_view name);

// The groups of CONTENT/index.json in their order; none when the file is absent. Throws for a
// file that is not an index of format 1, rather than overwrite what someone else keeps there.
std::vector<ContentGroup> ReadContentIndex(const std::filesystem::path& content);
std::string ContentIndexText(const std::vector<ContentGroup>& groups);

struct CdnGroupResult {
    std::vector<HashListLine> lines;  // the group's hash list
    size_t copied = 0;                // resources that were not in the folder yet
};

// Writes the selected files of `dir` as one group into `content`: the resources first, then the
// hash list, then the index (the same platform and entry replaced in place, a new group
// appended), so the index never names a hash list whose files are missing. One run at a time
// per content folder.
CdnGroupResult WriteCdnGroup(const std::filesystem::path& dir, const PathSelection& selection,
                             const ContentGroup& group, const std::filesystem::path& content);

}  // namespace pack
