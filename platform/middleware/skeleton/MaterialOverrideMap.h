// A skeleton component's map from an atlas material to the material drawn in its place. Entries
// keep the order in which their atlas materials were first set.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "platform/render/Material.h"

namespace middleware::skeleton {

class MaterialOverrideMap {
public:
    using Entry = std::pair<std::shared_ptr<engine::Material>, std::shared_ptr<engine::Material>>;

    // The replacement of an atlas material, or null when it has none.
    engine::Material* Get(const engine::Material* original) const;
    bool Contains(const engine::Material* original) const { return Get(original) != nullptr; }
    // Adds or replaces the entry of `original`; a null replacement removes it.
    void Set(std::shared_ptr<engine::Material> original,
             std::shared_ptr<engine::Material> replacement);
    void Remove(const engine::Material* original);
    void Clear() { entries_.clear(); }
    size_t size() const { return entries_.size(); }
    const std::vector<Entry>& entries() const { return entries_; }
    // The material to draw for an atlas material: its replacement, else itself.
    engine::Material* Resolve(engine::Material* original) const;

private:
    std::vector<Entry> entries_;
};

}  // namespace middleware::skeleton
