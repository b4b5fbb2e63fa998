/*
 * Decides whether a resource group needs an update and keeps the small files that record the
 * outcome. GroupData and SetV supply names and versions, CheckD starts the coroutine DoCheckD,
 * which compares versions, fetches the server's hash list from the current CDN line, compares it
 * with the shipped and cached lists, and leaves the results in toDelete, toUpdate and
 * toDelAndUpdate. Progress is published through state and errorCode; _currentLine, _retryCount and
 * _retryKey live in the object because each retry is a new coroutine. Once files arrive,
 * UpdateHashFile records them one line at a time and UpdateVersionFile closes the update.
 */
#include "host/patch/groups/DownloadMgrBase.h"

#include <filesystem>
#include <system_error>

#include "host/patch/hash/GroupHashList.h"
#include "host/patch/hash/GroupVersionFile.h"
#include "host/patch/hash/HashUtil.h"
#include "host/patch/version/VersionMgr.h"
#include "host/shell/paths/PathUtil.h"
#include "platform/assets/RelativePath.h"
#include "platform/assets/TextFile.h"
#include "platform/core/Checkpoint.h"
#include "platform/core/Errors.h"
#include "platform/core/Log.h"
#include "platform/net/UrlResolution.h"
#include "platform/net/WebRequest.h"

