/*
 * Builds a group's new cached list by matching server lines with shipped or cached lines on their
 * path, and sums cached sizes by path. RebuildFromServer puts its inputs into KeyedLines, which
 * removes duplicate paths and keeps their order, then picks lines and sorts them into accepted and
 * refused. Nothing here touches a file.
 */
#include "host/patch/groups/CachedListRebuild.h"

#include "host/patch/groups/CachedListText.h"
#include "host/patch/hash/GroupHashList.h"
#include "platform/assets/RelativePath.h"

namespace DramSel::CarvoskRuntime::cached_list {

void KeyedLines::Add(const std::string& line) {
    // The size before the push is the index the new line will get. Adding "a,1,x", "b,2,y" and
    // "a,3,z" leaves "a,3,z", "b,2,y".
    const auto [it, added] = index_.try_emplace(KeyOf(line), lines_.size());
    if (added) {
        lines_.push_back(line);
    } else {
        lines_[it->second] = line;
    }
}

// The pointer leads into lines_, so it holds only until the next Add.
const std::string* KeyedLines::Find(const std::string& key) const {
    const auto it = index_.find(key);
    return it == index_.end() ? nullptr : &lines_[it->second];
}

std::optional<RebuiltList> RebuildFromServer(std::string_view serverText, bool shippedAtLeastServer,
                                             const std::vector<std::string>& shippedLines,
                                             const std::vector<std::string>& cachedLines) {
    KeyedLines server;
    for (const std::string& line : GroupHashList::ReadServerLines(serverText)) {
        server.Add(line);
    }
    std::vector<std::string> chosen;
    if (shippedAtLeastServer) {
        // The cached list holds what the server has beyond the shipped list.
        KeyedLines shipped;
        for (const std::string& line : shippedLines) {
            if (!line.empty()) {
                shipped.Add(line);
            }
        }
        for (const std::string& line : server.lines()) {
            const std::string* own = shipped.Find(KeyOf(line));
            // Whole lines are compared, so a changed size or hash selects the server's line even
            // though the path is shipped.
            if (own == nullptr || *own != line) {
                chosen.push_back(line);
            }
        }
    } else {
        KeyedLines cached;
        for (const std::string& line : cachedLines) {
            if (SplitFields(line).size() == 3) {
                cached.Add(line);
            }
        }
        for (const std::string& line : cached.lines()) {
            const std::string* fresh = server.Find(KeyOf(line));
            if (fresh == nullptr) {
                // One path unknown to the server gives up the whole rebuild, including the lines
                // already chosen.
                return std::nullopt;
            }
            chosen.push_back(*fresh);
        }
    }
    RebuiltList rebuilt;
    for (std::string& line : chosen) {
        // Server lines are outside data: one that could leave the bundle folder is never
        // cached, so no later check, repair or delete acts on its path.
        (engine::IsConfinedRelativePath(KeyOf(line)) ? rebuilt.lines : rebuilt.refused)
            .push_back(std::move(line));
    }
    return rebuilt;
}

int64_t SizeOfPaths(const std::vector<std::string>& cachedLines,
                    const std::vector<std::string>& paths) {
    std::unordered_map<std::string, int64_t> sizes;  // a path's first line counts
    for (const std::string& line : cachedLines) {
        const std::vector<std::string> fields = SplitFields(line);
        if (fields.size() >= 2) {
            sizes.try_emplace(fields[0], ByteCount(fields[1]));
        }
    }
    int64_t total = 0;
    for (const std::string& path : paths) {
        // Each occurrence in paths counts: with cached lines "a,10,x", "a,20,y" and "b,z,q", the
        // paths a, b, a give 10 + 0 + 10 = 20.
        if (const auto it = sizes.find(path); it != sizes.end()) {
            total = AddSize(total, it->second);
        }
    }
    return total;
}

}  // namespace DramSel::CarvoskRuntime::cached_list
