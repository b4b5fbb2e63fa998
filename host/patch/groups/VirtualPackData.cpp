/*
 * Builds a resource group's settings object from its JSON asset. Loading passes the document
 * straight to the parser, which starts from the defaults and overwrites just the members present,
 * so {} gives a major group named "DEFAULT_RES".
 */
#include "host/patch/groups/VirtualPackData.h"

#include <nlohmann/json.hpp>

#include "host/patch/groups/SettingsAssetReader.h"

namespace DramSel::CarvoskRuntime {

std::shared_ptr<VirtualPackData> VirtualPackData::FromJson(const nlohmann::json& json,
                                                           const std::string& assetName) {
    const SettingsAssetReader read(assetName, json);
    // Created under a shared_ptr because the type derives from enable_shared_from_this, whose
    // shared_from_this needs such an owner.
    auto data = std::make_shared<VirtualPackData>();
    read.Text("groupName", data->groupName);
    read.Bool("isMajorRes", data->isMajorRes);
    read.Text("prefix", data->prefix);
    read.Text("hashName", data->hashName);
    // From here on, absent stays distinct from an empty text: "" in the asset sets the optional.
    read.OptionalText("packageHashFileName", data->packageHashFileName);
    read.OptionalText("versionFileName", data->versionFileName);
    read.OptionalText("archiveVersionFileName", data->archiveVersionFileName);
    read.OptionalText("hashNamePrefix", data->hashNamePrefix);
    read.OptionalTextList("defaultTogather", data->defaultTogather);
    read.OptionalTextList("checkFileArr", data->checkFileArr);
    return data;
}

std::shared_ptr<VirtualPackData> VirtualPackData::Load(const std::string& resourcePath) {
    return FromJson(SettingsAssetReader::Load(resourcePath), resourcePath);
}

}  // namespace DramSel::CarvoskRuntime
