/*
 * Runs the bookkeeping of one download list: which file to fetch next, how many are done, and when
 * to tell the caller. Checked entries wait in a queue; NextFileInfo takes them in order, settles
 * those that need no request and returns the first one that does. The caller passes that file to
 * OnSingleFileStart and, once its request has ended, to OnSingleFileFinish, which updates the
 * counts shared with OnProgress. When successes and failures add up to the total, the list result
 * is reported, at most once.
 */
#include "host/patch/downloads/DownloadListInfo.h"

#include <charconv>
#include <exception>
#include <utility>

#include "host/patch/downloads/DownloadTexts.h"
#include "host/patch/hash/HashUtil.h"
#include "host/patch/version/TextFormat.h"
#include "platform/core/Errors.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace Velmorant::DownloadTool {

namespace {

std::string EntryText(const DownloadListInfo::Entry& entry) {
    std::string text;
    for (const std::string& field : entry) {
        text += (text.empty() ? "" : ",") + field;
    }
    return text;
}

// A caller's callback that throws must not leave a file counted nowhere: its failure is logged
// and the list goes on.
template <class Call>
void Guarded(Call call) {
    try {
        call();
    } catch (const std::exception& error) {
        // Only exceptions derived from std::exception are caught; others pass on to the caller of
        // the list's method.
        engine::Log::Exception(error);
    }
}

std::string TwoDecimals(double value) {
    char buffer[64];
    // to_chars ignores the locale, so the decimal mark is a point everywhere.
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    return error == std::errc() ? std::string(buffer, end) : std::string("0.00");
}

}  // namespace

DownloadListInfo::DownloadListInfo(std::string name, std::string baseUrl, std::string saveDir,
                                   const std::vector<Entry>& infoArrList,
                                   SingleFileCallback singleCallback, AllFilesCallback allCallback,
                                   ProgressCallback progressCallback) {
    // Has to come first: it also clears the totals and callbacks that the lines below fill.
    ResetData();
    listName = std::move(name);
    _baseUrl = std::move(baseUrl);
    _saveDir = std::move(saveDir);
    for (const Entry& entry : infoArrList) {
        // A fourth field is optional and becomes the file's group name in NextFileInfo.
        if (entry.size() < 3) {
            throw engine::ArgumentError(download_texts::kBadEntry + EntryText(entry));
        }
        // Checking the size now means NextFileInfo can parse the same text again later without an
        // exception.
        const int64_t size = BaseFileInfo::ParseSize(entry[1]);
        if (__builtin_add_overflow(_totalBytes, size, &_totalBytes)) {
            throw engine::ArgumentError(download_texts::kTooManyBytes + listName);
        }
        _downloadQueue.push_back(entry);
    }
    if (infoArrList.size() > static_cast<size_t>(INT32_MAX)) {
        throw engine::ArgumentError(download_texts::kTooManyBytes + listName);
    }
    // With an empty list no file ever finishes, so the final report comes only from a direct call
    // to OnAllFileFinish or OnCancel.
    _totalCount = static_cast<int32_t>(infoArrList.size());
    _singleCallback = std::move(singleCallback);
    _allCallback = std::move(allCallback);
    _progressCallback = std::move(progressCallback);
}

void DownloadListInfo::ResetData() {
    _downloadQueue.clear();
    _activeFileInfoDict.clear();
    _successCount = _failCount = _totalCount = 0;
    _downloadedBytes = _totalBytes = _lastDownloadedBytes = 0;
    // The first speed is thus measured from the list's creation.
    _lastUpdateTime = engine::Time::time();
    _singleCallback = {};
    _allCallback = {};
    _progressCallback = {};
    _allReported = false;
}

// Null means either that the queue is empty or that its head must wait; a waiting head holds back
// all entries behind it. One call can settle several files, so the single-file callback, and the
// list callback too, may run before it returns.
std::shared_ptr<DownloadFileInfo> DownloadListInfo::NextFileInfo(
    const FinishedFiles& finished, const FilesInFlight& inFlight,
    const std::multiset<std::string>& busyTempPaths) {
    while (!_downloadQueue.empty()) {
        const Entry& head = _downloadQueue.front();
        // The same content is already being fetched. The entry stays queued so that it can later
        // be served from the saved copy, and because active files are keyed by MD5, where a second
        // one would displace the first.
        if (inFlight.contains(head[2])) {
            return nullptr;
        }
        auto file =
            std::make_shared<DownloadFileInfo>(head.size() > 3 ? head[3] : std::string(), _baseUrl,
                                               _saveDir, head[0], head[1], head[2]);
        if (!file->IsInsideSaveDir()) {
            _downloadQueue.pop_front();
            OnSingleFileFinish(false, file, download_texts::kPathOutside + file->shortPath);
            continue;
        }
        // Two requests writing one temporary file would mix their bytes. The entry stays queued
        // and its file object is built anew on the next call.
        if (busyTempPaths.contains(file->tempPath)) {
            return nullptr;
        }
        // `head` refers into the queue and is invalid from here on; `file` holds its own copies.
        _downloadQueue.pop_front();
        const auto saved = finished.find(file->md5);
        if (saved == finished.end()) {
            return file;
        }
        // No path: finished by the scripts' set of md5s, which knows none.
        if (saved->second.empty() || saved->second == file->fullPath) {
            OnSingleFileFinish(true, file, "");
            continue;
        }
        // The same bytes saved at another path this run: copied, not fetched again, and checked,
        // since a later file of the run may have replaced them there.
        std::string message;
        try {
            file->CopyFrom(saved->second);
            const std::string got = DramSel::CarvoskRuntime::HashUtil::HashFile(file->fullPath);
            // Compared as text, so letter case counts. On a mismatch the copy is deleted, leaving
            // no wrong content under the final name.
            if (got != file->md5) {
                std::error_code ignored;
                std::filesystem::remove(file->fullPath, ignored);
                message = FormatText(download_texts::kMd5Mismatch, file->md5, got);
            }
        } catch (const std::exception& error) {
            message = error.what();
        }
        // The message is still empty when both the copy and the check went through. The copied
        // size then counts as downloaded bytes.
        OnSingleFileFinish(message.empty(), file, message);
    }
    return nullptr;
}

