/*
 * Runs the background download of resource groups: it picks a server address, hands the download
 * tool a list of files, checks and records the files reported back, and publishes the outcome
 * through two flags. StartBGDownload resets the run's state, builds the list and binds the three
 * callbacks, which then drive the rest. The path-to-MD5 map filled while listing is what later
 * decides whether a reported file belongs to the run. Problems found on this side are gathered in
 * runFailed_, which turns a successful end report into a failed run. OnError moves on to the next
 * address and offers a new check.
 */
#include "host/patch/background/DownloadBackgroundMgr.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "host/patch/background/BackgroundTexts.h"
#include "host/patch/groups/Carvosk.h"
#include "host/patch/groups/DownloadMgr.h"
#include "host/patch/hash/HashUtil.h"
#include "host/patch/ui/DownloadUI.h"
#include "host/patch/version/LocaleStrings.h"
#include "host/patch/version/VersionMgr.h"
#include "host/sdk/DownloadTool.h"
#include "host/shell/paths/PathUtil.h"
#include "platform/assets/RelativePath.h"
#include "platform/core/Checkpoint.h"
#include "platform/core/Dispatcher.h"
#include "platform/core/Errors.h"
#include "platform/core/Log.h"
#include "platform/net/UrlResolution.h"

namespace DramSel::CarvoskRuntime {
namespace {

namespace texts = background_texts;
namespace fs = std::filesystem;

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char above 127 can be.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The download target and the place where reported files are hashed both come from here, so they
// must stay the same directory.
std::string BundleRoot() {
    return DownloadBackgroundMgr::PersistentDataPath() + "/AssetBundles";
}

// The error_code overload does not throw, so a list file that is already gone or cannot be removed
// does not stop the caller.
void DeleteListFile() {
    std::error_code ignored;
    fs::remove(DownloadBackgroundMgr::PersistentDataPath() + "/" + texts::kListFile, ignored);
}

}  // namespace

std::unique_ptr<DownloadBackgroundMgr>& DownloadBackgroundMgr::Holder() {
    static std::unique_ptr<DownloadBackgroundMgr> instance;
    return instance;
}

DownloadBackgroundMgr& DownloadBackgroundMgr::Inst() {
    auto& holder = Holder();
    if (!holder) {
        holder.reset(new DownloadBackgroundMgr());
    }
    return *holder;
}

std::optional<std::string>& DownloadBackgroundMgr::DataPathSlot() {
    static std::optional<std::string> path;
    return path;
}

// The event object is reset first, while the manager that the callbacks are bound to still exists.
// Dropping the path slot makes the next PersistentDataPath call read PathUtil again.
void DownloadBackgroundMgr::Reset() {
    DRDownloadCore::DrDownloadEvent::Instance().Reset();
    Holder().reset();
    DataPathSlot().reset();
}

// The path is copied from PathUtil at the first call and kept, so a later change there goes
// unnoticed until Reset. The returned reference is valid only until then.
const std::string& DownloadBackgroundMgr::PersistentDataPath() {
    auto& path = DataPathSlot();
    if (!path) {
        path = PathUtil::GetInstance().persistentDataPath;
    }
    return *path;
}

bool DownloadBackgroundMgr::IsForceBGDownload() {
    std::ifstream in(PersistentDataPath() + "/" + texts::kForceFile, std::ios::binary);
    if (!in) {
        return false;
    }
    const std::string text(std::istreambuf_iterator<char>(in), {});
    // Only the beginning counts, so "true" followed by a line break passes, while "True" or a
    // leading space does not. A missing file means no forcing.
    return text.starts_with(texts::kForceText);
}

// ---- Algorithm 1: starting a run ----

void DownloadBackgroundMgr::Init(int64_t byteCount, const GroupList& majorMgrList) {
    // _tryCount is not reset here, so the address chosen after a failed run carries over into the
    // next one.
    ClearProgressInfo();
    Clear();
    runFailed_ = false;
    totalSize = byteCount;
    {
        std::lock_guard lock(dictMutex_);
        _mgrDict.clear();
        handed_.clear();
    }
    // The first group supplies the server addresses and gets its version file written at the end.
    // An empty list leaves it null, which GetCurrentServer turns into an ArgumentError.
    _defaultMgr = majorMgrList.empty() ? nullptr : majorMgrList.front();
    _majorMgrList = majorMgrList;
}

std::string DownloadBackgroundMgr::GetCurrentServer() {
    const std::string name = _defaultMgr ? _defaultMgr->groupName() : std::string("(none)");
    if (!_defaultMgr || !_defaultMgr->cdnURLArr || _defaultMgr->cdnURLArr->empty()) {
        throw engine::ArgumentError(texts::kNoServer + name + ": the CDN address list is empty");
    }
    const auto& addresses = *_defaultMgr->cdnURLArr;
    // Successive tries walk through the addresses and wrap round: with three addresses, try 4 uses
    // index 4 % 3 = 1.
    const std::string& address = addresses[static_cast<size_t>(_tryCount) % addresses.size()];
    std::optional<std::string> base;
    if (engine::IsAbsoluteUrl(address)) {
        base = engine::ResolveUrlReference(address, PathUtil::GetInstance().GetPlatformName());
    }
    if (!base) {
        throw engine::ArgumentError(texts::kNoServer + name + ": \"" + address +
                                    "\" is not an absolute URI");
    }
    engine::Log::Info(texts::kUrl + *base);
    return *base + "/resource";
}

// Produces one "path,field,md5" line per accepted entry and remembers the MD5 by path for
// SingleTaskEvent. The groups must not be null, as they are dereferenced unchecked.
std::vector<std::string> DownloadBackgroundMgr::GenDownloadFileList(const GroupList& groups) {
    std::vector<std::string> lines;
    for (size_t i = 0; i < groups.size(); ++i) {
        DownloadMgr& group = *groups[i];
        std::lock_guard groupLock(group.groupMutex());
        if (group.state != DownloadState::CheckToUpdate) {
            continue;
        }
        // The position in the list decides the source: the first group gives toUpdate, each later
        // one toDelAndUpdate.
        const auto& list = i == 0 ? group.toUpdate : group.toDelAndUpdate;
        if (!list) {
            continue;
        }
        for (const HashFields& entry : *list) {
            // The path is later joined to the bundle root for hashing and possibly deleting, so
            // one that is not confined to it must not be handed over. The refused entry fails the
            // run, but the remaining entries are still listed.
            if (entry.size() < 3 || !engine::IsConfinedRelativePath(entry[0])) {
                const std::string path = entry.empty() ? std::string() : entry[0];
                engine::Log::Error(texts::kRefusedLine + path);
                group.UpdateFileDownloadStates(path, DownloadState::UpdateFailure);
                runFailed_ = true;
                continue;
            }
            lines.push_back(entry[0] + "," + entry[1] + "," + entry[2]);
            // dictMutex_ is taken here while the group's mutex is held. Code that needs both must
            // keep this order, or two threads could deadlock.
            std::lock_guard lock(dictMutex_);
            handed_[entry[0]] = entry[2];
        }
    }
    DeleteListFile();
    return lines;
}

void DownloadBackgroundMgr::StartBGDownload(int64_t totalBytes,
                                            const GroupList& majorDownloadGroups) {
    // Init has to come first, because GetCurrentServer reads the default group set there, and
    // GenDownloadFileList fills the map and may raise the failure mark that Init clears.
    Init(totalBytes, majorDownloadGroups);
    std::string base;
    try {
        base = GetCurrentServer();
    } catch (const engine::ArgumentError& error) {
        engine::Log::Error(error.what());
        EndAtOnce();
        return;
    }
    const std::string root = BundleRoot();
    const std::vector<std::string> lines = GenDownloadFileList(majorDownloadGroups);
    using namespace DRDownloadCore;
    // The callbacks are bound before Download starts, so that even the earliest report finds its
    // receiver.
    DRNormalTool::DownloadTool::SetSingleTaskCallback(
        SingleTaskDelegate::Base::Bind(this, &DownloadBackgroundMgr::SingleTaskEvent));
    DRNormalTool::DownloadTool::SetProgressCallback(
        ProgressDelegate::Base::Bind(this, &DownloadBackgroundMgr::ProgressEvent));
    DRNormalTool::DownloadTool::SetAllTaskCallback(
        AllTaskDelegate::Base::Bind(this, &DownloadBackgroundMgr::AllTaskEvent));
    DRNormalTool::DownloadTool::Download(base, root, lines);
}

// Ends a run for which nothing was handed to the download tool, so no end report would set the
// flags.
void DownloadBackgroundMgr::EndAtOnce() {
    _isAnyTaskFailed.store(true, std::memory_order_release);
    _isAllTaskFinished.store(true, std::memory_order_release);
}

// totalSize is left alone, since it belongs to the run and is set by Init, not by progress
// reports.
void DownloadBackgroundMgr::ClearProgressInfo() {
    currentSize = 0;
    totalCount = 0;
    completedCount = 0;
    failedCount = 0;
    std::lock_guard lock(speedMutex_);
    speed_.clear();
}

void DownloadBackgroundMgr::Clear() {
    _isAllTaskFinished.store(false, std::memory_order_release);
    _isAnyTaskFailed.store(false, std::memory_order_release);
}

void DownloadBackgroundMgr::SetAllTaskFinishTag(bool isAnyFail) {
    // The failure flag is stored before the finish flag. A reader that sees the finish flag with
    // an acquire load therefore also sees the matching failure value.
    _isAnyTaskFailed.store(isAnyFail, std::memory_order_release);
    _isAllTaskFinished.store(true, std::memory_order_release);
}

std::string DownloadBackgroundMgr::speed() const {
    std::lock_guard lock(speedMutex_);
    return speed_;
}

// Names the groups for which a file reached RecordFile in this run, even if recording it then
// failed.
std::vector<std::string> DownloadBackgroundMgr::ReceivedGroups() const {
    std::lock_guard lock(dictMutex_);
    std::vector<std::string> names;
    for (const auto& [name, group] : _mgrDict) {
        names.push_back(name);
    }
    return names;
}

// ---- Algorithm 2: a file reported ----

void DownloadBackgroundMgr::MarkFailed(DownloadMgr* group, const std::string& filePath,
                                       const std::string& msg) {
    if (group != nullptr) {
        std::lock_guard lock(group->groupMutex());
        group->UpdateFileDownloadStates(filePath, DownloadState::UpdateFailure);
    }
    std::string line = std::string(texts::kFail) + (filePath.empty() ? "null" : filePath) + "," + msg;
    // The posted task owns its line, because the caller's strings may be gone by the time it runs.
    engine::Dispatcher::Post([line = std::move(line)] { engine::Log::Error(line); });
}

bool DownloadBackgroundMgr::RecordFile(const std::shared_ptr<DownloadMgr>& group,
                                       const std::string& filePath, int64_t size,
                                       const std::string& md5) {
    {
        // The group is entered before anything is written, so AllTaskEvent closes its writer even
        // when recording throws. The lock ends with this block, before the group's mutex is taken,
        // which keeps to the lock order of GenDownloadFileList.
        std::lock_guard lock(dictMutex_);
        _mgrDict.emplace(group->groupName(), group);
    }
    std::lock_guard lock(group->groupMutex());
    group->UpdateFileDownloadStates(filePath, DownloadState::UpdateSuccess);
    try {
        group->AppendHashFile(filePath, std::to_string(size), md5);
        engine::Checkpoint(engine::checkpoint::kDownloadAfterRecord);
        group->OnFileUpdateSucc(filePath);
    } catch (const std::exception& error) {
        engine::Log::Error(texts::kRecordError + filePath + ": " + error.what());
        return false;
    }
    return true;
}

// The MD5 the library reports is not used: the file is hashed here and compared with the line's.
void DownloadBackgroundMgr::SingleTaskEvent(int32_t result, const std::string& filePath,
                                            int64_t size, const std::string& /*md5*/,
                                            const std::string& msg) {
    if (result != DOWNLOAD_SUCCESS && result != DOWNLOAD_FAIL) {
        return;
    }
    std::optional<std::string> handedMd5;
    {
        std::lock_guard lock(dictMutex_);
        if (auto found = handed_.find(filePath); found != handed_.end()) {
            handedMd5 = found->second;
        }
    }
    Carvosk* carvosk = Carvosk::Inst();
    // The group is looked up only for a path handed out in this run; a report for any other path
    // ends in the branch below.
    std::shared_ptr<DownloadMgr> group =
        handedMd5 && carvosk != nullptr ? carvosk->GetGroupMgrByFilePath(filePath) : nullptr;
    if (!group) {
        // Nothing of an unknown path is hashed, deleted or recorded: its line is not known, and
        // the path itself was never checked.
        engine::Log::Error(texts::kNotHanded + filePath);
        runFailed_ = true;
        if (result == DOWNLOAD_FAIL) {
            MarkFailed(nullptr, filePath, msg);
        }
        return;
    }
    if (result == DOWNLOAD_FAIL) {
        MarkFailed(group.get(), filePath, msg);
        return;
    }
    const std::string file = BundleRoot() + "/" + filePath;
    std::string actual;
    try {
        // A file that cannot be hashed counts as failed but stays on disk, unlike one with the
        // wrong MD5, which is removed.
        actual = HashUtil::HashFile(file);
    } catch (const std::exception& error) {
        runFailed_ = true;
        MarkFailed(group.get(), filePath, error.what());
        return;
    }
    // The listed MD5 is lowered first, so upper-case hex digits in the list do not cause a
    // mismatch.
    if (actual != Lower(*handedMd5)) {
        std::error_code ignored;
        fs::remove(file, ignored);
        runFailed_ = true;
        MarkFailed(group.get(), filePath, "md5 mismatch: " + actual);
        return;
    }
    engine::Checkpoint(engine::checkpoint::kDownloadAfterPlace);
    if (!RecordFile(group, filePath, size, *handedMd5)) {
        runFailed_ = true;
    }
}

// ---- Algorithms 3 and 4: the end and the progress ----

void DownloadBackgroundMgr::ProgressEvent(int64_t currentOffset, int32_t totalCount_,
                                          int32_t completedCount_, int32_t failedCount_,
                                          const std::string& speedText) {
    {
        // The speed is a string, so it is replaced under the lock that speed() holds while copying
        // it.
        std::lock_guard lock(speedMutex_);
        speed_ = speedText;
    }
    currentSize = currentOffset;
    totalCount = totalCount_;
    completedCount = completedCount_;
    failedCount = failedCount_;
}

void DownloadBackgroundMgr::AllTaskEvent(int32_t result, const std::string& msg) {
    engine::Log::Info(texts::kAllTaskEnd + std::to_string(result) + "," + msg);
    engine::Checkpoint(engine::checkpoint::kBgBeforeEnd);
    ClearProgressInfo();
    std::vector<std::shared_ptr<DownloadMgr>> received;
    {
        // The groups are copied out so that dictMutex_ is free again before any group's mutex is
        // taken; holding both here would reverse the lock order of GenDownloadFileList.
        std::lock_guard lock(dictMutex_);
        for (const auto& [name, group] : _mgrDict) {
            received.push_back(group);
        }
    }
    try {
        for (const auto& group : received) {
            std::lock_guard lock(group->groupMutex());
            group->CloseCachedStreamWriter();
        }
    } catch (const std::exception& error) {
        engine::Log::Error(texts::kCloseError + std::string(error.what()));
    }
    engine::Log::Info(texts::kCloseEnd);
    DeleteListFile();
    engine::Log::Info(texts::kListDeleted);
    // A successful report does not outweigh a refused line, a wrong MD5 or a failed record: the
    // version file is then left unwritten and the run ends as failed.
    if (result == DOWNLOAD_FAIL || (result == DOWNLOAD_SUCCESS && runFailed_)) {
        engine::Log::Info(texts::kFinishTag);
        SetAllTaskFinishTag(true);
    } else if (result == DOWNLOAD_SUCCESS) {
        bool written = _defaultMgr != nullptr;
        if (_defaultMgr) {
            std::lock_guard lock(_defaultMgr->groupMutex());
            try {
                _defaultMgr->UpdateVersionFile();
            } catch (const std::exception& error) {
                // A version file that could not be written is no finished update.
                engine::Log::Error(texts::kVersionError + std::string(error.what()));
                written = false;
            }
        }
        // The finish flag is raised only after the version file was attempted, so whoever waits
        // for it does not act on a half-finished update. Without a default group nothing was
        // written, which also counts as failure.
        SetAllTaskFinishTag(!written);
    }
}

// ---- Algorithm 5: a failed run ----

void DownloadBackgroundMgr::OnError() {
    for (const auto& group : _majorMgrList) {
        std::lock_guard lock(group->groupMutex());
        group->Clear();
    }
    // The next GetCurrentServer call uses the new count and so moves to the following address, if
    // the group has more than one.
    ++_tryCount;
    engine::Log::Info(texts::kRetryCount + std::to_string(_tryCount));
    DownloadUI::Inst().DisplayDialog(
        Translation::Locale().Download_Background_Fail,
        DownloadUI::AnswerCallback::Base::FromFunctor(
            [](bool confirmed) {
                // The answer arrives through a callback, so VersionMgr is looked up at that moment
                // and may be absent. A declined dialog starts nothing.
                if (confirmed && VersionMgr::Inst() != nullptr) {
                    VersionMgr::Inst()->StartCheck();
                }
            },
            this),
        true);
}

}  // namespace DramSel::CarvoskRuntime
