// The update system's settings asset "CKCaches/SaveData": the per-group settings assets, in
// group order, and the CDN addresses every group starts with.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace DramSel::CarvoskRuntime {

struct SaveData {
    // Editor paths of the groups' settings ("Assets/Resources/Packs/MAP.asset").
    std::vector<std::string> packDataPathArr;
    std::string assetBundlePath;  // not read by the host
    std::string luaBundlePath;    // not read by the host
    std::string archivePath;      // not read by the host
    std::string cdnPath;          // not read by the host
    std::vector<std::string> cdnUrlList{""};

    // Throws GroupSettingsError naming `assetName` and the member of the wrong type.
    static SaveData FromJson(const nlohmann::json& json, const std::string& assetName);
    // The asset at its resource path; throws GroupSettingsError naming it.
    static SaveData Load();
};

}  // namespace DramSel::CarvoskRuntime
