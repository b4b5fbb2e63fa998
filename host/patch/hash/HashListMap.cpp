/*
 * Keeps entries in a vector in the order their paths came, with an index from path to slot for
 * lookup. Removing a path leaves a null slot, so the other slot numbers stay valid until Compact
 * closes the gaps and renumbers the index.
 */
#include "host/patch/hash/HashListMap.h"

#include "platform/core/Errors.h"

namespace DramSel::CarvoskRuntime {

HashEntry HashListMap::Find(std::string_view path) const {
    const auto found = index_.find(path);
    return found == index_.end() ? nullptr : slots_[found->second];
}

void HashListMap::Set(HashEntry entry) {
    if (!entry) {
        throw engine::ArgumentError("a hash list entry must not be null");
    }
    const auto found = index_.find(std::string_view(entry->path));
    if (found != index_.end()) {
        slots_[found->second] = std::move(entry);
        return;
    }
    index_.emplace(entry->path, slots_.size());
    slots_.push_back(std::move(entry));
}

bool HashListMap::Remove(std::string_view path) {
    const auto found = index_.find(path);
    if (found == index_.end()) {
        return false;
    }
    slots_[found->second] = nullptr;
    index_.erase(found);
    // With 65 slots the half is 32, so the removal that leaves 31 paths compacts; up to 64 slots
    // the gaps stay.
    if (slots_.size() > 64 && index_.size() < slots_.size() / 2) {
        Compact();
    }
    return true;
}

std::vector<HashEntry> HashListMap::Entries() const {
    std::vector<HashEntry> entries;
    entries.reserve(index_.size());
    ForEach([&](const HashEntry& entry) { entries.push_back(entry); });
    return entries;
}

void HashListMap::Compact() {
    std::vector<HashEntry> kept;
    kept.reserve(index_.size());
    for (HashEntry& entry : slots_) {
        if (entry) {
            // The path is read before the entry is moved out. Each live path is already in the
            // index, so this only renumbers.
            index_[entry->path] = kept.size();
            kept.push_back(std::move(entry));
        }
    }
    slots_ = std::move(kept);
}

}  // namespace DramSel::CarvoskRuntime