namespace DramSel::CarvoskRuntime {

namespace {

// Retry keys for OnError. They differ from each other and from the list fetch, which uses the hash
// file's own entry name, so one kind of failure does not use up the attempts of another.
const std::string kFetchLocalVersion = "fetch local version";
const std::string kCheckHashFail = "check hash fail";

// A failure as the check logs it: the message, "\n" and the stack where one is known.
void LogFailure(const std::exception& error) {
    const auto* traced = dynamic_cast<const engine::StackTracedError*>(&error);
    engine::Log::Error(std::string(error.what()) + "\n" + (traced ? traced->stackTrace() : ""));
}

const std::string& DataDirectory() {
    return PathUtil::GetInstance().persistentDataPath;
}

// Flattens compare results into the path, size, md5 order that AfterCheck, RewriteHashFile and
// UpdateHashFile index by position. The strings are copied, so the lists do not depend on the
// entries afterwards.
std::vector<HashFields> ToFields(const HashEntries& entries) {
    std::vector<HashFields> fields;
    fields.reserve(entries.size());
    for (const HashEntry& entry : entries) {
        fields.push_back({entry->path, entry->size, entry->md5});
    }
    return fields;
}

}  // namespace

DownloadMgrBase::DownloadMgrBase() = default;
DownloadMgrBase::~DownloadMgrBase() = default;

// Null data clears the settings, both file names and the cached path. cachedHashPath is reset
// first so that a group without a hash list does not keep the previous group's path.
void DownloadMgrBase::GroupData(std::shared_ptr<VirtualPackData> data) {
    _groupData = std::move(data);
    localVersionFile = _groupData ? _groupData->versionFileName : std::nullopt;
    localHashFile = _groupData ? _groupData->packageHashFileName : std::nullopt;
    cachedHashPath.reset();
    if (localHashFile) {
        cachedHashPath = PathUtil::GetInstance().persistentDataPath + "/" + *localHashFile;
    }
}

// The static empty string gives the returned reference something to point to when there are no
// settings. Otherwise the reference points into _groupData and must not be kept across a call that
// replaces it.
const std::string& DownloadMgrBase::groupName() const {
    static const std::string none;
    return _groupData ? _groupData->groupName : none;
}

// The server version wins even when it is not installed yet, so during a pending update this is
// the target version. With server 1.3.9 and local 1.3.5 the result is 1.3.9.
System::Version DownloadMgrBase::CurrentVersion() const {
    if (serverVersion) {
        return *serverVersion;
    }
    if (localVersion) {
        return *localVersion;
    }
    return System::Version(0, 0, 0);
}

// Takes the group's name as it is now, so the settings have to be in place before this is called.
void DownloadMgrBase::SetDMFileChecker() {
    checker = std::make_shared<DMFileChecker>(groupName());
}

bool DownloadMgrBase::NeedD() const {
    if (!localVersionFile || !localHashFile) {
        return false;
    }
    const PathUtil& paths = PathUtil::GetInstance();
    return paths.FileExists(paths.streamingAssetsPath + "/" + *localVersionFile) &&
           paths.FileExists(paths.streamingAssetsPath + "/" + *localHashFile);
}

bool DownloadMgrBase::HasVer() const {
    const VersionMgr* versions = VersionMgr::Inst();
    return versions != nullptr && versions->IsGroupHasVer(groupName());
}

void DownloadMgrBase::UpdateFileDownloadStates(const std::string& filePath, DownloadState value) {
    if (!_fileDownloadStates) {
        _fileDownloadStates.emplace();
    }
    (*_fileDownloadStates)[filePath] = value;
}

// An absent entry is reported as nullopt rather than DownloadState::None, so callers can tell an
// unlisted file from one whose state was set to None.
std::optional<DownloadState> DownloadMgrBase::FileDownloadState(const std::string& filePath) const {
    if (!_fileDownloadStates) {
        return std::nullopt;
    }
    const auto it = _fileDownloadStates->find(filePath);
    return it == _fileDownloadStates->end() ? std::nullopt : std::optional(it->second);
}

const char* DownloadMgrBase::UpdateTypeName(UPDATE_TYPE type) {
    switch (type) {
        case UPDATE_TYPE::NORMAL:
            return "NORMAL";
        case UPDATE_TYPE::FORCE_REINSTALL:
            return "FORCE_REINSTALL";
        case UPDATE_TYPE::FORCE_COVER:
            return "FORCE_COVER";
        case UPDATE_TYPE::SAME_WITH_SERVER:
            return "SAME_WITH_SERVER";
        case UPDATE_TYPE::BIGGER_THAN_SERVER:
            return "BIGGER_THAN_SERVER";
        case UPDATE_TYPE::ERROR:
            return "ERROR";
    }
    // Reached only by a value outside the enumerators, for example an integer cast to the type.
    return "ERROR";
}

double DownloadMgrBase::GetWebReqProgress() const {
    return webRequest ? static_cast<double>(webRequest->downloadProgress()) : 0.0;
}

double DownloadMgrBase::GetWebReqSize() const {
    return webRequest ? static_cast<double>(webRequest->downloadedBytes()) : 0.0;
}

void DownloadMgrBase::ClearStreamWriter() {
    CloseCachedStreamWriter();
}

// Closes explicitly because the scripts may hold the same writer: dropping this reference alone
// would not end it. Calling this with no writer open does nothing, and the next AppendHashFile
// opens a new one.
void DownloadMgrBase::CloseCachedStreamWriter() {
    if (_cachedStreamWriter) {
        _cachedStreamWriter->Close();
        _cachedStreamWriter.reset();
    }
}

void DownloadMgrBase::SetV(System::Version version, std::string entry) {
    serverVersion = version;
    remoteHashFileName = std::move(entry);
}

std::string DownloadMgrBase::FixVersion(const std::string& version) {
    return GroupVersionFile::FixVersion(version);
}

std::string DownloadMgrBase::GetCurrentServer() {
    // Checked before the modulo: a modulo by zero is undefined.
    if (!cdnURLArr || cdnURLArr->empty()) {
        throw engine::ArgumentError("The CDN address list is empty (line " +
                                    std::to_string(_currentLine) + ").");
    }
    const auto count = static_cast<int64_t>(cdnURLArr->size());
    const auto index = static_cast<size_t>(((_currentLine % count) + count) % count);
    const std::string& address = (*cdnURLArr)[index];
    std::optional<std::string> base;
    if (engine::IsAbsoluteUrl(address)) {
        base = engine::ResolveUrlReference(address, PathUtil::GetInstance().GetPlatformName());
    }
    if (!base) {
        throw engine::ArgumentError("The CDN address \"" + address + "\" of line " +
                                    std::to_string(_currentLine) + " is not an absolute URI.");
    }
    engine::Log::Info("最后选择的CDN地址：" + *base);
    return *base;
}

// Failures are counted per key, and a different key starts again from zero. With maxRetryTimes at
// 4, failures one to four return true and the fifth returns false, which makes five attempts in
// all. The line moves on even when the answer is false.
bool DownloadMgrBase::OnError(const std::string& key, bool switchLine) {
    if (!_retryKey || *_retryKey != key) {
        _retryCount = 0;
    }
    _retryKey = key;
    ++_retryCount;
    if (switchLine) {
        ++_currentLine;
    }
    return _retryCount <= maxRetryTimes;
}

// Works in two steps: first the shipped and cached versions settle localVersion and an interim
// result, then the server version is compared with localVersion. The interim result survives only
// when the server is unknown or is newer within the same major and minor version.
DownloadMgrBase::UPDATE_TYPE DownloadMgrBase::CheckUpdateType() {
    const PathUtil& paths = PathUtil::GetInstance();
    const std::string fileName = localVersionFile.value_or("");
    const std::string shippedPath = paths.streamingAssetsPath + "/" + fileName;
    System::Version shipped;
    try {
        if (!localVersionFile) {
            throw engine::FileNotFoundError("The group has no version file.");
        }
        shipped = System::Version::Parse(FixVersion(paths.ReadAllText(shippedPath)));
    } catch (const std::exception& error) {
        LogFailure(error);
        // Without a readable shipped version there is nothing to compare, so this returns at once
        // and localVersion keeps its earlier value.
        return UPDATE_TYPE::ERROR;
    }
    localVersion = shipped;
    UPDATE_TYPE interim = UPDATE_TYPE::NORMAL;
    try {
        const std::string resolved = paths.GetStreamingAsset(fileName);
        // Only the data directory's copy is a cached one (a packaged file may resolve to its
        // suffixed name).
        if (resolved != shippedPath && resolved.starts_with(paths.persistentDataPath + "/")) {
            const System::Version cached =
                System::Version::Parse(FixVersion(paths.ReadAllText(resolved)));
            // A newer cached version becomes the local one: shipped 1.2.0 with cached 1.2.5 gives
            // 1.2.5. An older one counts only if its major or minor is behind: cached 1.2.9 under
            // shipped 1.3.0 gives FORCE_COVER, while cached 1.3.0 under shipped 1.3.1 stays
            // NORMAL. In both of these localVersion remains the shipped one.
            if (cached > shipped) {
                localVersion = cached;
                engine::Log::Info("CheckUpdateType : cacheVersion > localVersion.");
            } else if (cached.major < shipped.major ||
                       (cached.major == shipped.major && cached.minor < shipped.minor)) {
                interim = UPDATE_TYPE::FORCE_COVER;
            }
        }
    } catch (const std::exception& error) {
        LogFailure(error);
        // An unreadable cached version is not final, since localVersion still holds the shipped
        // one. With shipped 1.2.0, a server at 1.2.0 still gives SAME_WITH_SERVER, and only a
        // server such as 1.2.4 lets this ERROR through.
        interim = UPDATE_TYPE::ERROR;
    }
    if (!serverVersion) {
        return interim;
    }
    const System::Version& local = *localVersion;
    const System::Version& server = *serverVersion;
    // A server ahead in major or minor cannot be reached by file updates: local 1.2.5 against
    // 1.3.0 gives FORCE_REINSTALL, while 1.2.5 against 1.2.9 goes on to the interim result.
    if (local.major < server.major || (local.major == server.major && local.minor < server.minor)) {
        return UPDATE_TYPE::FORCE_REINSTALL;
    }
    if (local > server) {
        return UPDATE_TYPE::BIGGER_THAN_SERVER;
    }
    if (local == server) {
        return UPDATE_TYPE::SAME_WITH_SERVER;
    }
    return interim;
}

// Ignored in every state but None and CheckFailure, so a running check is not started twice. SetV
// and GroupData must come first: if the server version, the remote list name or the shipped files
// are missing, the group goes straight to CheckOver without a request.
void DownloadMgrBase::CheckD() {
    if (state != DownloadState::None && state != DownloadState::CheckFailure) {
        return;
    }
    if (serverVersion && remoteHashFileName && !remoteHashFileName->empty() && NeedD()) {
        // A check started again after CheckFailure gets the first CDN line and a full set of
        // attempts.
        _currentLine = 0;
        _retryCount = 0;
        _retryKey.reset();
        // Set before the routine starts, so that no state the routine sets can be overwritten
        // here.
        state = DownloadState::Checking;
        RestartCheck();
    } else {
        state = DownloadState::CheckOver;
    }
}

// Begins a whole new pass from the version compare; the line and the retry count carry over in the
// fields. A caller inside DoCheckD must finish right afterwards, or two passes would work on the
// same state.
void DownloadMgrBase::RestartCheck() {
    checkRoutine_ = StartRoutine(DoCheckD());
}

engine::Routine DownloadMgrBase::DoCheckD() {
    engine::Log::Info("check version.");
    // A bad address is only logged here, because the version compare below may end the check
    // without needing the network. The empty base is treated as a failed fetch further down.
    std::optional<std::string> base;
    try {
        base = GetCurrentServer();
    } catch (const std::exception& error) {
        LogFailure(error);
    }
    const std::string cacheRoot = DataDirectory() + "/AssetBundles";
    const UPDATE_TYPE type = CheckUpdateType();
    engine::Log::Info(groupName() + " DoCheckD --> update type : " + UpdateTypeName(type));
    switch (type) {
        case UPDATE_TYPE::FORCE_REINSTALL:
        case UPDATE_TYPE::BIGGER_THAN_SERVER:
            state = DownloadState::CheckOver;
            co_return;
        case UPDATE_TYPE::ERROR:
            if (OnError(kFetchLocalVersion, true)) {
                RestartCheck();
            } else {
                state = DownloadState::CheckFailure;
                errorCode = ERROR_CODE_1;
            }
            co_return;
        // NORMAL, FORCE_COVER and SAME_WITH_SERVER all go on to the list compare, so equal
        // versions do not skip the check of the files.
        default:
            break;
    }

    const std::string entry = remoteHashFileName.value_or("");
    std::shared_ptr<engine::WebRequest> request;
    if (base) {
        engine::Log::Info("download[" + std::to_string(_currentLine) + "]: " + entry);
        request = engine::WebRequest::Get(*base + "/hash/" + entry);
        request->options().stallLimit = hashListStallLimit;
        // The member lets GetWebReqProgress and GetWebReqSize see the transfer, while the local
        // pointer keeps the request alive across the yield even if the member is reset meanwhile.
        webRequest = request;
        request->Send();
        co_yield engine::Yield(request);
    }
    // A line without a usable address fails as a fetch does, with no request.
    if (!request || !request->result().succeeded()) {
        if (request) {
            engine::Log::Error(request->error());
        }
        // Dropped before the restart, because the next pass puts its own request in this member.
        webRequest.reset();
        if (OnError(entry, true)) {
            RestartCheck();
        } else {
            state = DownloadState::CheckFailure;
            errorCode = ERROR_CODE_2;
        }
        co_return;
    }

    engine::Checkpoint(engine::checkpoint::kCheckAfterListFetch);
    engine::Log::Info("check hash.");
    bool compared = false;
    try {
        const PathUtil& paths = PathUtil::GetInstance();
        const HashLines shipped = GroupHashList::ReadFileLines(
            paths.ReadAllText(paths.streamingAssetsPath + "/" + localHashFile.value_or("")));
        // Stays empty when the group has no cached list on disk, and the compare then runs with
        // the shipped and server lists alone.
        HashLines cached;
        if (cachedHashPath && engine::IsRegularFile(*cachedHashPath)) {
            cached = GroupHashList::ReadFile(*cachedHashPath);
        }
        const HashLines server =
            GroupHashList::ReadServerLines(engine::DecodeUtf8(request->data()));
        HashEntries deleted, updated, replaced;
        HashListMap map =
            HashUtil::CompareNew2(shipped, cached, server, cacheRoot, deleted, updated, replaced);
        // These members must be filled before AfterCheck, which dereferences toDelete, toUpdate
        // and cachedHashMap.
        toDelete = ToFields(deleted);
        toUpdate = ToFields(updated);
        toDelAndUpdate = ToFields(replaced);
        cachedHashMap = std::move(map);
        // A failed rewrite ends the check as a failed compare does, so the group never stays
        // Checking with nobody left to move it on.
        AfterCheck();
        compared = true;
    } catch (const std::exception& error) {
        LogFailure(error);
    }
    webRequest.reset();
    if (!compared) {
        // The address did deliver a list, so the retry stays on the same line; it fetches that
        // list and reads the local ones again.
        if (OnError(kCheckHashFail, false)) {
            RestartCheck();
        } else {
            state = DownloadState::CheckFailure;
            errorCode = ERROR_CODE_3;
        }
        co_return;
    }
    // Set last, once the cached list is rewritten and the per-file states exist, since the
    // downloads start from this state. It is also reached when toUpdate is empty.
    state = DownloadState::CheckToUpdate;
}

// The rewrite comes first because it can throw, in which case the old per-file states stay. After
// it, the state table is replaced as a whole, so files from an earlier check that are no longer in
// toUpdate lose their state.
void DownloadMgrBase::AfterCheck() {
    RewriteHashFile(*toDelete, *cachedHashMap);
    _fileDownloadStates.emplace();
    for (const HashFields& entry : *toUpdate) {
        (*_fileDownloadStates)[entry.empty() ? std::string() : entry[0]] =
            DownloadState::CheckToUpdate;
    }
}

void DownloadMgrBase::RewriteHashFile(std::vector<HashFields>& deleted, HashListMap& map) {
    namespace fs = std::filesystem;
    // An open writer would still be tied to the list that is about to be rewritten or deleted, and
    // lines appended through it could be lost.
    CloseCachedStreamWriter();
    const std::string root = DataDirectory() + "/AssetBundles/";
    for (const HashFields& entry : deleted) {
        const std::string path = entry.empty() ? std::string() : entry[0];
        // A cached list may hold server-supplied paths: one that could leave the bundle folder
        // is never deleted.
        if (!engine::IsConfinedRelativePath(path)) {
            engine::Log::Warning("Hash-list path outside the bundle folder not deleted: " + path);
            map.Remove(path);
            continue;
        }
        // A failed deletion is logged and does not stop the rewrite. The line leaves the map
        // either way, so the file may remain on disk without being listed.
        try {
            const fs::path file = root + path;
            if (fs::exists(file)) {
                fs::remove(file);
            }
        } catch (const std::exception& error) {
            LogFailure(error);
        }
        map.Remove(path);
    }
    deleted.clear();
    engine::Checkpoint(engine::checkpoint::kCheckAfterDeletes);
    // The loop above saw only the deleted entries, so this pass checks the paths that stay in the
    // map. They are collected first because removing them inside ForEach would change the map
    // while it is being walked.
    std::vector<std::string> refused;
    map.ForEach([&](const HashEntry& entry) {
        if (!engine::IsConfinedRelativePath(entry->path)) {
            refused.push_back(entry->path);
        }
    });
    for (const std::string& path : refused) {
        engine::Log::Warning("Hash-list path outside the bundle folder dropped: " + path);
        map.Remove(path);
    }
    const std::string listPath = DataDirectory() + "/" + localHashFile.value_or("");
    if (map.empty()) {
        engine::Log::Info("try delete old hash file.");
        std::error_code error;
        // fs::remove also returns false when the file is already gone, so the error code is tested
        // too: a list that vanished after the IsRegularFile test is not a failure.
        if (engine::IsRegularFile(listPath) && !fs::remove(listPath, error) && error) {
            throw engine::IoError("cannot delete " + listPath + ": " + error.message());
        }
        return;
    }
    engine::Log::Info("rewrite hash file.");
    GroupHashList::Rewrite(listPath, map);
}

// The writer is bound to cachedHashPath when the first line is appended and is reused until
// CloseCachedStreamWriter, so GroupData must have set the path before then.
void DownloadMgrBase::AppendHashFile(const std::string& filePath, const std::string& size,
                                     const std::string& md5Str) {
    if (!_cachedStreamWriter) {
        _cachedStreamWriter = std::make_shared<HashListAppender>(cachedHashPath.value_or(""));
    }
    _cachedStreamWriter->Append(filePath, size, md5Str);
}

void DownloadMgrBase::UpdateHashFile(const HashFields& fileInfo) {
    // Checked before AppendHashFile so that a short entry neither opens the writer nor leaves a
    // partial line. Fields after the third are ignored.
    if (fileInfo.size() < 3) {
        throw engine::ArgumentError("A hash-list entry needs a path, a size and an MD5.");
    }
    AppendHashFile(fileInfo[0], fileInfo[1], fileInfo[2]);
}

// Meant for the end of an update: CheckUpdateType reads this file as the cached version, so
// writing it while files are still outstanding would make the group look complete.
void DownloadMgrBase::UpdateVersionFile() {
    if (!serverVersion) {
        throw engine::InvalidOperationError("The server version is not known.");
    }
    engine::Checkpoint(engine::checkpoint::kGroupBeforeVersion);
    localVersion = serverVersion;
    const std::string text = serverVersion->ToString();
    engine::Log::Info("write version file: " + text);
    // Written atomically because a cut-off text could fail to parse at the next check, or parse as
    // another version: 1.2.10 cut short reads as 1.2.1.
    engine::WriteFileAtomically(DataDirectory() + "/" + localVersionFile.value_or(""),
                                std::string_view(text));
}

}  // namespace DramSel::CarvoskRuntime
