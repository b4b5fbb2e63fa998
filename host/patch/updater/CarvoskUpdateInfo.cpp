/*
 * Collects an update request group by group; the slot is filled by the first AddGroup, so a
 * request without groups leaves it empty and CarvoskUpdater::GetFileList gives no entries for it.
 */
#include "host/patch/updater/CarvoskUpdateInfo.h"

#include <algorithm>

#include "host/patch/updater/UpdaterTexts.h"
#include "platform/core/Errors.h"

namespace DramSel::CarvoskRuntime {

void CarvoskUpdateInfo::AddGroup(const std::string& groupName,
                                 std::vector<std::string> shortPathArr) {
    if (!groupFileDict) {
        groupFileDict.emplace();
    }
    if (!groupFileDict->Add(groupName, std::move(shortPathArr))) {
        throw engine::ArgumentError(updater_texts::kGroupAddedTwice + groupName);
    }
}

}  // namespace DramSel::CarvoskRuntime
