/*
 * Finds which configured resource groups have a version entry and whether those groups also have
 * stored preferences. The check without an argument builds the list afresh, so each such call also
 * logs the count.
 */
#include "host/patch/groups/GroupOtherHelper.h"

#include "host/patch/groups/GroupHelper.h"
#include "host/patch/groups/GroupTexts.h"
#include "host/patch/prefs/DMFileChecker.h"
#include "platform/core/Log.h"

namespace DramSel::CarvoskRuntime {

std::vector<std::string> GroupOtherHelper::GetGroupNameList() {
    std::vector<std::string> names;
    for (const std::string& name : GroupNameListConfig) {
        if (GroupHelper::IsGroupHasVer(name)) {
            names.push_back(name);
        }
    }
    std::string line = group_texts::kValidOtherGroupCount;
    // The text must keep its "{0}", since replace throws when find gives npos; two names log
    // "valid other group count:2".
    line.replace(line.find("{0}"), 3, std::to_string(names.size()));
    engine::Log::Info(line);
    return names;
}

bool GroupOtherHelper::IsAllHavePrefs() {
    return IsAllHavePrefs(GetGroupNameList());
}

bool GroupOtherHelper::IsAllHavePrefs(const std::vector<std::string>& groupNameList) {
    for (const std::string& name : groupNameList) {
        if (!DMFileChecker::IsHavePrefsByGroupName(name)) {
            return false;
        }
    }
    return true;
}

}  // namespace DramSel::CarvoskRuntime
