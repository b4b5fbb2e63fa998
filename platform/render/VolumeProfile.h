// A volume profile: the settings objects of a volume, at most one of each kind, added by type.
#pragma once

#include <memory>
#include <typeindex>
#include <vector>

#include "platform/core/Object.h"
#include "platform/render/VolumeComponent.h"

namespace engine {

class VolumeProfile : public Object {
public:
    VolumeProfile();
    ~VolumeProfile() override;

    // A new settings object of kind T with every override set to `overrides`, added to the
    // profile. Throws InvalidOperationError when the profile holds one of that kind already.
    template <class T>
    T* Add(bool overrides = false) {
        auto settings = std::make_shared<T>();
        T* raw = settings.get();
        Add(typeid(T), std::move(settings), overrides);
        return raw;
    }
    // The settings of kind T, or null.
    template <class T>
    T* Get() const {
        return static_cast<T*>(Find(typeid(T)));
    }
    template <class T>
    bool Has() const {
        return Find(typeid(T)) != nullptr;
    }
    // Takes the settings of kind T out (and destroys them); nothing when absent.
    template <class T>
    void Remove() {
        Remove(typeid(T));
    }

    // The settings in the order they were added.
    std::vector<std::shared_ptr<VolumeComponent>> components() const;

    // The type-erased forms of the above.
    void Add(std::type_index kind, std::shared_ptr<VolumeComponent> settings, bool overrides);
    VolumeComponent* Find(std::type_index kind) const;
    void Remove(std::type_index kind);

protected:
    void DestroyObject() override;

private:
    struct Entry {
        std::type_index kind;
        std::shared_ptr<VolumeComponent> settings;
    };
    std::vector<Entry> entries_;
};

}  // namespace engine
