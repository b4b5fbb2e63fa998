// Questions about the two main resource groups ("DEFAULT_RES" and "PAINTING") for the host and
// the scripts. Main thread.
#pragma once

#include <string>
#include <vector>

#include "host/patch/prefs/DMFileChecker.h"
#include "platform/core/Collections.h"

namespace DramSel::CarvoskRuntime {

class GroupMainHelper {
public:
    static inline std::string DefaultGroupName = "DEFAULT_RES";
    static inline std::string PaintingGroupName = "PAINTING";
    static inline System::Collections::Generic::List<std::string> GroupNameListConfig{"DEFAULT_RES",
                                                                                      "PAINTING"};

    // GroupNameListConfig itself.
    static std::vector<std::string>& GetGroupNameList() { return GroupNameListConfig; }
    // A non-zero preference is stored under the default group's key.
    static bool IsHavePrefs();
    static bool IsMinPrefs();
    // Stores the preference for "DEFAULT_RES" and for "PAINTING", saving the store after each.
    static void SavePrefs(DMFileChecker::Prefs prefs);
    // Both groups of the list have a local version equal to their server version (an unknown
    // version equals only an unknown one); false when one is not among the groups.
    static bool IsVerSameWithServer();
    // The sum of both groups' size previews for that preference (Min previews the minimal set);
    // a group that is missing counts 0.
    static double GetTotalSize(DMFileChecker::Prefs prefs);
};

}  // namespace DramSel::CarvoskRuntime
