// The bundle update system's front of the concurrent downloader: turns resource groups, or named
// files of groups, into download lists addressed on the CDN, hands them to the downloader and
// feeds each file's result back into its group (per-file state, cached hash-list line,
// update-list removal, version file). It moves to the next CDN address after a failed list and
// back to the first after a successful one. One lazily made instance; main thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/patch/downloads/DownloadListInfo.h"
#include "host/patch/updater/CarvoskUpdateInfo.h"

namespace DramSel::CarvoskRuntime {

class DownloadMgr;

class CarvoskUpdater {
public:
    // [path, size, md5, group name].
    using Entry = std::vector<std::string>;
    using EntryList = std::vector<Entry>;
    using DownloadListInfo = Velmorant::DownloadTool::DownloadListInfo;
    using SingleFileCallback = Velmorant::DownloadTool::SingleFileCallback;
    using AllFilesCallback = Velmorant::DownloadTool::AllFilesCallback;
    using ProgressCallback = Velmorant::DownloadTool::ProgressCallback;

    static CarvoskUpdater& Inst();
    // Drops the instance, so the next Inst starts afresh (tests only).
    static void ResetInstance();

    bool IsAllowed() const { return _isAllowed; }
    void IsAllowed(bool value) { _isAllowed = value; }

    // The list "LaunchUpdate": the first group's update list and the others' delete-and-update
    // lists. The downloader is MultiFileDownloader::Inst (engine::NullReferenceError without
    // one). A list that cannot be addressed (no CDN address, or one the platform folder does not
    // resolve against) is not requested: it ends at once as a failed list with the cause.
    void StartLaunchUpdate(const std::vector<std::shared_ptr<DownloadMgr>>& majorDownloadGroups,
                           SingleFileCallback singleCallback, AllFilesCallback allCallback,
                           ProgressCallback progressCallback);
    // The list named infoName of the update info's named files, as StartLaunchUpdate.
    void StartUpdate(const CarvoskUpdateInfo& updateInfo, SingleFileCallback singleCallback,
                     AllFilesCallback allCallback, ProgressCallback progressCallback);
    void StartUpdate(const std::shared_ptr<DownloadListInfo>& listInfo);

    EntryList GetFileList(const std::vector<std::shared_ptr<DownloadMgr>>& majorDownloadGroups);
    EntryList GetFileList(const std::shared_ptr<DownloadMgr>& groupMgr, bool isAll);
    // A name no group has gives nothing and a warning naming it.
    EntryList GetFileList(const std::vector<std::string>& groupNameArr);
    EntryList GetFileList(const std::string& groupName,
                          const std::vector<std::string>& shortPathArr);
    EntryList GetFileList(const CarvoskUpdateInfo& info);

    // Throws engine::ArgumentError naming the cause when the current server cannot be made (and
    // as the list's constructor does for a malformed entry).
    std::shared_ptr<DownloadListInfo> CreateListInfo(const std::string& listName,
                                                     const EntryList& entries,
                                                     SingleFileCallback singleCallback,
                                                     AllFilesCallback allCallback,
                                                     ProgressCallback progressCallback);

    bool IsBusy() const;
    void Cancel();
    void Clear() {}

    bool _isAllowed = true;
    int32_t _tryCount = 0;  // failed lists since the last successful one
    // Copied from the first group that a list is built from, with its stall limit; kept for
    // the life of the process.
    std::optional<std::vector<std::string>> _cdnList;
    std::chrono::milliseconds _stallLimit{30000};

private:
    struct ListState;

    void setCDN(const DownloadMgr& group);
    // The platform folder resolved against the current address, + "/resource".
    std::string getCurrentServer() const;
    static std::string getSaveDirPath();
    void onSingle(bool success, const Velmorant::DownloadTool::DownloadFileInfo& file,
                  const std::string& message);
    void onAll(bool success);
    void StartList(const std::string& listName, const EntryList& entries,
                   SingleFileCallback singleCallback, AllFilesCallback allCallback,
                   ProgressCallback progressCallback);
};

}  // namespace DramSel::CarvoskRuntime
