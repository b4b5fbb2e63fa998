/*
 * Loads a settings document and copies its members into typed fields, so that the settings types
 * share one set of rules. Each getter looks its member up, checks the JSON type and only then
 * assigns, so a field keeps its default when the member is absent and its old value when the type
 * is wrong. Failures leave as GroupSettingsError.
 */
#include "host/patch/groups/SettingsAssetReader.h"

#include <nlohmann/json.hpp>

#include "host/patch/groups/GroupTexts.h"
#include "platform/assets/Package.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SettingsAsset.h"
#include "platform/assets/TextFile.h"

namespace DramSel::CarvoskRuntime {

// Keeps only a reference to the document, so the document must outlive the reader; the name is
// copied.
SettingsAssetReader::SettingsAssetReader(std::string assetName, const nlohmann::json& json)
    : assetName_(std::move(assetName)), json_(json) {
    if (!json_.is_object()) {
        throw GroupSettingsError(std::string(group_texts::kSettingsMalformed) + assetName_ +
                                 ": not a JSON object");
    }
}

nlohmann::json SettingsAssetReader::Load(const std::string& resourcePath) {
    const auto asset = engine::Resources::Load<engine::SettingsAsset>(resourcePath);
    if (asset) {
        return asset->data();
    }
    // The loader gives nothing both for no file and for a file that is no JSON.
    const std::string file = resourcePath + ".asset";
    // Both ways throw; the file test only decides whether the message says malformed or missing.
    // With no open package there is no folder to test, so the asset counts as missing.
    if (engine::Package::IsOpen() &&
        engine::IsRegularFile(engine::Package::resourcesPath() + "/" + file)) {
        throw GroupSettingsError(std::string(group_texts::kSettingsMalformed) + resourcePath +
                                 " (resources/" + file + "): not a JSON document");
    }
    throw GroupSettingsError(std::string(group_texts::kSettingsMissing) + resourcePath +
                             " (resources/" + file + ")");
}

// The pointer leads into the document itself. A member that is present with the value null is
// still found, so callers that allow null must test for it.
const nlohmann::json* SettingsAssetReader::Find(const char* member) const {
    const auto it = json_.find(member);
    return it == json_.end() ? nullptr : &*it;
}

void SettingsAssetReader::WrongType(const char* member, const char* expected) const {
    throw GroupSettingsError(std::string(group_texts::kSettingsMalformed) + assetName_ +
                             ": member \"" + member + "\" must be " + expected);
}

// Collects into a new list, so a wrong element, as in ["a", 5], raises before the caller's list is
// touched.
std::vector<std::string> SettingsAssetReader::ReadList(const char* member,
                                                       const nlohmann::json& value) const {
    if (!value.is_array()) {
        WrongType(member, "a list of texts");
    }
    std::vector<std::string> list;
    list.reserve(value.size());
    for (const auto& element : value) {
        if (!element.is_string()) {
            WrongType(member, "a list of texts");
        }
        list.push_back(element.get<std::string>());
    }
    return list;
}

void SettingsAssetReader::Text(const char* member, std::string& value) const {
    if (const nlohmann::json* found = Find(member)) {
        // A null member fails here too, because null is no string; only the optional getters let
        // it pass.
        if (!found->is_string()) {
            WrongType(member, "a text");
        }
        value = found->get<std::string>();
    }
}

void SettingsAssetReader::Bool(const char* member, bool& value) const {
    if (const nlohmann::json* found = Find(member)) {
        if (!found->is_boolean()) {
            WrongType(member, "true or false");
        }
        value = found->get<bool>();
    }
}

void SettingsAssetReader::TextList(const char* member, std::vector<std::string>& value) const {
    if (const nlohmann::json* found = Find(member)) {
        value = ReadList(member, *found);
    }
}

void SettingsAssetReader::OptionalText(const char* member,
                                       std::optional<std::string>& value) const {
    // Null is treated like an absent member: the caller's value is left alone, not reset.
    if (const nlohmann::json* found = Find(member); found && !found->is_null()) {
        if (!found->is_string()) {
            WrongType(member, "a text");
        }
        value = found->get<std::string>();
    }
}

void SettingsAssetReader::OptionalTextList(const char* member,
                                           std::optional<std::vector<std::string>>& value) const {
    if (const nlohmann::json* found = Find(member); found && !found->is_null()) {
        value = ReadList(member, *found);
    }
}

}  // namespace DramSel::CarvoskRuntime
