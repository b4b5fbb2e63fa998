/*
 * Converts between the JSON of a bundle listing and BundleListing. Parse applies the size and
 * depth bounds of ParseJsonDocument and hands the tree to FromJson, which throws at the first
 * fault instead of returning a partial listing. ToJson writes the same shape, so its output can go
 * through FromJson again as a check.
 */
#include "platform/assets/BundleListing.h"

#include "platform/assets/JsonDocument.h"
#include "platform/assets/RelativePath.h"

namespace engine {
namespace {

[[noreturn]] void Fail(std::string_view what, const std::string& fault) {
    throw AssetFormatError(std::string(what) + ": " + fault);
}

// A missing key, a wrong type and an empty string share one message; where says which object is at
// fault.
std::string RequireString(const nlohmann::json& object, const char* key, std::string_view what,
                          const std::string& where) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) {
        Fail(what, where + " needs a non-empty string \"" + key + "\"");
    }
    const auto& text = it->get_ref<const std::string&>();
    if (text.find('\0') != std::string::npos) {
        Fail(what, where + " \"" + key + "\" holds a NUL character");
    }
    return text;
}

}  // namespace

BundleListing BundleListing::Parse(std::span<const uint8_t> bytes, std::string_view what) {
    return FromJson(ParseJsonDocument(bytes, what), what);
}

BundleListing BundleListing::FromJson(const nlohmann::json& json, std::string_view what) {
    if (!json.is_object()) {
        Fail(what, "the listing is not a JSON object");
    }
    BundleListing listing;
    listing.name = RequireString(json, "name", what, "the listing");
    if (!IsConfinedRelativePath(listing.name)) {
        Fail(what, "bundle name is not a relative path: \"" + listing.name + "\"");
    }
    // Optional: a missing key leaves the list empty. "assets" must be present, though its array
    // may be empty.
    if (auto deps = json.find("dependencies"); deps != json.end()) {
        if (!deps->is_array()) {
            Fail(what, "\"dependencies\" is not an array");
        }
        for (const auto& dep : *deps) {
            if (!dep.is_string() || dep.get_ref<const std::string&>().empty()) {
                Fail(what, "a dependency is not a non-empty string");
            }
            listing.dependencies.push_back(dep.get<std::string>());
        }
    }
    auto assets = json.find("assets");
    if (assets == json.end() || !assets->is_array()) {
        Fail(what, "the listing needs an array \"assets\"");
    }
    for (size_t i = 0; i < assets->size(); ++i) {
        const auto& item = (*assets)[i];
        // Counted from zero, so the first element is reported as "asset 0".
        const std::string where = "asset " + std::to_string(i);
        if (!item.is_object()) {
            Fail(what, where + " is not an object");
        }
        BundleAssetEntry entry;
        entry.name = RequireString(item, "name", what, where);
        entry.type = RequireString(item, "type", what, where);
        entry.entry = RequireString(item, "entry", what, where);
        // The listing occupies bundle.json itself, so an asset must not claim that entry.
        if (!IsConfinedRelativePath(entry.entry) || entry.entry == kBundleListingEntry) {
            Fail(what, where + " names an unusable entry \"" + entry.entry + "\"");
        }
        // Keeps the whole object, including fields not read here, so loaders can find their
        // settings and ToJson can write them back.
        entry.settings = item;
        listing.assets.push_back(std::move(entry));
    }
    return listing;
}

nlohmann::json BundleListing::ToJson() const {
    nlohmann::json json = {{"name", name}, {"dependencies", dependencies}};
    auto& list = json["assets"] = nlohmann::json::array();
    for (const auto& asset : assets) {
        // The stored object comes first and the members overwrite it, so a changed name, type or
        // entry wins over the copy in settings. Settings that are not an object, such as null,
        // start from an empty one.
        nlohmann::json item =
            asset.settings.is_object() ? asset.settings : nlohmann::json::object();
        item["name"] = asset.name;
        item["type"] = asset.type;
        item["entry"] = asset.entry;
        list.push_back(std::move(item));
    }
    return json;
}

}  // namespace engine
