// Named object layers: the optional "layers" array of <package>/package.json, 32 texts whose
// index is the layer number ("" for an unnamed layer). Without the array only layer 0 is named,
// "Default". Read on first use after the package opens (see docs/layers.md).
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace engine {

class LayerNames {
public:
    static constexpr int kLayerCount = 32;

    // The layer's number, -1 for an empty name or one that names no layer.
    static int NameToLayer(std::string_view name);
    // "" for an unnamed layer or a number outside 0..31.
    static std::string LayerToName(int layer);
    // Reads the names of the open package (or the defaults without one). Throws
    // AssetFormatError for a malformed array: not an array, more than 32 entries, or an entry
    // that is not a text.
    static void Reload();
    // Names set directly (tests, tools); kept until the next Reload.
    static void Set(const std::array<std::string, kLayerCount>& names);
};

}  // namespace engine
