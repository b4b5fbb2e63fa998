// Per-group questions for the host and the scripts, by group name, through the update system's
// instance. A group that the settings lack (or no instance) gives none, 0, false or None;
// the preference operations work by the name alone. Main thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/patch/prefs/DMFileChecker.h"

namespace engine {
class LuaTable;
}

namespace DramSel::CarvoskRuntime {

class DownloadMgr;

class GroupHelper {
public:
    static std::shared_ptr<DownloadMgr> GetGroupMgrByName(const std::string& name);
    static std::shared_ptr<DMFileChecker> GetCheckerByName(const std::string& name);
    // The size field of the first update-list entry of that path; 0 when there is none, it has
    // not exactly three fields, or the list does not exist yet. Throws engine::ArgumentError for
    // a size field that is no number.
    static double GetSingleFileSize(const std::string& name, const std::string& fileName);
    // The sum of the update list's size fields. Throws engine::InvalidOperationError naming the
    // group before its lists exist, engine::ArgumentError for a size field that is no number.
    static double GetGroupSize(const std::string& name);
    static double CalcSizeWithFileArr(const std::string& name,
                                      const std::vector<std::string>& fileArr);
    // Stores the preference under the group's key and saves the store (engine::IoError).
    static void SetGroupPrefsByName(const std::string& name, DMFileChecker::Prefs prefs);
    static DMFileChecker::Prefs GetGroupPrefsByName(const std::string& name);
    // The elements 1 to the table's length, as text, that VerifyFile accepts, once each, in order.
    static std::vector<std::string> CreateArrByLuaFileList(const std::string& name,
                                                           const engine::LuaTable& luaFileTable);
    // The file still has to be downloaded (its state is UpdateFailure or CheckToUpdate).
    static bool VerifyFile(const std::string& name, const std::string& filePath);
    // The local version is known and at least the server version (an unknown server version is
    // below every known one).
    static bool IsGroupVerLastest(const std::string& name);
    static bool IsGroupWaitToUpdate(const std::string& name);
    // Moves the group's lines out of the default group's cached hash list into its own, unless
    // the group has its own list already.
    static void MoveGroupHashFromDefault(const std::string& groupName);
    // The version manager exists and has a version entry for the group.
    static bool IsGroupHasVer(const std::string& groupName);
};

}  // namespace DramSel::CarvoskRuntime
