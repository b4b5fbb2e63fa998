// A resource group's download preference (none chosen, minimal or full), kept in the shared
// preference store under "Group_Download_Prefs_" + the group name; every write saves the store.
// It also fetches the group's check files (bundles of the default group, each listing the group's
// bundle paths that form its minimal set), forces the files of the preference into the launch
// download and previews the group's download size. The group's manager and the default group's
// are looked up through the update system's instance at each use. Main thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace DramSel::CarvoskRuntime {

class DownloadMgr;

class DMFileChecker {
public:
    enum class Prefs : int { None = 0, Min = 1, Max = 2 };

    static constexpr std::string_view kPrefsKeyPrefix = "Group_Download_Prefs_";

    explicit DMFileChecker(std::string groupName);

    // Throws engine::IoError when the store cannot be saved (the value stays set in memory).
    void SavePrefs(Prefs value);
    // The stored value as it stands (a value outside the three is kept); None when missing.
    Prefs GetPrefs() const;
    bool IsHavePrefs() const;
    bool IsMinPrefs() const;
    bool IsMaxPrefs() const;
    static bool IsHavePrefsByGroupName(const std::string& groupName);

    bool IsCheckFinished() const { return _isCheckFinished; }
    void IsCheckFinished(bool finished) { _isCheckFinished = finished; }

    // The group's check produced its three lists (toDelete, toUpdate, toDelAndUpdate).
    bool IsNeedCheck() const;
    // Fetches the check files still to fetch through the default group's file-array download,
    // then sets IsCheckFinished (at once when none is needed). A failed file asks to retry
    // (cancel quits); the retry fetches what is still missing, the failed file included.
    void DownloadCheckFile();
    // Appends the files that the stored preference forces to the group's toDelAndUpdate, each
    // path once; nothing for the default group.
    void CheckForceUpdateList();
    // Bytes the group would download with that preference. Throws engine::ArgumentError for a
    // list entry without a size that reads as a number.
    double GetUpdateResSizePreview(bool isMinPrefs) const;

    // The parts of the operations above (not published to the scripts).
    // The default group's state for that file is CheckToUpdate.
    bool IsNeedCheck(const std::string& fileName) const;
    // The check-file names whose state in the default group is CheckToUpdate or UpdateFailure.
    std::vector<std::string> GetCheckFileList() const;
    // The bundle paths the check files list, trimmed, non-empty, once each, in order; a check file
    // that does not exist is logged and skipped. None without check files.
    std::optional<std::vector<std::string>> GetCheckResList() const;
    // Min: the first toUpdate entry of each listed path still to update; Max: all of toUpdate.
    std::vector<std::vector<std::string>> GetForceUpdateResList(Prefs prefs) const;

    const std::string& groupName() const { return _groupName; }
    const std::string& prefsKey() const { return _prefsKey; }

private:
    std::shared_ptr<DownloadMgr> _group() const;
    std::shared_ptr<DownloadMgr> _defaultGroup() const;

    std::string _groupName;
    bool _isCheckFinished = false;
    std::string _prefsKey;
};

}  // namespace DramSel::CarvoskRuntime
