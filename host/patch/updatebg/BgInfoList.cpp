/*
 * Turns the picture list's JSON into a plain vector of names and hands them out by index. Reading
 * is all or nothing: a single entry that is not a string throws, so the caller gets the complete
 * list in file order or none.
 */
#include "host/patch/updatebg/BgInfoList.h"

#include "platform/assets/SettingsAsset.h"
#include "platform/core/Errors.h"

BgInfoList BgInfoList::FromAsset(const engine::SettingsAsset& asset) {
    const nlohmann::json& data = asset.data();
    const auto list = data.is_object() ? data.find("bgList") : data.end();
    if (!data.is_object() || list == data.end() || !list->is_array()) {
        throw engine::ArgumentError("the picture list \"" + asset.name() +
                                    "\" has no \"bgList\" array");
    }
    BgInfoList result;
    for (const auto& entry : *list) {
        if (!entry.is_string()) {
            throw engine::ArgumentError("the picture list \"" + asset.name() +
                                        "\" holds an entry that is no text");
        }
        result.bgList.push_back(entry.get<std::string>());
    }
    return result;
}

const std::string& BgInfoList::GetBgNameByindex(int index) const {
    // An empty list has no valid index, so even 0 throws here.
    if (index < 0 || static_cast<size_t>(index) >= bgList.size()) {
        throw engine::IndexOutOfRangeError();
    }
    return bgList[static_cast<size_t>(index)];
}
