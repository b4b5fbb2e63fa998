/*
 * Downloads single files of a resource group and keeps the group's records in step with them. A
 * request goes through RequestFile, which filters by group and file state, then StartFile, which
 * checks the entry and chooses between memory and a temporary file, then the routine DoUpdateF,
 * which fetches, verifies, places and records. They share toUpdate and the per-file states. When
 * the last entry leaves toUpdate, the version file is written and the group becomes UpdateSuccess;
 * other downloaders report through the OnFileUpdateSucc and OnAllUpdateSucc methods to reach the
 * same end.
 */
#include "host/patch/groups/DownloadMgr.h"

#include <filesystem>

#include "host/patch/groups/DownloadMgrSupport.h"
#include "host/patch/hash/HashUtil.h"
#include "host/shell/paths/PathUtil.h"
#include "platform/assets/RelativePath.h"
#include "platform/assets/TextFile.h"
#include "platform/core/Checkpoint.h"
#include "platform/core/ComponentRegistry.h"

namespace DramSel::CarvoskRuntime {

using namespace download_detail;

namespace {

bool Requestable(DownloadState fileState) {
    return fileState == DownloadState::CheckToUpdate || fileState == DownloadState::UpdateFailure;
}

}  // namespace

void DownloadMgr::Register() {
    engine::ComponentRegistry::Register<DownloadMgr>(kTypeName);
}

// The path comes from a hash list, so one that is not confined gives no result and the caller must
// fail the file instead of writing it.
std::optional<std::string> DownloadMgr::BundleFilePath(const std::string& path) {
    if (!engine::IsConfinedRelativePath(path)) {
        return std::nullopt;
    }
    return PathUtil::GetInstance().persistentDataPath + "/AssetBundles/" + path;
}

DownloadState DownloadMgr::CheckF(const std::string& filePath) const {
    return FileDownloadState(filePath).value_or(DownloadState::None);
}

// Returns a copy, so the caller can keep the entry while toUpdate changes during a download.
std::optional<HashFields> DownloadMgr::FindF(const std::string& filePath) const {
    if (!toUpdate) {
        return std::nullopt;
    }
    for (const HashFields& entry : *toUpdate) {
        if (!entry.empty() && entry[0] == filePath) {
            return entry;
        }
    }
    return std::nullopt;
}

void DownloadMgr::UpdateF(const std::string& filePath, EnsureAction ensureAction) {
    RequestFile(filePath, std::move(ensureAction), false);
}

void DownloadMgr::UpdateBigF(const std::string& filePath, EnsureAction ensureAction) {
    RequestFile(filePath, std::move(ensureAction), true);
}

void DownloadMgr::RequestFile(const std::string& filePath, EnsureAction ensureAction,
                              bool alwaysStreamed) {
    // A file can be requested only while the group has something to update, has failed, or has its
    // group update paused. Otherwise the call has no effect and reports nothing.
    if (state != DownloadState::CheckToUpdate && state != DownloadState::UpdateFailure &&
        !isPauseUpdateD) {
        return;
    }
    const DownloadState fileState = CheckF(filePath);
    const std::optional<HashFields> entry = FindF(filePath);
    if (!entry) {
        return;
    }
    // A retry starts at once, without asking through ensureAction again.
    if (fileState == DownloadState::UpdateFailure) {
        StartFile(filePath, alwaysStreamed);
        return;
    }
    // Drops requests for a file that is already Updating or done, so the same file is not fetched
    // twice at a time.
    if (fileState != DownloadState::CheckToUpdate) {
        return;
    }
    if (!ensureAction) {
        StartFile(filePath, alwaysStreamed);
        return;
    }
    // The caller may start late or twice: only a file still waiting for its download starts.
    std::weak_ptr<engine::Object> self = weak_from_this();
    callbacks::System_Action start(engine::Callback<void()>::FromFunctor(
        [self, filePath, alwaysStreamed] {
            const auto alive = self.lock();
            if (!alive || alive->IsDestroyed()) {
                return;
            }
            auto* group = static_cast<DownloadMgr*>(alive.get());
            if (Requestable(group->CheckF(filePath))) {
                group->StartFile(filePath, alwaysStreamed);
            }
        },
        this));
    ensureAction(start, HashUtil::BytesToString(EntrySize(*entry).value_or(0)));
}

void DownloadMgr::StartFile(const std::string& filePath, bool alwaysStreamed) {
    // Looked up again because the entry may have left the list between the question to the player
    // and the answer.
    const std::optional<HashFields> entry = FindF(filePath);
    if (!entry) {
        return;
    }
    // The third field is the MD5, which serves as both the name on the server and the value to
    // verify against; without it the file can be neither fetched nor checked.
    if (!BundleFilePath(filePath) || Field(*entry, 2).empty()) {
        engine::Log::Warning("Hash-list path outside the bundle folder not fetched: " + filePath);
        FailFile(filePath, ERROR_CODE_5, false);
        return;
    }
    // Must come before the routine starts: callers poll CheckF right after the request, and a
    // second request has to find the file busy.
    UpdateFileDownloadStates(filePath, DownloadState::Updating);
    const std::optional<int64_t> size = EntrySize(*entry);
    // A size that is no count is never trusted to fit in memory.
    const bool streamed = alwaysStreamed || !size || IsUseBigFile(*size);
    StartRoutine(DoUpdateF(*entry, streamed));
}

// The state and the code are set together. nextLine is passed for failures of the server or the
// transfer, where another CDN line may help; local failures such as a bad path or a failed write
// stay on the line.
void DownloadMgr::FailFile(const std::string& filePath, int32_t code, bool nextLine) {
    UpdateFileDownloadStates(filePath, DownloadState::UpdateFailure);
    errorCode = code;
    if (nextLine) {
        ++_currentLine;
    }
}

engine::Routine DownloadMgr::DoUpdateF(HashFields entry, bool streamed) {
    const std::string path = Field(entry, 0);
    // Also when the routine is stopped; the component may be gone by then.
    struct InFlight {
        std::weak_ptr<engine::Object> owner;
        std::string path;
        ~InFlight() {
            if (const auto alive = owner.lock()) {
                static_cast<DownloadMgr*>(alive.get())->singleInFlight_.erase(path);
            }
        }
    } inFlight{weak_from_this(), path};
    // Inserted after the guard exists, so every way out of the routine, early returns included,
    // takes the path out of the set again.
    singleInFlight_.insert(path);
    const std::string md5 = Field(entry, 2);
    const std::string finalPath = BundleFilePath(path).value_or("");
    // Beside the final file, so the later rename stays within one folder and puts the complete
    // file in place in one step.
    const std::string temp = finalPath + ".tmp";
    std::string base;
    try {
        base = GetCurrentServer();
    } catch (const std::exception& error) {
        // No usable CDN line fails as a transfer does, without a request.
        LogFailure(error);
        FailFile(path, ERROR_CODE_4, true);
        co_return;
    }
    engine::Log::Info("download[" + std::to_string(_currentLine) + "]: " + md5);
    // Holds the MD5, not the bundle path; this is what the start-up update passes to its progress
    // callback and logs on failure. The path is in downName.
    downPath = md5;
    downName = path;
    auto request = engine::WebRequest::Get(base + "/resource/" + md5);
    request->options().stallLimit = hashListStallLimit;
    if (streamed) {
        request->options().downloadFile = temp;
    } else {
        // Bounds the body held in memory even if the server sends more than the entry's size
        // promised.
        request->options().maxMemoryBytes = static_cast<uint64_t>(kInMemoryLimit);
    }
    webRequest = request;
    request->Send();
    co_yield engine::Yield(request);

    // Another file's download may have replaced webRequest during the wait, so the member is
    // cleared only if it still holds this request. Failures are logged before this is called,
    // because logging reads the request.
    const auto release = [&] {
        if (webRequest == request) {
            webRequest.reset();
        }
        request.reset();
    };
    if (!request->result().succeeded()) {
        LogTransferFailure(path, md5, request->error(), request.get());
        if (streamed) {
            RemoveQuietly(temp);
        }
        release();
        FailFile(path, ERROR_CODE_4, true);
        co_return;
    }
    // Single-file downloads and the background download may have taken the entry meanwhile.
    std::optional<size_t> index;
    if (toUpdate) {
        for (size_t i = toUpdate->size(); i-- > 0;) {
            if (!(*toUpdate)[i].empty() && (*toUpdate)[i][0] == path) {
                index = i;
                break;
            }
        }
    }
    // The entry is gone, so someone else has dealt with the file or the lists were cleared. The
    // download is thrown away without marking a failure.
    if (!index) {
        if (streamed) {
            RemoveQuietly(temp);
        }
        release();
        co_return;
    }
    // Verification and recording use the entry as it stands now, not the one the routine started
    // with, so a list that changed during the transfer is not filled with an outdated file.
    const HashFields listed = (*toUpdate)[*index];
    std::string actual;
    try {
        actual = streamed ? HashUtil::HashFile(temp) : HashUtil::CalcMD5(request->data());
    } catch (const std::exception& error) {
        LogFailure(error);
    }
    if (actual != Field(listed, 2)) {
        LogTransferFailure(path, md5, "The file's MD5 " + actual + " differs from its line.",
                           request.get());
        if (streamed) {
            RemoveQuietly(temp);
        }
        release();
        FailFile(path, ERROR_CODE_4, true);
        co_return;
    }
    engine::Checkpoint(engine::checkpoint::kDownloadAfterVerify);
    try {
        std::filesystem::create_directories(std::filesystem::path(finalPath).parent_path());
        if (streamed) {
            std::filesystem::rename(temp, finalPath);
        } else {
            engine::Log::Info("write file: " + md5);
            engine::WriteFileAtomically(finalPath, std::span<const uint8_t>(request->data()));
        }
    } catch (const std::exception& error) {
        const auto* traced = dynamic_cast<const engine::StackTracedError*>(&error);
        engine::Log::Error(finalPath + "\n" + error.what() + "\n" +
                           (traced ? traced->stackTrace() : ""));
        RemoveQuietly(temp);
        release();
        FailFile(path, ERROR_CODE_5, false);
        co_return;
    }
    release();
    engine::Checkpoint(engine::checkpoint::kDownloadAfterPlace);
    if (!cachedHashMap) {
        cachedHashMap.emplace();
    }
    // Recorded only once the file is in place. An interruption in between leaves a file without a
    // record, never a record without its file.
    cachedHashMap->Set(ToEntry(listed));
    try {
        UpdateHashFile(listed);
    } catch (const std::exception& error) {
        LogFailure(error);
        // The file stays in place and its entry stays in toUpdate, so a later request can try
        // again.
        FailFile(path, ERROR_CODE_6, false);
        co_return;
    }
    engine::Checkpoint(engine::checkpoint::kDownloadAfterRecord);
    UpdateFileDownloadStates(path, DownloadState::UpdateSuccess);
    // The index is still valid because the routine has not yielded since the search above.
    toUpdate->erase(toUpdate->begin() + static_cast<std::ptrdiff_t>(*index));
    if (toUpdate->empty()) {
        try {
            // The version is written before the group is reported done; if writing fails, the
            // group's state stays as it was.
            UpdateVersionFile();
            state = DownloadState::UpdateSuccess;
        } catch (const std::exception& error) {
            LogFailure(error);
        }
    }
}

// True only when this call removed something and nothing is left, so a second report of the same
// file does not finish the group again. With a, b, a in the list, removing a leaves b and gives
// false; removing b then gives true.
bool DownloadMgr::RemoveFromUpdateList(const std::string& filePath) {
    if (!toUpdate) {
        return false;
    }
    bool removed = false;
    // Goes backwards so that erasing does not shift entries still to be visited; duplicates are
    // all removed.
    for (size_t i = toUpdate->size(); i-- > 0;) {
        if (!(*toUpdate)[i].empty() && (*toUpdate)[i][0] == filePath) {
            toUpdate->erase(toUpdate->begin() + static_cast<std::ptrdiff_t>(i));
            removed = true;
        }
    }
    return removed && toUpdate->empty();
}

void DownloadMgr::OnFileUpdateSucc(const std::string& fileName) {
    UpdateFileDownloadStates(fileName, DownloadState::UpdateSuccess);
    if (RemoveFromUpdateList(fileName)) {
        // An error from here passes to the caller, with the file already marked done but the
        // group's state unchanged.
        UpdateVersionFile();
        state = DownloadState::UpdateSuccess;
    }
}

void DownloadMgr::OnAllUpdateSucc() {
    // An unset list means there is no check result to finish, as after Clear(); only a list that
    // exists and is empty counts as done.
    if (toUpdate && toUpdate->empty()) {
        UpdateVersionFile();
        state = DownloadState::UpdateSuccess;
    }
}

void DownloadMgr::Clear() {
    // A pass left running would go on over the dropped lists and report the group done.
    if (passRoutine_.running()) {
        StopRoutine(passRoutine_);
    }
    passRoutine_ = {};
    webRequest.reset();
    state = DownloadState::None;
    errorCode = 0;
    downPath.clear();
    downName.clear();
    _currentLine = 0;
    _retryCount = 0;
    _retryKey.reset();
    downloadCount = 0;
    downloadTotal = 0;
    downloadSize = 0;
    cachedHashMap.reset();
    // Unset rather than emptied, so that OnAllUpdateSucc cannot take a cleared group for a
    // finished one. A single-file routine still waiting for its transfer then finds no entry and
    // drops what it fetched.
    toUpdate.reset();
    _hashBuilder.reset();
    _fileDownloadStates.reset();
}

}  // namespace DramSel::CarvoskRuntime
