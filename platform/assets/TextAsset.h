// Raw bytes loaded from a bundle or from resources, readable as text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/assets/AssetType.h"
#include "platform/core/Object.h"

namespace engine {

class TextAsset : public Object {
public:
    TextAsset(std::string name, std::vector<uint8_t> bytes)
        : Object(std::move(name)), bytes_(std::move(bytes)) {}

    const std::vector<uint8_t>& bytes() const { return bytes_; }
    // The bytes as UTF-8 text, a leading byte-order mark left out.
    std::string text() const;

private:
    std::vector<uint8_t> bytes_;
};

template <>
struct AssetTypeOf<TextAsset> {
    static constexpr const AssetType& value = asset_types::TextAsset;
};

}  // namespace engine
