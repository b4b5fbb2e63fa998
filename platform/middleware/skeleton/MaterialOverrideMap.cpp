/*
 * Keeps a small list of material pairs, searched linearly by the address of the original. Set
 * holds the list to one entry per original with neither side null, so a null from Get means "no
 * override", and Contains and Resolve rely on that.
 */
#include "platform/middleware/skeleton/MaterialOverrideMap.h"

#include <algorithm>

namespace middleware::skeleton {

engine::Material* MaterialOverrideMap::Get(const engine::Material* original) const {
    for (const auto& [from, to] : entries_) {
        if (from.get() == original) {
            return to.get();
        }
    }
    return nullptr;
}

void MaterialOverrideMap::Set(std::shared_ptr<engine::Material> original,
                              std::shared_ptr<engine::Material> replacement) {
    // A null original is ignored, since Resolve(nullptr) would otherwise start returning a
    // material.
    if (!original) {
        return;
    }
    if (!replacement) {
        Remove(original.get());
        return;
    }
    for (auto& entry : entries_) {
        if (entry.first == original) {
            // Assigning in place keeps the entry's position; removing and appending would move it
            // to the end.
            entry.second = std::move(replacement);
            return;
        }
    }
    entries_.emplace_back(std::move(original), std::move(replacement));
}

void MaterialOverrideMap::Remove(const engine::Material* original) {
    entries_.erase(
        std::remove_if(entries_.begin(), entries_.end(),
                       [&](const Entry& entry) { return entry.first.get() == original; }),
        entries_.end());
}

engine::Material* MaterialOverrideMap::Resolve(engine::Material* original) const {
    engine::Material* replacement = Get(original);
    return replacement != nullptr ? replacement : original;
}

}  // namespace middleware::skeleton
