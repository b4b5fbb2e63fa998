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
    const bool known = std::any_of(groupFileDict->begin(), groupFileDict->end(),
                                   [&](const auto& group) { return group.first == groupName; });
    if (known) {
        throw engine::ArgumentError(updater_texts::kGroupAddedTwice + groupName);
    }
    groupFileDict->emplace_back(groupName, std::move(shortPathArr));
}

}  // namespace DramSel::CarvoskRuntime
