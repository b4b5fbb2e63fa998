/*
 * Turns a settings asset into a list of names: Load reads the JSON and passes its resource path on
 * to FromJson as the asset name to report in errors.
 */
#include "host/patch/groups/DependenceList.h"

#include <nlohmann/json.hpp>

#include "host/patch/groups/SettingsAssetReader.h"

namespace DramSel::CarvoskRuntime {

DependenceList DependenceList::FromJson(const nlohmann::json& json, const std::string& assetName) {
    const SettingsAssetReader read(assetName, json);
    DependenceList list;
    read.TextList("dependenceList", list.dependenceList);
    return list;
}

DependenceList DependenceList::Load(const std::string& resourcePath) {
    return FromJson(SettingsAssetReader::Load(resourcePath), resourcePath);
}

}  // namespace DramSel::CarvoskRuntime
