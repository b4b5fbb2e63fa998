// A settings asset: a JSON document loaded by path or from a bundle; its reader gives its
// fields meaning.
#pragma once

#include <nlohmann/json.hpp>

#include "platform/assets/AssetType.h"
#include "platform/core/Object.h"

namespace engine {

class SettingsAsset : public Object {
public:
    SettingsAsset(std::string name, nlohmann::json data)
        : Object(std::move(name)), data_(std::move(data)) {}
    const nlohmann::json& data() const { return data_; }

private:
    nlohmann::json data_;
};

template <>
struct AssetTypeOf<SettingsAsset> {
    static constexpr const AssetType& value = asset_types::Settings;
};

}  // namespace engine
