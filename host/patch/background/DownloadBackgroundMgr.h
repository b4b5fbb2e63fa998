// The start-up update through the device's background-download library: one list of file lines
// handed to the library with a base URL and the bundle folder, each reported file recorded in
// its group, the progress kept for the update screen, and two flags raised at the end. A failed
// run resets the major groups, moves to the next CDN address and offers a new version check.
//
// Threads: the three listeners run on the library's reporting thread. Each report's whole
// effect on a group runs under that group's mutex (DownloadMgrBase::groupMutex); `_mgrDict` and
// the handed lines have their own lock; counts and offsets are atomics, the speed text sits
// under a small lock. The end handler stores any-failed and then finished with release, after
// every other effect; the main thread loads finished first, with acquire. Everything else is
// main thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace DramSel::CarvoskRuntime {

class DownloadMgr;

class DownloadBackgroundMgr {
public:
    using GroupList = std::vector<std::shared_ptr<DownloadMgr>>;

    static constexpr int32_t DOWNLOAD_SUCCESS = 0;
    static constexpr int32_t DOWNLOAD_FAIL = 1;

    // Made on first use.
    static DownloadBackgroundMgr& Inst();
    // The data directory, taken when the class is first used (main thread; again after Reset).
    static const std::string& PersistentDataPath();
    // "ForceBGDownloadConfig.txt" in the data directory exists and its text begins with "true".
    static bool IsForceBGDownload();

    bool IsUseDownloadBackgrond() const { return _isDownloadBackgrond; }
    void IsUseDownloadBackgrond(bool value) { _isDownloadBackgrond = value; }
    bool IsAllTaskFinished() const { return _isAllTaskFinished.load(std::memory_order_acquire); }
    bool IsAnyTaskFailed() const { return _isAnyTaskFailed.load(std::memory_order_acquire); }

    // Algorithm 1: hands the run to the library. An empty CDN list, or a first address that is
    // not an absolute URI, logs an error naming the group and ends the run failed at once.
    void StartBGDownload(int64_t totalBytes, const GroupList& majorDownloadGroups);
    // Algorithm 5 (main thread): clears every major group, counts the retry and shows the
    // failure dialog (cancel or close quits, confirm starts the version check again).
    void OnError();

    void Init(int64_t byteCount, const GroupList& majorMgrList);
    // The lines of the groups in CheckToUpdate, then "DownloadForBackgroundList.txt" deleted. An
    // entry whose path is not confined below the bundle folder (or that lacks a field) is left
    // out, marked failed in its group and makes the run fail.
    std::vector<std::string> GenDownloadFileList(const GroupList& groups);
    // The base URL + "/resource"; throws engine::ArgumentError naming the group for an empty list
    // or an address that is not an absolute URI.
    std::string GetCurrentServer();
    void ClearProgressInfo();
    void Clear();
    void SetAllTaskFinishTag(bool isAnyFail);

    // The listeners (library thread).
    void SingleTaskEvent(int32_t result, const std::string& filePath, int64_t size,
                         const std::string& md5, const std::string& msg);
    void ProgressEvent(int64_t currentOffset, int32_t totalCount, int32_t completedCount,
                       int32_t failedCount, const std::string& speed);
    void AllTaskEvent(int32_t result, const std::string& msg);

    std::string speed() const;
    // The groups that received a file in this run.
    std::vector<std::string> ReceivedGroups() const;
    // Back to a fresh instance and the data directory taken anew; empties the hub (tests).
    static void Reset();

    std::atomic<int64_t> totalSize{0};
    std::atomic<int64_t> currentSize{0};
    std::atomic<int32_t> totalCount{0};
    std::atomic<int32_t> completedCount{0};
    std::atomic<int32_t> failedCount{0};
    int32_t _tryCount = 0;  // main thread; never reset within the process
    std::shared_ptr<DownloadMgr> _defaultMgr;
    GroupList _majorMgrList;

private:
    DownloadBackgroundMgr() = default;
    static std::unique_ptr<DownloadBackgroundMgr>& Holder();
    static std::optional<std::string>& DataPathSlot();
    void EndAtOnce();
    // Records a reported file; false when the run must count as failed.
    bool RecordFile(const std::shared_ptr<DownloadMgr>& group, const std::string& filePath,
                    int64_t size, const std::string& md5);
    // The file's state UpdateFailure (with a group) and the failure log posted to the main thread.
    void MarkFailed(DownloadMgr* group, const std::string& filePath, const std::string& msg);

    bool _isDownloadBackgrond = false;
    std::atomic<bool> _isAllTaskFinished{false};
    std::atomic<bool> _isAnyTaskFailed{false};
    // A file of this run failed its MD5 check, was refused for its path, or could not be
    // recorded; a report named a file not handed over.
    std::atomic<bool> runFailed_{false};
    mutable std::mutex dictMutex_;  // guards _mgrDict and handed_
    std::map<std::string, std::shared_ptr<DownloadMgr>> _mgrDict;
    std::map<std::string, std::string> handed_;  // path -> MD5 of the line handed over
    mutable std::mutex speedMutex_;
    std::string speed_;
};

}  // namespace DramSel::CarvoskRuntime