void DownloadListInfo::OnSingleFileStart(const std::shared_ptr<DownloadFileInfo>& file) {
    _activeFileInfoDict[file->md5] = file;
}

void DownloadListInfo::OnSingleFileFinish(bool success,
                                          const std::shared_ptr<DownloadFileInfo>& file,
                                          const std::string& message) {
    // Removed before its full size is added, so OnProgress does not count the file twice. A file
    // settled without a request was never entered, and the erase then does nothing.
    _activeFileInfoDict.erase(file->md5);
    if (success) {
        ++_successCount;
        _downloadedBytes += file->size;
    } else {
        ++_failCount;
    }
    // The counts already include this file when the callback runs, and the list report comes after
    // the last file's callback. With a total of 3, two successes and one failure trigger it.
    if (_singleCallback) {
        Guarded([&] { _singleCallback(success, file, message); });
    }
    if (_successCount + _failCount == _totalCount) {
        OnAllFileFinish();
    }
}

void DownloadListInfo::OnAllFileFinish() {
    if (_failCount == 0) {
        ReportAll(true, "");
    } else {
        ReportAll(false,
                  FormatText(download_texts::kListFailed, listName, _totalCount, _failCount));
    }
}

// Only reports: the queue, the counts and running requests are left as they are. Files that finish
// later are still counted and reported singly, but the list result is not sent again.
void DownloadListInfo::OnCancel() {
    ReportAll(false, FormatText(download_texts::kListCancelled, listName, _totalCount));
}

void DownloadListInfo::ReportAll(bool success, const std::string& message) {
    if (_allReported) {
        return;
    }
    // Set before the call, so a callback that leads back here, for instance through OnCancel, does
    // not report a second time.
    _allReported = true;
    if (_allCallback) {
        Guarded([&] { _allCallback(success, message); });
    }
}

void DownloadListInfo::OnProgress() {
    int64_t inFlight = 0;
    for (const auto& [md5, file] : _activeFileInfoDict) {
        inFlight += file->GetTempSize();
    }
    // Finished files count in full and active ones by their share: 1000 finished plus 250 partial
    // gives 1250. If 250 were done half a second earlier, the speed is 2000 bytes a second, shown
    // as "1.95KB/S". A failed file's partial bytes drop out, so this value can fall.
    const int64_t done = _downloadedBytes + inFlight;
    const float now = engine::Time::time();
    const float elapsed = now - _lastUpdateTime;
    // No game time passed (a paused clock): no speed rather than a division by zero.
    const float speed =
        elapsed > 0 ? static_cast<float>(done - _lastDownloadedBytes) / elapsed : 0.0f;
    if (_progressCallback) {
        Guarded([&] {
            _progressCallback(_successCount, _failCount, _totalCount, done, _totalBytes,
                              formatSpeed(speed));
        });
    }
    _lastUpdateTime = now;
    // Updated even when no time has passed, so bytes that arrived during a pause do not inflate
    // the next speed.
    _lastDownloadedBytes = done;
}

std::string DownloadListInfo::formatSpeed(float bytesPerSecond) {
    // Single precision throughout, as the value is given; only the text is made from a double.
    const float value = bytesPerSecond;
    // The limits are exclusive: exactly 1048576 is shown as "1024.00KB/S" and exactly 1024 as
    // "1024.00B/S".
    if (value > 1048576.0f) {
        return TwoDecimals(value / 1048576.0f) + "MB/S";
    }
    if (value > 1024.0f) {
        return TwoDecimals(value / 1024.0f) + "KB/S";
    }
    // Also catches NaN and the negative speed that results when partial bytes drop out.
    if (!(value > 0.0f)) {
        return "0B/S";
    }
    return TwoDecimals(value) + "B/S";
}

}  // namespace Velmorant::DownloadTool
