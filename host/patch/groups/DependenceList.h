// A settings asset of one list of names; nothing in the host reads it, it is only loadable.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace DramSel::CarvoskRuntime {

struct DependenceList {
    std::vector<std::string> dependenceList;

    // Throws GroupSettingsError naming `assetName` and the member of the wrong type.
    static DependenceList FromJson(const nlohmann::json& json, const std::string& assetName);
    static DependenceList Load(const std::string& resourcePath);
};

}  // namespace DramSel::CarvoskRuntime
