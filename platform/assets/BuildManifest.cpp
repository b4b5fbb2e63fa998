/*
 * Holds a map from bundle name to direct dependencies, with conversion from and to JSON. Parse
 * checks the document and feeds it through Add, and ToJson gives back the same shape. The queries
 * only read the map and accept names without an entry, which count as having no dependencies.
 */
#include "platform/assets/BuildManifest.h"

#include <set>

#include "platform/assets/JsonDocument.h"

namespace engine {

std::shared_ptr<BuildManifest> BuildManifest::Parse(std::span<const uint8_t> bytes,
                                                    std::string_view what) {
    const nlohmann::json json = ParseJsonDocument(bytes, what);
    auto bundles = json.is_object() ? json.find("bundles") : json.end();
    if (!json.is_object() || bundles == json.end() || !bundles->is_object()) {
        throw AssetFormatError(std::string(what) + ": the manifest needs an object \"bundles\"");
    }
    auto manifest = std::make_shared<BuildManifest>();
    for (const auto& [name, deps] : bundles->items()) {
        if (name.empty() || !deps.is_array()) {
            throw AssetFormatError(std::string(what) + ": bundle \"" + name +
                                   "\" needs an array of dependencies");
        }
        std::vector<std::string> list;
        for (const auto& dep : deps) {
            if (!dep.is_string() || dep.get_ref<const std::string&>().empty()) {
                throw AssetFormatError(std::string(what) + ": a dependency of \"" + name +
                                       "\" is not a non-empty string");
            }
            list.push_back(dep.get<std::string>());
        }
        manifest->Add(name, std::move(list));
    }
    return manifest;
}

nlohmann::json BuildManifest::ToJson() const {
    nlohmann::json bundles = nlohmann::json::object();
    for (const auto& [name, deps] : bundles_) {
        bundles[name] = deps;
    }
    return {{"bundles", std::move(bundles)}};
}

void BuildManifest::Add(std::string bundle, std::vector<std::string> dependencies) {
    // A second Add for the same bundle replaces its list; the two are not merged.
    bundles_[std::move(bundle)] = std::move(dependencies);
}

std::vector<std::string> BuildManifest::GetAllAssetBundles() const {
    std::vector<std::string> names;
    names.reserve(bundles_.size());
    for (const auto& entry : bundles_) {
        names.push_back(entry.first);
    }
    return names;
}

std::vector<std::string> BuildManifest::GetDirectDependencies(std::string_view bundle) const {
    auto it = bundles_.find(bundle);
    return it == bundles_.end() ? std::vector<std::string>{} : it->second;
}

std::vector<std::string> BuildManifest::GetAllDependencies(std::string_view bundle) const {
    // Iterative depth-first walk: a frame is a bundle and the next dependency to visit.
    std::vector<std::string> order;
    // Seeding with the start bundle keeps a cycle from visiting it again or listing it among its
    // own dependencies.
    std::set<std::string, std::less<>> seen{std::string(bundle)};
    std::vector<std::pair<std::string, size_t>> stack{{std::string(bundle), 0}};
    while (!stack.empty()) {
        auto& [name, next] = stack.back();
        auto it = bundles_.find(name);
        // A bundle is emitted once its list is used up. With A -> [B, C] and B -> [C], the walk
        // goes A, B, C and emits C, then B; A's own C is already seen, and A at the bottom of the
        // stack is left out.
        if (it == bundles_.end() || next >= it->second.size()) {
            if (stack.size() > 1) {
                order.push_back(name);
            }
            stack.pop_back();
            continue;
        }
        // Advance before the push: emplace_back may move the frames and leave name and next
        // dangling. dep stays valid because it refers into bundles_.
        const std::string& dep = it->second[next++];
        if (seen.insert(dep).second) {
            stack.emplace_back(dep, 0);
        }
    }
    return order;
}

}  // namespace engine
