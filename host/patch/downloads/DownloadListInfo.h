// A named list of the concurrent downloader: the entries still queued, its files in flight, its
// counters and its per-file, all-done and progress callbacks. Main thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "host/patch/downloads/DownloadCallbacks.h"
#include "host/patch/downloads/DownloadFileInfo.h"

namespace Velmorant::DownloadTool {

class DownloadListInfo : public std::enable_shared_from_this<DownloadListInfo> {
public:
    // [path, size, md5] or [path, size, md5, groupName].
    using Entry = std::vector<std::string>;
    // md5 -> the full path its file was saved at, this run.
    using FinishedFiles = std::map<std::string, std::string>;
    // md5 -> the list whose file with that md5 is in flight.
    using FilesInFlight = std::map<std::string, std::shared_ptr<DownloadListInfo>>;

    // Throws engine::ArgumentError for an entry of fewer than three fields or with a size that
    // is no whole number (naming it), and when the sizes add up past the largest count.
    DownloadListInfo(std::string name, std::string baseUrl, std::string saveDir,
                     const std::vector<Entry>& infoArrList, SingleFileCallback singleCallback,
                     AllFilesCallback allCallback, ProgressCallback progressCallback);

    // Queue emptied, counters and byte counts 0, the progress clock now, callbacks dropped.
    void ResetData();
    bool HasRemainingDownloads() const { return _successCount + _failCount < _totalCount; }
    bool HasFilesToDownload() const { return !_downloadQueue.empty(); }
    // The next file to request, or none for now. Files whose md5 was saved this run finish here
    // at once (a copy when it was saved at another path), as do files whose path leaves the
    // save folder (failed). The head waits while its md5 is in flight or a request still writes
    // its temporary file (`busyTempPaths`).
    std::shared_ptr<DownloadFileInfo> NextFileInfo(const FinishedFiles& finished,
                                                   const FilesInFlight& inFlight,
                                                   const std::multiset<std::string>& busyTempPaths);
    void OnSingleFileStart(const std::shared_ptr<DownloadFileInfo>& file);
    void OnSingleFileFinish(bool success, const std::shared_ptr<DownloadFileInfo>& file,
                            const std::string& message);
    // Success with an empty message when no file failed, else the failure text. The all-done
    // callback runs at most once per list, so these and OnCancel report once between them.
    void OnAllFileFinish();
    void OnCancel();
    void OnProgress();
    bool allReported() const { return _allReported; }

    // Bytes per second as text: "1.50KB/S", "2.00MB/S", "0B/S"; "." whatever the locale.
    static std::string formatSpeed(float bytesPerSecond);

    std::string listName;
    std::string _baseUrl;
    std::string _saveDir;
    std::deque<Entry> _downloadQueue;
    std::map<std::string, std::shared_ptr<DownloadFileInfo>> _activeFileInfoDict;  // by md5
    int32_t _successCount = 0;
    int32_t _failCount = 0;
    int32_t _totalCount = 0;
    int64_t _downloadedBytes = 0;
    int64_t _totalBytes = 0;
    float _lastUpdateTime = 0;  // scaled game time, seconds
    int64_t _lastDownloadedBytes = 0;
    SingleFileCallback _singleCallback;
    AllFilesCallback _allCallback;
    ProgressCallback _progressCallback;
    // Longest real time a request of this list may go without a received byte.
    std::chrono::milliseconds stallLimit{30000};

private:
    void ReportAll(bool success, const std::string& message);

    bool _allReported = false;
};

}  // namespace Velmorant::DownloadTool
