// The whole-group pass and the downloads of named sets of files.
#include <algorithm>
#include <filesystem>

#include "host/patch/groups/DownloadMgr.h"
#include "host/patch/groups/DownloadMgrSupport.h"
#include "host/patch/hash/HashUtil.h"
#include "platform/assets/TextFile.h"
#include "platform/core/Checkpoint.h"
#include "platform/core/Errors.h"
#include "platform/core/Time.h"

namespace DramSel::CarvoskRuntime {

using namespace download_detail;

namespace {

// Downloads a group's outdated files, either as one pass over the whole update list or as a series
// of named files. A pass starts after an optional question to the player, walks the list from its
// end with one request at a time, checks each file's MD5, puts it in place, records its line and
// drops its entry; the version file comes last. The same pass serves as a repair, which only
// replaces files. The pass is a routine that yields between frames, so the update list, the pause
// flag and the current request can change at each yield and are looked at again afterwards. The
// series for named files starts one single-file download after another and polls its state.
const std::string kUpdateVersionFail = "update version fail";

// Tested when the update is requested and again when the answer arrives, since the state may have
// changed in between.
bool CanStartPass(DownloadState state) {
    return state == DownloadState::CheckToUpdate || state == DownloadState::UpdateFailure;
}

// The list's last entry with exactly these fields.
std::optional<size_t> FindLast(const std::vector<HashFields>& list, const HashFields& entry) {
    // The index is unsigned, so the test comes before the decrement: a list of 3 gives 2, 1, 0 and
    // then stops without wrapping. Searching from the end finds the pass's entry quickly, as the
    // pass works from the end too.
    for (size_t i = list.size(); i-- > 0;) {
        if (list[i] == entry) {
            return i;
        }
    }
    return std::nullopt;
}

}  // namespace

void DownloadMgr::UpdateD(EnsureAnswerAction ensureAction) {
    if (!CanStartPass(state)) {
        return;
    }
    if (!toUpdate) {
        throw engine::NullReferenceError();  // a script set the list to nil
    }
    // The question is asked only before a first attempt. After UpdateFailure, or without a
    // callback, the pass starts at once.
    if (state != DownloadState::CheckToUpdate || !ensureAction) {
        StartPass();
        return;
    }
    // The sum starts at 1024 and an unreadable size adds 0, so entries of 500 and "abc" give 1524.
    int64_t total = 1024;
    if (toUpdate) {
        for (const HashFields& entry : *toUpdate) {
            total += EntrySize(entry).value_or(0);
        }
    }
    // An answer that comes late or twice starts no second pass.
    std::weak_ptr<engine::Object> self = weak_from_this();
    callbacks::System_Action_bool answer(engine::Callback<void(bool)>::FromFunctor(
        [self](bool yes) {
            const auto alive = self.lock();
            // A "no" changes nothing: the group stays in CheckToUpdate and UpdateD can ask again.
            // The group may also be gone or destroyed by now, which is why only a weak pointer is
            // held.
            if (!yes || !alive || alive->IsDestroyed()) {
                return;
            }
            auto* group = static_cast<DownloadMgr*>(alive.get());
            if (CanStartPass(group->state)) {
                group->StartPass();
            }
        },
        this));
    ensureAction(HashUtil::BytesToString(total), answer);
}

void DownloadMgr::StartPass() {
    _retryKey.reset();
    _currentLine = 0;
    _retryCount = 0;
    state = DownloadState::Updating;
    RunUpdatePass(false);
}

engine::RoutineHandle DownloadMgr::RunUpdatePass(bool updateOnly) {
    // A pass still running is stopped first, so two passes never work on the same update list and
    // request.
    if (passRoutine_.running()) {
        StopRoutine(passRoutine_);
    }
    passRoutine_ = StartRoutine(DoUpdateD(updateOnly));
    return passRoutine_;
}

// With updateOnly set the pass repairs: it fetches and places files but leaves the cached list,
// the update list and the version file alone. The caller must have set the state to Updating,
// because the pass itself only sets the final state.
engine::Routine DownloadMgr::DoUpdateD(bool updateOnly) {
    // Each round is one pass; a failure that allows a retry starts the next round, with the base
    // of the line it moved to.
    for (;;) {
        engine::Log::Info("update file.");
        downloadSize = 0;
        downloadCount = 0;
        // Counted anew each round. In a normal pass, 5 entries of which 2 were placed before a
        // failure leave 3 for the next round. A repair keeps its entries, so its next round again
        // has 5.
        downloadTotal = toUpdate ? static_cast<int32_t>(toUpdate->size()) : 0;
        // Only a pass with something to fetch needs a base.
        std::optional<std::string> base;
        if (downloadTotal > 0) {
            try {
                // A failure here is only logged. The first entry then fails for want of a base and
                // goes through the same retry rule as a failed transfer.
                base = GetCurrentServer();
            } catch (const std::exception& error) {
                LogFailure(error);
            }
        }
        bool retry = false;
        std::vector<HashFields> abandoned;
        // Going from the end to the front means that erasing the current entry does not shift
        // those still to come. The index is signed so that it can reach -1 and end the loop.
        for (int64_t i = static_cast<int64_t>(downloadTotal) - 1; i >= 0; --i) {
            while (isPauseUpdateD) {
                co_yield engine::Yield::NextFrame();
            }
            // The list may have shrunk or been taken away during a yield, so its size is read
            // again for each entry.
            const size_t count = toUpdate ? toUpdate->size() : 0;
            if (count == 0) {
                break;
            }
            // For example, index 4 in a list that has shrunk to 3 entries moves to index 2.
            if (static_cast<size_t>(i) >= count) {
                i = static_cast<int64_t>(count) - 1;
            }
            if (singleInFlight_.contains(Field((*toUpdate)[static_cast<size_t>(i)], 0))) {
                // Its single-file download decides; then this index is looked at again.
                co_yield engine::Yield::NextFrame();
                ++i;
                continue;
            }
            // A copy, not a reference: the list can change while this routine waits, and the entry
            // is needed until its line is recorded.
            const HashFields entry = (*toUpdate)[static_cast<size_t>(i)];
            const std::string path = Field(entry, 0);
            const std::string md5 = Field(entry, 2);
            downPath = md5;
            downName = path;
            ++downloadCount;
            UpdateFileDownloadStates(path, DownloadState::Updating);

            const std::optional<std::string> finalPath = BundleFilePath(path);
            // An entry without a usable target path or MD5 fails before a request is made. It
            // passes false to OnError where a failed transfer passes true, since the fault lies in
            // the line and not in the server.
            if (!finalPath || md5.empty()) {
                engine::Log::Warning("Hash-list path outside the bundle folder not fetched: " +
                                     path);
                UpdateFileDownloadStates(path, DownloadState::UpdateFailure);
                if (OnError(path, false)) {
                    retry = true;
                    break;
                }
                state = DownloadState::UpdateFailure;
                errorCode = ERROR_CODE_5;
                co_return;
            }
            // The temporary file lies beside its target, so the later rename stays within one
            // folder and needs no copying.
            const std::string temp = *finalPath + ".tmp";
            const std::optional<int64_t> size = EntrySize(entry);
            // An entry of unknown size is streamed to disk like a big one, as nothing says that it
            // would fit in memory.
            const bool big = !size || IsUseBigFile(*size);

            // Failure of this entry's attempt: true when the pass is over.
            const auto fail = [&](const std::string& key, bool nextLine, int32_t code) {
                // The caller must act on the result: on true it returns from the routine, on false
                // it breaks out of the entry loop, and the retry flag then starts the next round.
                UpdateFileDownloadStates(path, DownloadState::UpdateFailure);
                if (OnError(key, nextLine)) {
                    retry = true;
                    return false;
                }
                state = DownloadState::UpdateFailure;
                errorCode = code;
                return true;
            };

            if (!base) {
                engine::Log::Error(path + " : " + md5);
                engine::Log::Error("No CDN base for this pass.");
                if (fail(md5, true, ERROR_CODE_4)) {
                    co_return;
                }
                break;
            }
            // The server stores files under their MD5, so the path in the list only decides where
            // the file is placed locally.
            auto request = engine::WebRequest::Get(*base + "/resource/" + md5);
            if (big) {
                engine::Log::Info("updateD big file:" + *finalPath);
                request->options().downloadFile = temp;
            } else {
                request->options().maxMemoryBytes = static_cast<uint64_t>(kInMemoryLimit);
            }
            engine::Log::Info("download[" + std::to_string(_currentLine) + "]: " + md5);
            // The limit covers the whole transfer and grows with the size, but is never below
            // TIME_OUT. If the expected speed were 1000 and TIME_OUT 60, a file of 90000 bytes
            // would get 90 seconds and one of 20000 bytes 60. An unknown size gets TIME_OUT.
            const float limit = std::max(
                static_cast<float>(size.value_or(0)) / static_cast<float>(EXPECT_DOWNLOAD_SPEED),
                static_cast<float>(TIME_OUT));
            float elapsed = 0.0f;
            webRequest = request;
            request->Send();

            bool timedOut = false;
            bool leave = false;
            for (;;) {
                co_yield engine::Yield::NextFrame();
                // Completion is tested before the pause and the timeout, so a transfer that has
                // just finished is still used.
                if (request->isDone()) {
                    break;
                }
                if (isPauseUpdateD) {
                    engine::Log::Info("-------已经暂停,放弃等待-------");
                    leave = true;
                    break;
                }
                elapsed += engine::Time::deltaTime();
                if (elapsed > limit) {
                    engine::Log::Error(path + " : " + md5);
                    engine::Log::Error("Download timeout.");
                    timedOut = true;
                    break;
                }
            }
            if (leave || timedOut) {
                // Wait for the abort, so the transfer has let go of its temporary file.
                request->Abort();
                co_yield engine::Yield(request);
                RemoveQuietly(temp);
            }
            // Another download may have put its own request into webRequest during the waits. It
            // is cleared only while it still holds this one.
            const bool ours = webRequest == request;
            if (leave) {
                if (ours) {
                    webRequest.reset();
                }
                // A paused transfer is no failure: the file goes back to waiting and the loop
                // moves to the next entry, where it waits for the pause to end. Whether the file
                // is still missing is decided after the loop.
                UpdateFileDownloadStates(path, DownloadState::CheckToUpdate);
                abandoned.push_back(entry);
                continue;
            }
            if (timedOut || !request->result().succeeded()) {
                // A timeout has already been logged and its temporary file removed above, so only
                // other failures are handled here.
                if (!timedOut) {
                    LogTransferFailure(path, md5, request->error(), request.get());
                    RemoveQuietly(temp);
                }
                if (ours) {
                    webRequest.reset();
                }
                if (fail(md5, true, ERROR_CODE_4)) {
                    co_return;
                }
                break;
            }

            downloadSize += static_cast<double>(size.value_or(0));
            std::string actual;
            try {
                // If hashing throws, actual stays empty. It then cannot equal md5, which was
                // checked to be non-empty, so the file is refused as a mismatch.
                actual = big ? HashUtil::HashFile(temp) : HashUtil::CalcMD5(request->data());
            } catch (const std::exception& error) {
                LogFailure(error);
            }
            if (actual != md5) {
                LogTransferFailure(path, md5,
                                   "The file's MD5 " + actual + " differs from its line.",
                                   request.get());
                RemoveQuietly(temp);
                if (ours) {
                    webRequest.reset();
                }
                if (fail(md5, true, ERROR_CODE_4)) {
                    co_return;
                }
                break;
            }
            engine::Checkpoint(engine::checkpoint::kDownloadAfterVerify);
            try {
                // The MD5 has matched by this point, so only verified content reaches the final
                // path. A rename or an atomic write then puts it there as a whole.
                std::filesystem::create_directories(
                    std::filesystem::path(*finalPath).parent_path());
                if (big) {
                    std::filesystem::rename(temp, *finalPath);
                } else {
                    engine::Log::Info("write file: " + md5);
                    engine::WriteFileAtomically(*finalPath,
                                                std::span<const uint8_t>(request->data()));
                }
            } catch (const std::exception& error) {
                const auto* traced = dynamic_cast<const engine::StackTracedError*>(&error);
                engine::Log::Error(*finalPath + "\n" + error.what() + "\n" +
                                   (traced ? traced->stackTrace() : ""));
                RemoveQuietly(temp);
                // A local write failure has its own error code and retry key, and passes false
                // because another server would not cure it.
                if (fail(*finalPath, false, ERROR_CODE_5)) {
                    co_return;
                }
                break;
            }
            request.reset();
            UpdateFileDownloadStates(path, DownloadState::UpdateSuccess);
            engine::Checkpoint(updateOnly ? engine::checkpoint::kRepairAfterPlace
                                          : engine::checkpoint::kDownloadAfterPlace);
            // A repaired file already has its line in the cached list, so nothing is recorded and
            // its entry stays in the update list.
            if (updateOnly) {
                continue;
            }
            if (!cachedHashMap) {
                cachedHashMap.emplace();
            }
            cachedHashMap->Set(ToEntry(entry));
            try {
                // The line is written only once the file is in place. An interruption between the
                // two leaves a file without a line, not a line without its file.
                UpdateHashFile(entry);
            } catch (const std::exception& error) {
                LogFailure(error);
            }
            engine::Checkpoint(engine::checkpoint::kDownloadAfterRecord);
            // By its fields, not its index: single-file downloads may have moved it meanwhile.
            if (toUpdate) {
                if (const auto at = FindLast(*toUpdate, entry)) {
                    toUpdate->erase(toUpdate->begin() + static_cast<std::ptrdiff_t>(*at));
                }
            }
        }
        if (retry) {
            continue;
        }

        downPath = localHashFile.value_or("");
        // Entries that left the list during the pass were not counted, so the count is set to the
        // total to show the pass as complete.
        downloadCount = downloadTotal;
        // An abandoned entry counts only if it is still listed. One that has left the update list
        // since the pause does not hold the group back.
        const bool left = toUpdate && std::any_of(abandoned.begin(), abandoned.end(),
                                                  [&](const HashFields& entry) {
                                                      return FindLast(*toUpdate, entry).has_value();
                                                  });
        if (left) {
            // Files left for later and still listed: the group is not up to date.
            webRequest.reset();
            state = DownloadState::UpdateFailure;
            errorCode = ERROR_CODE_4;
            co_return;
        }
        if (updateOnly) {
            webRequest.reset();
            state = DownloadState::UpdateSuccess;
            co_return;
        }
        downPath = localVersionFile.value_or("");
        // The version file is what marks the group as current, so it is written only when no entry
        // is left. Entries added at the end during the pass, as DelFile does, lie behind the
        // index, are not visited and so hold the version back.
        if (!toUpdate || toUpdate->empty()) {
            try {
                UpdateVersionFile();
            } catch (const std::exception& error) {
                LogFailure(error);
                // A retry starts a round with an empty list, which needs no base and comes
                // straight back to writing the version.
                if (OnError(kUpdateVersionFail, false)) {
                    continue;
                }
                webRequest.reset();
                state = DownloadState::UpdateFailure;
                errorCode = ERROR_CODE_7;
                co_return;
            }
        }
        webRequest.reset();
        state = DownloadState::UpdateSuccess;
        co_return;
    }
}

void DownloadMgr::UpdateFileArray(std::vector<std::string> filePathArray,
                                  FileProgressCallback singleFileProgressCB,
                                  FileFinishCallback singleFileFinishCB,
                                  CompleteCallback completeCB, FileErrorCallback errorCB) {
    // The routine takes over the names and callbacks, so the caller need not keep them alive. The
    // handle is not kept either, so the series runs until it ends by itself.
    StartRoutine(DoUpdateFileArray(std::move(filePathArray), std::move(singleFileProgressCB),
                                   std::move(singleFileFinishCB), std::move(completeCB),
                                   std::move(errorCB)));
}

engine::Routine DownloadMgr::DoUpdateFileArray(std::vector<std::string> names,
                                               FileProgressCallback progressCB,
                                               FileFinishCallback finishCB,
                                               CompleteCallback completeCB,
                                               FileErrorCallback errorCB) {
    double totalBytes = 0;
    for (const std::string& name : names) {
        // A name without an entry adds nothing to the total, and its own size below is 0.
        if (const auto entry = FindF(name)) {
            totalBytes += static_cast<double>(EntrySize(*entry).value_or(0));
        }
    }
    double doneBytes = 0;
    for (size_t i = names.size(); i-- > 0;) {
        const std::string name = names[i];
        // The entry is copied before the download starts, so its path and size remain available
        // even if the lists change while this routine waits.
        const std::optional<HashFields> entry = FindF(name);
        const double size = entry ? static_cast<double>(EntrySize(*entry).value_or(0)) : 0.0;
        UpdateF(name, nullptr);
        // Polled every 0.2 seconds. With 1000 bytes done and a 400-byte file at 0.5, the callback
        // gets 1200 bytes. With no current request the file's progress counts as 0.
        while (CheckF(name) == DownloadState::Updating) {
            if (progressCB) {
                const float progress = webRequest ? webRequest->downloadProgress() : 0.0f;
                progressCB(name, progress, doneBytes + size * static_cast<double>(progress),
                           totalBytes);
            }
            co_yield engine::Yield::Seconds(0.2f);
        }
        const DownloadState fileState = CheckF(name);
        // A state that is neither success nor failure reports nothing and adds no bytes, and the
        // series goes on with the next name.
        if (fileState == DownloadState::UpdateSuccess) {
            doneBytes += size;
            if (finishCB) {
                finishCB(entry ? Field(*entry, 0) : name, size);
            }
        } else if (fileState == DownloadState::UpdateFailure) {
            if (errorCB) {
                errorCB(name, errorCode);
            }
            // The first failure ends the series: the remaining names are not tried and completeCB
            // is not called.
            co_return;
        }
    }
    // An empty list of names comes straight here and reports completion with 0 bytes.
    if (completeCB) {
        completeCB(groupName(), totalBytes);
    }
}

}  // namespace DramSel::CarvoskRuntime
