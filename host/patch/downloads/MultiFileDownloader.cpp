/*
 * Three kinds of routine share the work: downloadManager fills free request slots each frame
 * through StartNextFile, a downloadFile routine per file sends, installs and reports it, and
 * updateProgress reports at intervals. _activeFileInfoList counts the slots in use, while
 * _activeFileInfoDict holds the MD5s in flight so that equal content is not fetched twice at once.
 * List callbacks can cancel the run or start another in the middle of a routine, so the routines
 * carry their run number and compare it with _run before they change the run's tables.
 */
#include "host/patch/downloads/MultiFileDownloader.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <system_error>

#include "host/patch/downloads/DownloadTexts.h"
#include "host/patch/hash/HashUtil.h"
#include "host/patch/version/TextFormat.h"
#include "platform/core/Checkpoint.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Errors.h"
#include "platform/core/Log.h"
#include "platform/net/WebRequest.h"

namespace Velmorant::DownloadTool {

namespace {

// The callers are already on a failure path, so a deletion error is dropped and the first
// failure's text is the one reported.
void RemoveQuietly(const std::string& path) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

// Checks the temporary file and moves it into place; the failure's text, empty on success.
std::string Install(DownloadFileInfo& file) {
    std::string got;
    try {
        got = DramSel::CarvoskRuntime::HashUtil::HashFile(file.tempPath);
    } catch (const std::exception& error) {
        RemoveQuietly(file.tempPath);
        return error.what();
    }
    // The hash is read back from the file on disk, so a damaged write is caught while the file at
    // the final path is still untouched.
    if (got != file.md5) {
        RemoveQuietly(file.tempPath);
        return FormatText(download_texts::kMd5Mismatch, file.md5, got);
    }
    engine::Checkpoint(engine::checkpoint::kDownloadAfterVerify);
    try {
        file.OnDownloadSucc();
    } catch (const std::exception& error) {
        RemoveQuietly(file.tempPath);
        return error.what();
    }
    engine::Checkpoint(engine::checkpoint::kDownloadAfterPlace);
    return {};
}

}  // namespace

void MultiFileDownloader::Register() {
    engine::ComponentRegistry::Register<MultiFileDownloader>(kTypeName);
}

void MultiFileDownloader::Awake() {
    _inst = this;
}

void MultiFileDownloader::OnDestroy() {
    // Walks _requestsLive rather than _activeFileInfoList, because Cancel empties the latter while
    // aborted requests may not have ended yet.
    for (const auto& file : _requestsLive) {
        file->AbortRequest();
    }
    // A component that woke later has taken _inst over, and its registration must survive this
    // one's end.
    if (_inst == this) {
        _inst = nullptr;
    }
}

void MultiFileDownloader::resetData() {
    // Makes the routines of the previous run stale. _busyTempPaths and _requestsLive are left as
    // they are, since requests of that run may still be ending and remove their own entries.
    ++_run;
    state = DownloadState::None;
    _activeFileInfoList.clear();
    _activeFileInfoDict.clear();
    _finishedMD5Set.clear();
    _listInfoLists.clear();
    _curIndex = 0;
    _isCancelled = false;
}

void MultiFileDownloader::StartDownload(const std::shared_ptr<DownloadListInfo>& downloadList) {
    if (!downloadList) {
        throw engine::NullReferenceError("StartDownload: no download list");
    }
    if (!downloadList->HasFilesToDownload()) {
        engine::Log::Info(download_texts::kNotAddListInfo + downloadList->listName);
        downloadList->OnAllFileFinish();
        return;
    }
    if (state == DownloadState::Downloading) {
        _listInfoLists.push_back(downloadList);
        return;
    }
    // The routines of a cancelled run may still be waiting for their next frame.
    StopRoutine(manager_);
    StopRoutine(progress_);
    resetData();
    state = DownloadState::Downloading;
    _listInfoLists.push_back(downloadList);
    // Kept in a local because the manager or a callback under it can end this run inside
    // StartRoutine; progress reports start only if the same run is still downloading.
    const uint64_t run = _run;
    manager_ = StartRoutine(downloadManager(run));
    if (_run == run && state == DownloadState::Downloading) {
        progress_ = StartRoutine(updateProgress(run));
    }
}

void MultiFileDownloader::Cancel() {
    _isCancelled = true;
    for (const auto& file : _activeFileInfoList) {
        file->AbortRequest();
    }
    _activeFileInfoList.clear();
    state = DownloadState::DownloadCancel;
    StopRoutine(manager_);
    StopRoutine(progress_);
    // A copy, because an all-done callback may call StartDownload, which clears and refills
    // _listInfoLists during this loop.
    const auto lists = _listInfoLists;
    for (const auto& list : lists) {
        list->OnCancel();
    }
}

bool MultiFileDownloader::AllListsDone() const {
    return std::none_of(_listInfoLists.begin(), _listInfoLists.end(),
                        [](const auto& list) { return list->HasRemainingDownloads(); });
}

void MultiFileDownloader::RemoveList(const std::shared_ptr<DownloadListInfo>& list) {
    const auto it = std::find(_listInfoLists.begin(), _listInfoLists.end(), list);
    if (it == _listInfoLists.end()) {
        return;
    }
    const auto index = static_cast<int32_t>(it - _listInfoLists.begin());
    _listInfoLists.erase(it);
    // The turn stays with the list after the one that gave the last file.
    if (index <= _curIndex && _curIndex > 0) {
        // With three lists, _curIndex 1 and the list at 1 removed, _curIndex becomes 0 and the
        // next search begins at 1, where the former third list now stands.
        --_curIndex;
    }
    engine::Log::Info(download_texts::kRemoveListInfo + list->listName);
}

bool MultiFileDownloader::StartNextFile(uint64_t run) {
    const size_t count = _listInfoLists.size();
    // Starts after the list that gave the last file and ends with that list: with three lists and
    // _curIndex 1 the order is 2, 0, 1.
    for (size_t step = 1; step <= count; ++step) {
        const size_t index = (static_cast<size_t>(_curIndex) + step) % count;
        if (index >= _listInfoLists.size()) {
            continue;
        }
        // Holds its own reference, so the list outlives a callback that clears _listInfoLists.
        const std::shared_ptr<DownloadListInfo> list = _listInfoLists[index];
        if (!list->HasFilesToDownload()) {
            continue;
        }
        std::shared_ptr<DownloadFileInfo> file =
            list->NextFileInfo(_finishedMD5Set, _activeFileInfoDict, _busyTempPaths);
        if (_run != run || _isCancelled) {
            // A callback of a file finished at once ended the run: this file never starts.
            if (file) {
                list->OnSingleFileFinish(false, file, download_texts::kCancelledBeforeStart);
            }
            return false;
        }
        if (!file) {
            continue;
        }
        _curIndex = static_cast<int32_t>(index);
        // Both entries are made before the routine starts, because a request that fails to send
        // reaches their removal in downloadFile without ever suspending.
        _activeFileInfoDict[file->md5] = list;
        _activeFileInfoList.push_back(file);
        list->OnSingleFileStart(file);
        StartRoutine(downloadFile(run, list, file));
        return true;
    }
    return false;
}

engine::Routine MultiFileDownloader::downloadManager(uint64_t run) {
    for (;;) {
        if (_isCancelled || _run != run) {
            co_return;
        }
        // Both conditions are needed: a list may have files left that wait for a busy path while
        // nothing is active. Lists whose last files finished inside NextFileInfo are not removed
        // one by one; resetData drops them here.
        if (_activeFileInfoList.empty() && AllListsDone()) {
            engine::Log::Info(download_texts::kClearData);
            StopRoutine(progress_);
            resetData();
            co_return;
        }
        while (static_cast<int32_t>(_activeFileInfoList.size()) < maxConcurrentDownloads &&
               StartNextFile(run)) {
        }
        co_yield engine::Yield::NextFrame();
    }
}

engine::Routine MultiFileDownloader::updateProgress(uint64_t run) {
    for (;;) {
        if (_isCancelled || _run != run || AllListsDone()) {
            co_return;
        }
        co_yield engine::Yield::Seconds(progressDeltaSec);
        if (_isCancelled || _run != run) {
            co_return;
        }
        // Copied, since a progress callback may add lists or cancel and restart the run.
        const auto lists = _listInfoLists;
        for (const auto& list : lists) {
            list->OnProgress();
        }
    }
}

engine::Routine MultiFileDownloader::downloadFile(uint64_t run,
                                                  std::shared_ptr<DownloadListInfo> list,
                                                  std::shared_ptr<DownloadFileInfo> file) {
    _busyTempPaths.insert(file->tempPath);
    _requestsLive.push_back(file);
    std::string message;
    bool success = false;
    try {
        file->CreateRequest(list->stallLimit);
        file->request->Send();
    } catch (const std::exception& error) {
        message = error.what();
    }
    if (message.empty()) {
        co_yield engine::Yield(file->request);
        if (file->request->result().succeeded()) {
            message = Install(*file);
            success = message.empty();
        } else {
            message = file->request->error();
            RemoveQuietly(file->tempPath);
        }
    }
    // Erases one occurrence through its iterator; erasing by value would also drop the entries of
    // other requests that use the same path.
    _busyTempPaths.erase(_busyTempPaths.find(file->tempPath));
    std::erase(_requestsLive, file);
    // A file that ends after Cancel or under a later run still reports to its own list, but
    // records no MD5 and leaves the run's tables alone.
    const bool ours = _run == run && !_isCancelled;
    if (success && ours) {
        _finishedMD5Set[file->md5] = file->fullPath;
    }
    list->OnSingleFileFinish(success, file, message);
    // Tested again because the callback just run may have cancelled or restarted; the same MD5
    // could then belong to a file of the new run.
    if (ours && _run == run && !_isCancelled) {
        _activeFileInfoDict.erase(file->md5);
        std::erase(_activeFileInfoList, file);
        if (!list->HasRemainingDownloads()) {
            RemoveList(list);
        }
    }
    file->request.reset();
}

}  // namespace Velmorant::DownloadTool
