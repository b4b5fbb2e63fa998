// The update system's single instance: a component on an object of the start scene that, when
// it wakes, reads the settings assets and creates one per-group update component per resource
// group (each on a child object named after its group); from then on it holds the group lists
// and the CDN address list and deletes cached versions and files on request. Main thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/callbacks/CallbackTypes.h"
#include "platform/core/Collections.h"
#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace DramSel::CarvoskRuntime {

// At namespace scope with a fixed underlying type so that the callback types can declare it
// without this header; scripts and host code name it Carvosk::CHECK_UPDATE_ERROR. The failure
// kinds that the start-up update reports to the version check.
enum class CHECK_UPDATE_ERROR : int {
    FETCH_VER_FAILED = 0,
    VER_NOT_MATCH = 1,
    HASH_CHECK_FAILED = 2,
    NEED_DOWNLOAD_NEWER_PACKAGE = 3,
    DOWNLOAD_FAILED = 4,
};

class DownloadMgr;

class Carvosk : public engine::Component {
public:
    using CHECK_UPDATE_ERROR = DramSel::CarvoskRuntime::CHECK_UPDATE_ERROR;
    using GroupList = System::Collections::Generic::List<std::shared_ptr<DownloadMgr>>;

    static constexpr const char* kTypeName = "Carvosk";
    static void Register();

    // The instance that woke first; none before, after its destruction, or when its wake failed.
    static Carvosk* Inst() { return _inst; }
    // Why the last instance failed to wake (a missing or malformed settings asset, named); none
    // once one woke.
    static const std::optional<std::string>& wakeFailure() { return wake_failure_; }

    // A second instance warns and does nothing. The first registers itself, makes the path
    // service, creates the groups and fills the debug console's wipe slot; any failure leaves no
    // instance and no group and is raised.
    void Awake() override;
    void OnDestroy() override;

    // The cdnUrlList of "CKCaches/SaveData", read again from the package.
    std::vector<std::string> GetOriginalCdnUrlList() const;
    // A copy of the first group's CDN array; empty without groups.
    std::vector<std::string> GetCdnUrlList() const;
    // Logs every address, then gives every group its own copy; line indexes stay.
    void SetCdnUrlList(const std::vector<std::string>& cdnUrlList);
    void SetSwitchPackageFlag(bool value);
    bool IsOnSwitchPackage() const;
    // The last group of that name; none when no group has it.
    std::shared_ptr<DownloadMgr> GetGroupMgr(const std::string& groupName) const;
    // The last group whose non-empty prefix begins the path, else the "DEFAULT_RES" group.
    std::shared_ptr<DownloadMgr> GetGroupMgrByFilePath(const std::string& filePath) const;
    // The lists themselves.
    const std::shared_ptr<GroupList>& GetMajorGroups() const { return _majorDownloadGroups; }
    const std::shared_ptr<GroupList>& GetAllGroups() const { return _allDownloadGroups; }
    // Deletes every group's cached version file; a deletion error (engine::IoError) is raised.
    void DeleteCacheVersion();
    // The debug wipe of the downloaded bundles; an error stops it and is logged, not raised.
    void DeleteCacheFiles();
    // Some main group ships both its version file and its hash list.
    bool IsAnyGroupNeedD() const;
    // A new main list, in the order of all groups: every group that is main by its settings or
    // by a stored Max preference.
    void BuildMajorGroups();

    using ErrorAction = callbacks::System_Action_DramSel_CarvoskRuntime_Carvosk_CHECK_UPDATE_ERROR;
    // (total bytes, minimal-preference bytes, answer): answer(true) goes on with the download.
    using EnsureAction = callbacks::System_Action_long_long_System_Action_bool;
    // (path being downloaded, files done, files in all), during per-group downloads only.
    using DownloadProgressAction = callbacks::System_Action_string_int_int;
    using CompleteAction = callbacks::System_Action;

    // The start-up update of every group, as a per-frame task of this component; returns at
    // once. A run ends in exactly one of: one errorAction, a no to ensureAction, the failure
    // dialog of a launch or background download, or completeAction.
    void StartHotfix(std::vector<std::string> versions, ErrorAction errorAction,
                     EnsureAction ensureAction, DownloadProgressAction downloadProgressAction,
                     CompleteAction completeAction);
    // Shows the background download's progress while it runs and has a speed text.
    void Update() override;
    // The update screen's progress text of the launch download's progress callback.
    static std::string LaunchProgressText(int32_t succeeded, int32_t failed, int32_t total,
                                          int64_t doneBytes, int64_t totalBytes,
                                          const std::string& speed);

    std::optional<std::vector<std::string>> hashStrings;  // the entries handed to the update
    float progress = 0;  // published to the scripts; the host never sets it
    bool updateComplete = false;
    std::shared_ptr<GroupList> _allDownloadGroups = std::make_shared<GroupList>();
    std::shared_ptr<GroupList> _majorDownloadGroups = std::make_shared<GroupList>();

private:
    engine::Routine DoStartHotfix(ErrorAction errorAction, EnsureAction ensureAction,
                                  DownloadProgressAction downloadProgressAction,
                                  CompleteAction completeAction);
    // Step 1: the server version and entry of every versioned group; false (the entry logged)
    // when the first group has none or an entry lacks a number where one is read.
    bool ReadServerVersions();
    void CreateAllDownloadMgr();
    void DropGroups();
    void WipeCache();

    static inline Carvosk* _inst = nullptr;
    static inline std::optional<std::string> wake_failure_;
};

}  // namespace DramSel::CarvoskRuntime
