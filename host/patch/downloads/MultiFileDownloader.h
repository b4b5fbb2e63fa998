// The concurrent downloader: serves named download lists, at most five requests at a time over
// all of them, taking files from the lists in turn; each file is fetched by its MD5, written to
// its path + ".tmp", checked and renamed into place. A component on the start scene's entry
// object, with one instance. Main thread: its routines run once per frame on this component,
// the requests complete in the background and their results arrive through the dispatcher.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "host/patch/downloads/DownloadListInfo.h"
#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace Velmorant::DownloadTool {

class MultiFileDownloader : public engine::Component {
public:
    enum class DownloadState : int {
        None = 0,
        Downloading = 1,
        DownloadFinish = 2,
        DownloadCancel = 3
    };

    static constexpr const char* kTypeName = "MultiFileDownloader";
    static void Register();

    // The component that woke last; none before and after its destruction.
    static MultiFileDownloader* Inst() { return _inst; }

    void Awake() override;
    // Aborts the requests in flight.
    void OnDestroy() override;

    // Serves the list: at once when nothing is queued in it (it reports success and never joins
    // the run), else in the run under way or in a new one. Throws engine::NullReferenceError
    // for no list.
    void StartDownload(const std::shared_ptr<DownloadListInfo>& downloadList);
    bool IsBusy() const { return state == DownloadState::Downloading; }
    // Aborts every request in flight and reports each served list cancelled, once. No file
    // starts any more; the aborted files still end, as failures of their own lists only.
    void Cancel();

    int32_t maxConcurrentDownloads = 5;
    float progressDeltaSec = 0.5f;  // scaled seconds between progress reports
    DownloadState state = DownloadState::None;
    std::vector<std::shared_ptr<DownloadFileInfo>> _activeFileInfoList;
    DownloadListInfo::FilesInFlight _activeFileInfoDict;  // md5 -> its list
    // The MD5s saved this run, each with the full path it was saved at.
    DownloadListInfo::FinishedFiles _finishedMD5Set;
    std::vector<std::shared_ptr<DownloadListInfo>> _listInfoLists;
    int32_t _curIndex = 0;
    bool _isCancelled = false;

private:
    void resetData();
    // Starts the next file of the lists in turn after _curIndex; false when none gives one.
    bool StartNextFile(uint64_t run);
    bool AllListsDone() const;
    void RemoveList(const std::shared_ptr<DownloadListInfo>& list);
    engine::Routine downloadManager(uint64_t run);
    engine::Routine updateProgress(uint64_t run);
    engine::Routine downloadFile(uint64_t run, std::shared_ptr<DownloadListInfo> list,
                                 std::shared_ptr<DownloadFileInfo> file);

    static inline MultiFileDownloader* _inst = nullptr;

    // Counts the runs: a routine of an earlier run touches nothing of a later one.
    uint64_t _run = 0;
    // Temporary files that a request may still write or remove, of this run or an earlier one:
    // a file with the same temporary path waits for them.
    std::multiset<std::string> _busyTempPaths;
    std::vector<std::shared_ptr<DownloadFileInfo>> _requestsLive;
    engine::RoutineHandle manager_;
    engine::RoutineHandle progress_;
};

}  // namespace Velmorant::DownloadTool
