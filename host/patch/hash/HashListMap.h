// A group's hash list as a map from path to entry that keeps the order in which paths first
// came: setting a path that is there replaces its entry in place, removing it drops it, and a
// path set anew goes to the end.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/patch/hash/HashListLine.h"

namespace DramSel::CarvoskRuntime {

class HashListMap {
public:
    // The entry of a path; null when there is none.
    HashEntry Find(std::string_view path) const;
    bool Contains(std::string_view path) const { return Find(path) != nullptr; }
    // Keyed by the entry's path.
    void Set(HashEntry entry);
    bool Remove(std::string_view path);

    std::size_t size() const { return index_.size(); }
    bool empty() const { return index_.empty(); }
    // Every entry in map order.
    std::vector<HashEntry> Entries() const;

    template <typename Visit>
    void ForEach(Visit&& visit) const {
        for (const HashEntry& entry : slots_) {
            if (entry) {
                visit(entry);
            }
        }
    }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const {
            return std::hash<std::string_view>{}(text);
        }
    };
    void Compact();

    std::vector<HashEntry> slots_;  // in order; null where a path was removed
    std::unordered_map<std::string, std::size_t, Hash, std::equal_to<>> index_;
};

}  // namespace DramSel::CarvoskRuntime
