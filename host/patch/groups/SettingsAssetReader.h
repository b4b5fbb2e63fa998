// Reading the update system's JSON settings assets by resource path: members named as the
// fields, an absent member keeps its default, an unknown one is ignored, and a member of the
// wrong JSON type (or a missing or unreadable asset) is an error naming the asset and the member.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace DramSel::CarvoskRuntime {

struct GroupSettingsError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class SettingsAssetReader {
public:
    // `assetName` names the asset in messages; throws GroupSettingsError when `json` is no
    // JSON object.
    SettingsAssetReader(std::string assetName, const nlohmann::json& json);

    // The document of the settings asset at a resource path (`<package>/resources/<path>.asset`).
    // Throws GroupSettingsError naming the asset when it is missing or no JSON document.
    static nlohmann::json Load(const std::string& resourcePath);

    void Text(const char* member, std::string& value) const;
    void Bool(const char* member, bool& value) const;
    void TextList(const char* member, std::vector<std::string>& value) const;
    // Members whose default is none: absent (or null) leaves them none.
    void OptionalText(const char* member, std::optional<std::string>& value) const;
    void OptionalTextList(const char* member, std::optional<std::vector<std::string>>& value) const;

    const std::string& assetName() const { return assetName_; }

private:
    [[noreturn]] void WrongType(const char* member, const char* expected) const;
    const nlohmann::json* Find(const char* member) const;
    std::vector<std::string> ReadList(const char* member, const nlohmann::json& value) const;

    std::string assetName_;
    const nlohmann::json& json_;
};

}  // namespace DramSel::CarvoskRuntime
