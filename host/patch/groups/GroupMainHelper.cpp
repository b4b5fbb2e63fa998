/*
 * Applies the per-group questions to the main groups together. The preference is read from the
 * default group's key alone, since SavePrefs gives both groups the same value, while the version
 * check walks the changeable name list.
 */
#include "host/patch/groups/GroupMainHelper.h"

#include "host/patch/groups/DownloadMgr.h"
#include "host/patch/groups/GroupHelper.h"

namespace DramSel::CarvoskRuntime {

bool GroupMainHelper::IsHavePrefs() {
    return DMFileChecker::IsHavePrefsByGroupName(DefaultGroupName);
}

bool GroupMainHelper::IsMinPrefs() {
    return DMFileChecker(DefaultGroupName).IsMinPrefs();
}

void GroupMainHelper::SavePrefs(DMFileChecker::Prefs prefs) {
    GroupHelper::SetGroupPrefsByName(DefaultGroupName, prefs);
    GroupHelper::SetGroupPrefsByName(PaintingGroupName, prefs);
}

bool GroupMainHelper::IsVerSameWithServer() {
    for (const std::string& name : GroupNameListConfig) {
        const auto group = GroupHelper::GetGroupMgrByName(name);
        // Tests equality, not order: a local version above the server's gives false here, though
        // IsGroupVerLastest accepts it.
        if (!group || group->localVersion != group->serverVersion) {
            return false;
        }
    }
    return true;
}

double GroupMainHelper::GetTotalSize(DMFileChecker::Prefs prefs) {
    double total = 0;
    for (const std::string& name : {DefaultGroupName, PaintingGroupName}) {
        if (const auto checker = GroupHelper::GetCheckerByName(name)) {
            total += checker->GetUpdateResSizePreview(prefs == DMFileChecker::Prefs::Min);
        }
    }
    return total;
}

}  // namespace DramSel::CarvoskRuntime
