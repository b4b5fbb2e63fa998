/*
 * Turns the update system's settings document into a plain struct. Loading fetches the JSON by
 * resource path and hands it to the parser, with the same path as the name for error messages. An
 * absent address list keeps its one-element default, while an empty JSON list replaces it with no
 * elements.
 */
#include "host/patch/groups/SaveData.h"

#include <nlohmann/json.hpp>

#include "host/patch/groups/GroupTexts.h"
#include "host/patch/groups/SettingsAssetReader.h"

namespace DramSel::CarvoskRuntime {

SaveData SaveData::FromJson(const nlohmann::json& json, const std::string& assetName) {
    const SettingsAssetReader read(assetName, json);
    SaveData data;
    read.TextList("packDataPathArr", data.packDataPathArr);
    read.Text("assetBundlePath", data.assetBundlePath);
    read.Text("luaBundlePath", data.luaBundlePath);
    read.Text("archivePath", data.archivePath);
    read.Text("cdnPath", data.cdnPath);
    read.TextList("cdnUrlList", data.cdnUrlList);
    return data;
}

SaveData SaveData::Load() {
    return FromJson(SettingsAssetReader::Load(group_texts::kSaveDataPath),
                    group_texts::kSaveDataPath);
}

}  // namespace DramSel::CarvoskRuntime
