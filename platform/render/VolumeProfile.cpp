/*
 * Keeps a volume's settings in a flat list in insertion order and looks them up by a linear search
 * on their type. Add refuses a second entry of a kind, so Find and Remove can stop at the first
 * match. Removing an entry, or destroying the profile, also destroys the settings objects
 * concerned.
 */
#include "platform/render/VolumeProfile.h"

#include <algorithm>

#include "platform/core/Errors.h"

namespace engine {

VolumeProfile::VolumeProfile() = default;
VolumeProfile::~VolumeProfile() = default;

std::vector<std::shared_ptr<VolumeComponent>> VolumeProfile::components() const {
    std::vector<std::shared_ptr<VolumeComponent>> out;
    out.reserve(entries_.size());
    for (const Entry& entry : entries_) {
        out.push_back(entry.settings);
    }
    return out;
}

void VolumeProfile::Add(std::type_index kind, std::shared_ptr<VolumeComponent> settings,
                        bool overrides) {
    if (!settings) {
        throw NullReferenceError("settings");
    }
    if (Find(kind) != nullptr) {
        throw InvalidOperationError("Component already exists in the volume");
    }
    settings->SetAllOverridesTo(overrides);
    entries_.push_back(Entry{kind, std::move(settings)});
}

VolumeComponent* VolumeProfile::Find(std::type_index kind) const {
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const Entry& entry) { return entry.kind == kind; });
    return it == entries_.end() ? nullptr : it->settings.get();
}

void VolumeProfile::Remove(std::type_index kind) {
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const Entry& entry) { return entry.kind == kind; });
    if (it == entries_.end()) {
        return;
    }
    // This pointer keeps the settings alive once their entry is erased, so the profile has already
    // stopped listing them when they are destroyed.
    std::shared_ptr<VolumeComponent> settings = std::move(it->settings);
    entries_.erase(it);
    Object::DestroyImmediate(settings.get());
}

void VolumeProfile::DestroyObject() {
    std::vector<Entry> entries;
    // Emptied before the loop, so a lookup made during the destruction finds nothing.
    entries.swap(entries_);
    for (Entry& entry : entries) {
        Object::DestroyImmediate(entry.settings.get());
    }
    MarkDestroyed();
}

}  // namespace engine
