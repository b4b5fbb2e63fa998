/*
 * Builds download lists from resource groups and carries each result back to the group it came
 * from. The GetFileList overloads gather tagged entries and, on the way, copy the CDN addresses
 * from a group; StartList then has CreateListInfo wrap the caller's callbacks and passes the list
 * to the downloader. The wrappers call onSingle for each file and onAll at the end, before the
 * caller's own callbacks. onAll changes _tryCount, which selects the address for the next list, so
 * entries must be gathered before a list is created.
 */
#include "host/patch/updater/CarvoskUpdater.h"

#include <exception>
#include <set>
#include <utility>

#include "host/patch/downloads/MultiFileDownloader.h"
#include "host/patch/groups/Carvosk.h"
#include "host/patch/groups/DownloadMgr.h"
#include "host/patch/updater/UpdaterTexts.h"
#include "host/patch/version/TextFormat.h"
#include "host/shell/paths/PathUtil.h"
#include "platform/core/Checkpoint.h"
#include "platform/core/Errors.h"
#include "platform/core/Log.h"
#include "platform/net/UrlResolution.h"

namespace DramSel::CarvoskRuntime {

using Velmorant::DownloadTool::DownloadFileInfo;
using Velmorant::DownloadTool::MultiFileDownloader;

namespace {

// The holder is a function static, so it is made on first use, and ResetInstance can empty it for
// Inst to fill again.
std::unique_ptr<CarvoskUpdater>& Instance() {
    static std::unique_ptr<CarvoskUpdater> instance;
    return instance;
}

MultiFileDownloader& Downloader() {
    MultiFileDownloader* downloader = MultiFileDownloader::Inst();
    if (downloader == nullptr) {
        throw engine::NullReferenceError(updater_texts::kNoDownloader);
    }
    return *downloader;
}

// A group's entry tagged with its group name. An entry of another length goes on as it is, so
// that the list refuses it with its own error.
CarvoskUpdater::Entry Tagged(const HashFields& fields, const std::string& groupName) {
    // Only an entry with fewer than three fields passes unchanged. A longer one keeps its first
    // three fields and gets the group name as the fourth, so 5 fields come out as 4.
    if (fields.size() < 3) {
        return fields;
    }
    return {fields[0], fields[1], fields[2], groupName};
}

// An unknown name and an absent Carvosk both end in a warning and a null group, which callers
// skip, so one wrong name does not stop the rest of a request.
std::shared_ptr<DownloadMgr> GroupNamed(const std::string& groupName) {
    Carvosk* carvosk = Carvosk::Inst();
    std::shared_ptr<DownloadMgr> group = carvosk ? carvosk->GetGroupMgr(groupName) : nullptr;
    if (!group) {
        engine::Log::Warning(updater_texts::kNoSuchGroup + groupName);
    }
    return group;
}

}  // namespace

// What the wrapping callbacks of one list share.
struct CarvoskUpdater::ListState {
    std::string listName;
    bool builtEmpty = false;
    // A group write of a downloaded file failed (its version file): the list did not succeed.
    std::optional<std::string> groupWriteError;
};

CarvoskUpdater& CarvoskUpdater::Inst() {
    auto& instance = Instance();
    if (!instance) {
        instance = std::make_unique<CarvoskUpdater>();
    }
    return *instance;
}

void CarvoskUpdater::ResetInstance() {
    Instance().reset();
}

void CarvoskUpdater::setCDN(const DownloadMgr& group) {
    // The first group that has addresses decides them and the stall limit together; later groups
    // change neither. A group without addresses leaves the choice to the next one.
    if (!_cdnList && group.cdnURLArr) {
        _cdnList = *group.cdnURLArr;
        _stallLimit = group.hashListStallLimit;
    }
}

CarvoskUpdater::EntryList CarvoskUpdater::GetFileList(
    const std::vector<std::shared_ptr<DownloadMgr>>& majorDownloadGroups) {
    EntryList entries;
    bool first = true;
    for (const auto& group : majorDownloadGroups) {
        // The position in the vector decides which list is read: the first group gives toUpdate,
        // the others toDelAndUpdate.
        EntryList part = GetFileList(group, first);
        first = false;
        entries.insert(entries.end(), std::make_move_iterator(part.begin()),
                       std::make_move_iterator(part.end()));
    }
    return entries;
}

CarvoskUpdater::EntryList CarvoskUpdater::GetFileList(const std::shared_ptr<DownloadMgr>& groupMgr,
                                                      bool isAll) {
    EntryList entries;
    if (!groupMgr) {
        return entries;
    }
    setCDN(*groupMgr);
    const auto& source = isAll ? groupMgr->toUpdate : groupMgr->toDelAndUpdate;
    if (source) {
        for (const HashFields& fields : *source) {
            // The group name travels with the entry, so that onSingle can find the group again
            // when the file is done.
            entries.push_back(Tagged(fields, groupMgr->groupName()));
        }
    }
    return entries;
}

CarvoskUpdater::EntryList CarvoskUpdater::GetFileList(
    const std::vector<std::string>& groupNameArr) {
    EntryList entries;
    for (const std::string& name : groupNameArr) {
        if (const auto group = GroupNamed(name)) {
            EntryList part = GetFileList(group, true);
            entries.insert(entries.end(), std::make_move_iterator(part.begin()),
                           std::make_move_iterator(part.end()));
        }
    }
    return entries;
}

CarvoskUpdater::EntryList CarvoskUpdater::GetFileList(
    const std::string& groupName, const std::vector<std::string>& shortPathArr) {
    EntryList entries;
    const auto group = GroupNamed(groupName);
    if (!group) {
        return entries;
    }
    setCDN(*group);
    // A path named twice is taken once: {"a", "b", "a"} gives at most the entries a and b, in that
    // order.
    std::set<std::string> seen;
    for (const std::string& path : shortPathArr) {
        if (!seen.insert(path).second) {
            continue;
        }
        const DownloadState state = group->CheckF(path);
        // Only files waiting for an update or whose last update failed are fetched; a path in
        // another state, such as UpdateSuccess, is left out without a warning.
        if (state != DownloadState::CheckToUpdate && state != DownloadState::UpdateFailure) {
            continue;
        }
        if (const auto fields = group->FindF(path)) {
            entries.push_back(Tagged(*fields, groupName));
        }
    }
    return entries;
}

CarvoskUpdater::EntryList CarvoskUpdater::GetFileList(const CarvoskUpdateInfo& info) {
    EntryList entries;
    if (info.groupFileDict) {
        for (const auto& [groupName, paths] : *info.groupFileDict) {
            EntryList part = GetFileList(groupName, paths);
            entries.insert(entries.end(), std::make_move_iterator(part.begin()),
                           std::make_move_iterator(part.end()));
        }
    }
    return entries;
}

std::string CarvoskUpdater::getCurrentServer() const {
    if (!_cdnList || _cdnList->empty()) {
        throw engine::ArgumentError(updater_texts::kNoCdnAddress);
    }
    // The modulo lets the failure count grow while the address goes round: with 3 addresses and
    // _tryCount 4, 4 % 3 picks index 1. The empty list is refused above, which also keeps the
    // divisor from being zero.
    const std::string& url = (*_cdnList)[static_cast<size_t>(_tryCount) % _cdnList->size()];
    const std::string platform = PathUtil::GetInstance().GetPlatformName();
    const std::optional<std::string> base = engine::ResolveUrlReference(url, platform);
    if (!base) {
        throw engine::ArgumentError(updater_texts::kBadCdnAddress + url);
    }
    return *base + "/resource";
}

std::string CarvoskUpdater::getSaveDirPath() {
    return PathUtil::GetInstance().persistentDataPath + "/AssetBundles";
}

void CarvoskUpdater::onSingle(bool success, const DownloadFileInfo& file,
                              const std::string& message) {
    Carvosk* carvosk = Carvosk::Inst();
    std::shared_ptr<DownloadMgr> group;
    if (carvosk != nullptr) {
        // An entry without a group name is matched by its path instead.
        group = file.groupName.empty() ? carvosk->GetGroupMgrByFilePath(file.shortPath)
                                       : carvosk->GetGroupMgr(file.groupName);
    }
    if (!group) {
        engine::Log::Warning(updater_texts::kNoSuchGroup + file.groupName);
    }
    // The hash line is appended before OnFileUpdateSucc, so the group hears of the finished file
    // only after its size and md5 were recorded. An exception from these calls goes up to the
    // wrapper in CreateListInfo, which makes the whole list fail. Without a group there is nothing
    // to record and a success ends here.
    if (success) {
        if (group) {
            group->UpdateFileDownloadStates(file.shortPath, DownloadState::UpdateSuccess);
            group->AppendHashFile(file.shortPath, file.sizeStr, file.md5);
            engine::Checkpoint(engine::checkpoint::kDownloadAfterRecord);
            group->OnFileUpdateSucc(file.shortPath);
        }
        return;
    }
    if (group) {
        group->UpdateFileDownloadStates(file.shortPath, DownloadState::UpdateFailure);
    }
    engine::Log::Error(
        FormatText(updater_texts::kUpdateFail, file.shortPath, file.fullUrl, message));
}

void CarvoskUpdater::onAll(bool success) {
    engine::Log::Info(FormatText(updater_texts::kUpdateEnd, success));
    if (Carvosk* carvosk = Carvosk::Inst()) {
        // The writers are closed for every group, not only those of this list, and before the
        // caller's callback runs.
        for (const auto& group : *carvosk->GetAllGroups()) {
            group->CloseCachedStreamWriter();
        }
    }
    // Two failed lists in a row take the count from 0 to 2, so the next list uses the third
    // address, if there are that many; one success goes back to the first.
    _tryCount = success ? 0 : _tryCount + 1;
}

std::shared_ptr<CarvoskUpdater::DownloadListInfo> CarvoskUpdater::CreateListInfo(
    const std::string& listName, const EntryList& entries, SingleFileCallback singleCallback,
    AllFilesCallback allCallback, ProgressCallback progressCallback) {
    // Comes first because it throws when no address can be made; nothing has been built by then.
    const std::string baseUrl = getCurrentServer();
    // Shared by both wrappers, so a group write that fails in the single callback is still known
    // when the list ends.
    auto state = std::make_shared<ListState>();
    state->listName = listName;
    state->builtEmpty = entries.empty();
    auto single = SingleFileCallback::FromFunctor(
        [this, state, singleCallback](bool success, std::shared_ptr<DownloadFileInfo> file,
                                      const callbacks::NullableText& message) {
            try {
                onSingle(success, *file, message.str());
            } catch (const std::exception& error) {
                // The file is in place, but its group could not record it: the list fails.
                engine::Log::Exception(error);
                state->groupWriteError = error.what();
            }
            // The caller gets the downloader's own result for the file, even when recording it in
            // the group failed; that failure shows in the list's result.
            if (singleCallback) {
                singleCallback(success, file, message);
            }
        },
        this);
    auto all = AllFilesCallback::FromFunctor(
        [this, state, allCallback](bool success, const callbacks::NullableText& message) {
            bool result = success;
            std::string text = message.str();
            // Turns a list whose downloads succeeded into a failed one. With several failed group
            // writes, the text is that of the last, since each overwrites the one before.
            if (state->groupWriteError) {
                result = false;
                text = *state->groupWriteError;
            }
            // A list built without entries has no file of its own to report through onSingle, so
            // the group is told here that its update is complete. The list name is used as the
            // group name; if no group has it, nothing happens.
            if (state->builtEmpty) {
                Carvosk* carvosk = Carvosk::Inst();
                if (const auto group = carvosk ? carvosk->GetGroupMgr(state->listName) : nullptr) {
                    try {
                        group->OnAllUpdateSucc();
                    } catch (const std::exception& error) {
                        engine::Log::Exception(error);
                        result = false;
                        text = error.what();
                    }
                }
            }
            // Runs before the caller's callback, so a caller that starts the next list from there
            // already gets the new _tryCount and closed writers.
            onAll(result);
            if (allCallback) {
                allCallback(result, text);
            }
        },
        this);
    auto list = std::make_shared<DownloadListInfo>(listName, baseUrl, getSaveDirPath(), entries,
                                                   std::move(single), std::move(all),
                                                   std::move(progressCallback));
    list->stallLimit = _stallLimit;
    return list;
}

void CarvoskUpdater::StartList(const std::string& listName, const EntryList& entries,
                               SingleFileCallback singleCallback, AllFilesCallback allCallback,
                               ProgressCallback progressCallback) {
    // Fetched before anything else: without a downloader this throws to the caller, and neither
    // _tryCount nor the callbacks are touched.
    MultiFileDownloader& downloader = Downloader();
    std::shared_ptr<DownloadListInfo> list;
    try {
        // allCallback is passed as a copy because the handler below still needs it when the list
        // cannot be made.
        list = CreateListInfo(listName, entries, std::move(singleCallback), allCallback,
                              std::move(progressCallback));
    } catch (const std::exception& error) {
        // Nothing is requested; the list ends as a failed one, so the next uses the next address.
        const std::string message = error.what();
        engine::Log::Error(message);
        // The wrapper that would call onAll may not exist at this point, so the failure is counted
        // directly and the caller told directly.
        onAll(false);
        if (allCallback) {
            allCallback(false, message);
        }
        return;
    }
    downloader.StartDownload(list);
}

void CarvoskUpdater::StartLaunchUpdate(
    const std::vector<std::shared_ptr<DownloadMgr>>& majorDownloadGroups,
    SingleFileCallback singleCallback, AllFilesCallback allCallback,
    ProgressCallback progressCallback) {
    // GetFileList runs as an argument, before the body of StartList, so setCDN has had its chance
    // to store the addresses by the time CreateListInfo asks for one.
    StartList(updater_texts::kLaunchUpdate, GetFileList(majorDownloadGroups),
              std::move(singleCallback), std::move(allCallback), std::move(progressCallback));
}

void CarvoskUpdater::StartUpdate(const CarvoskUpdateInfo& updateInfo,
                                 SingleFileCallback singleCallback, AllFilesCallback allCallback,
                                 ProgressCallback progressCallback) {
    StartList(updateInfo.infoName, GetFileList(updateInfo), std::move(singleCallback),
              std::move(allCallback), std::move(progressCallback));
}

void CarvoskUpdater::StartUpdate(const std::shared_ptr<DownloadListInfo>& listInfo) {
    // The list is passed on as it is. One made by CreateListInfo already carries the wrapping
    // callbacks; the address was fixed when it was made and does not follow later changes of
    // _tryCount.
    Downloader().StartDownload(listInfo);
}

bool CarvoskUpdater::IsBusy() const {
    // Having no downloader simply means not busy here, while starting a list without one throws.
    const MultiFileDownloader* downloader = MultiFileDownloader::Inst();
    return downloader != nullptr && downloader->IsBusy();
}

void CarvoskUpdater::Cancel() {
    if (MultiFileDownloader* downloader = MultiFileDownloader::Inst()) {
        downloader->Cancel();
    }
}

}  // namespace DramSel::CarvoskRuntime
