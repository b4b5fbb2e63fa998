// A resource group's settings asset: its name, whether it is a main group, the path prefix of
// its bundles and the names of its files. A member whose default is none stays absent when the
// asset leaves it out: the group then has no file of that kind (an empty name would make the
// data folder itself the file that is tested and deleted).
#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

namespace DramSel::CarvoskRuntime {

class VirtualPackData : public std::enable_shared_from_this<VirtualPackData> {
public:
    std::string groupName = "DEFAULT_RES";
    bool isMajorRes = true;
    std::string prefix;                                 // empty for a group without its own prefix
    std::string hashName = "hash";                      // not read by the host
    std::optional<std::string> packageHashFileName;     // the group's hash list
    std::optional<std::string> versionFileName;         // the group's version file
    std::optional<std::string> archiveVersionFileName;  // not read by the host
    std::optional<std::string> hashNamePrefix;          // start of its version entry
    std::optional<std::vector<std::string>> defaultTogather;  // not read by the host
    std::optional<std::vector<std::string>> checkFileArr;     // bundle names of its check files

    // Throws GroupSettingsError naming `assetName` and the member of the wrong type.
    static std::shared_ptr<VirtualPackData> FromJson(const nlohmann::json& json,
                                                     const std::string& assetName);
    // The asset at a resource path ("Packs/MAP"); throws GroupSettingsError naming it.
    static std::shared_ptr<VirtualPackData> Load(const std::string& resourcePath);
};

}  // namespace DramSel::CarvoskRuntime
