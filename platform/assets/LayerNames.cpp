// Layer names read from the package manifest.
#include "platform/assets/LayerNames.h"

#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>

#include "platform/assets/JsonDocument.h"
#include "platform/assets/Package.h"

namespace engine {

namespace {

using Names = std::array<std::string, LayerNames::kLayerCount>;

// Used when no package is open, its manifest cannot be opened or it has no "layers" key: layer 0
// is named, the others are empty.
Names Defaults() {
    Names names;
    names[0] = "Default";
    return names;
}

struct LayerState {
    std::mutex mutex;
    std::optional<Names> names;
    std::string root;  // the package the names were read from
};

LayerState& State() {
    static LayerState state;
    return state;
}

// An absent manifest gives the defaults, but a malformed one throws AssetFormatError.
Names ReadPackageNames() {
    if (!Package::IsOpen()) {
        return Defaults();
    }
    const std::string manifest = Package::root() + "/package.json";
    std::ifstream in(manifest, std::ios::binary);
    if (!in) {
        return Defaults();
    }
    std::ostringstream text;
    text << in.rdbuf();
    const nlohmann::json json = ParseJsonDocument(text.str(), manifest);
    const auto it = json.is_object() ? json.find("layers") : json.end();
    if (it == json.end()) {
        return Defaults();
    }
    if (!it->is_array() || it->size() > static_cast<std::size_t>(LayerNames::kLayerCount)) {
        throw AssetFormatError(manifest + ": \"layers\" is not an array of at most 32 texts");
    }
    // Starts from empty names, not from Defaults(): ["A", "B"] names layers 0 and 1 and leaves the
    // rest empty, and an empty array names none.
    Names names;
    for (std::size_t i = 0; i < it->size(); ++i) {
        if (!(*it)[i].is_string()) {
            throw AssetFormatError(manifest + ": \"layers\" entry " + std::to_string(i) +
                                   " is not a text");
        }
        names[i] = (*it)[i].get<std::string>();
    }
    return names;
}

// The caller must hold state.mutex while using the returned reference. The names are read again
// when the package root has changed. If reading throws, neither field is updated, so the next call
// tries again.
const Names& Current(LayerState& state) {
    const std::string root = Package::IsOpen() ? Package::root() : std::string();
    if (!state.names || state.root != root) {
        state.names = ReadPackageNames();
        state.root = root;
    }
    return *state.names;
}

}  // namespace

int LayerNames::NameToLayer(std::string_view name) {
    // Unnamed layers hold empty strings, so an empty name would otherwise match the first of them.
    if (name.empty()) {
        return -1;
    }
    LayerState& state = State();
    std::lock_guard lock(state.mutex);
    const Names& names = Current(state);
    for (int i = 0; i < kLayerCount; ++i) {
        if (names[static_cast<std::size_t>(i)] == name) {
            // If a name occurs twice, the lowest layer wins.
            return i;
        }
    }
    return -1;
}

std::string LayerNames::LayerToName(int layer) {
    if (layer < 0 || layer >= kLayerCount) {
        return {};
    }
    LayerState& state = State();
    std::lock_guard lock(state.mutex);
    // The result is copied before the lock is released.
    return Current(state)[static_cast<std::size_t>(layer)];
}

void LayerNames::Reload() {
    LayerState& state = State();
    std::lock_guard lock(state.mutex);
    state.names.reset();
    // Reads at once, so a bad manifest throws here and not at a later lookup.
    Current(state);
}

void LayerNames::Set(const Names& names) {
    LayerState& state = State();
    std::lock_guard lock(state.mutex);
    state.names = names;
    // Recording the current root keeps Current from replacing these names; they last until the
    // root changes or Reload runs.
    state.root = Package::IsOpen() ? Package::root() : std::string();
}

}  // namespace engine
