// The per-group update component's base: the group's settings and file names, its versions, its
// CDN addresses, its state and the compare's lists, the group check (version compare, server
// hash-list fetch with retries across the CDN hosts, three-way compare), the writers of the
// cached hash list and of the version file, the retry rule and the CDN base.
// Main thread. The background download calls the writers and the per-file states from another
// thread; all their state lives in the group object, so one lock per group can guard it.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "host/patch/groups/DownloadState.h"
#include "host/patch/groups/VirtualPackData.h"
#include "host/patch/hash/HashListAppender.h"
#include "host/patch/hash/HashListMap.h"
#include "host/patch/prefs/DMFileChecker.h"
#include "platform/core/Collections.h"
#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/core/SharedSlot.h"
#include "platform/core/Version.h"

namespace engine {
class WebRequest;
}

namespace DramSel::CarvoskRuntime {

// One entry of a group's lists: path, size, md5 (a list may hold entries of other lengths).
using HashFields = std::vector<std::string>;
using HashFieldsList = System::Collections::Generic::List<HashFields>;

class DownloadMgrBase : public engine::Component {
public:
    static constexpr int32_t ERROR_CODE_1 = 1;  // reading the local version failed
    static constexpr int32_t ERROR_CODE_2 = 2;  // fetching the server hash list failed
    static constexpr int32_t ERROR_CODE_3 = 3;  // reading or comparing the lists failed
    static constexpr int32_t ERROR_CODE_4 = 4;  // fetching a file failed
    static constexpr int32_t ERROR_CODE_5 = 5;  // writing a fetched file failed
    static constexpr int32_t ERROR_CODE_6 = 6;  // appending a large file's hash-list line failed
    static constexpr int32_t ERROR_CODE_7 = 7;  // writing the version file failed
    static constexpr int32_t ERROR_CODE_8 = 8;  // defined, never set

    enum class UPDATE_TYPE : int {
        NORMAL = 0,
        FORCE_REINSTALL = 1,
        FORCE_COVER = 2,
        SAME_WITH_SERVER = 3,
        BIGGER_THAN_SERVER = 4,
        ERROR = 5,
    };

    DownloadMgrBase();
    ~DownloadMgrBase() override;

    const std::shared_ptr<VirtualPackData>& GroupData() const { return _groupData; }
    // Also sets the file names from the settings and cachedHashPath (data directory + "/" +
    // the hash list's name); a name the settings leave out stays none.
    void GroupData(std::shared_ptr<VirtualPackData> data);

    // serverVersion when known, else localVersion when known, else 0.0.0.
    System::Version CurrentVersion() const;
    // Creates the preference holder for the group's name.
    void SetDMFileChecker();
    // The install data holds both the shipped version file and the shipped hash list.
    bool NeedD() const;
    // The version manager holds a version entry for the group (false without one).
    bool HasVer() const;
    // Sets one file's state (the per-file map is made on first use).
    void UpdateFileDownloadStates(const std::string& filePath, DownloadState state);
    // One file's state; none when the file has none (or no map exists yet).
    std::optional<DownloadState> FileDownloadState(const std::string& filePath) const;

    // The group's name; empty without settings.
    const std::string& groupName() const;

    // The hash-list request's progress (0 to 1) and received bytes; 0 without a request.
    double GetWebReqProgress() const;
    double GetWebReqSize() const;
    // Both close the append writer when one is open and drop it.
    void ClearStreamWriter();
    void CloseCachedStreamWriter();
    void SetV(System::Version version, std::string entry);
    // The CDN base of the current line: the platform folder resolved against the address as a
    // relative reference. Throws engine::ArgumentError naming the line for an empty address
    // list or an address that is not an absolute URI.
    std::string GetCurrentServer();
    // Counts a failure under `key`; true while another attempt is allowed.
    bool OnError(const std::string& key, bool switchLine = true);
    // Compares the shipped, cached and server versions; sets localVersion. Needs serverVersion.
    UPDATE_TYPE CheckUpdateType();
    // Starts the check from None or CheckFailure.
    void CheckD();
    // Deletes the files of `deleted` under "AssetBundles" (never a path that is not confined
    // below it: such a line is dropped from the map with a warning), empties the list and
    // rewrites the cached list from the map, or deletes it when the map is empty. Throws
    // engine::IoError when the rewrite fails; the old list then stays whole.
    void RewriteHashFile(std::vector<HashFields>& deleted, HashListMap& map);
    // Appends one line to the cached list (writer opened on first use, flushed per line).
    // Throws engine::IoError.
    void AppendHashFile(const std::string& filePath, const std::string& size,
                        const std::string& md5Str);
    void UpdateHashFile(const HashFields& fileInfo);
    // Makes the server version the installed one and writes it to the cached version file.
    // Throws engine::IoError.
    void UpdateVersionFile();

    static const char* UpdateTypeName(UPDATE_TYPE type);

    // Guards the group's fields that the background download's reports change from the
    // library's thread (per-file states, the lists, the cached-list writer, the versions): each
    // report's whole effect on the group, and main-thread code touching them during a run, hold
    // it. Not recursive.
    std::mutex& groupMutex() const { return groupMutex_; }

    std::optional<std::string> localVersionFile;    // the group's versionFileName
    std::optional<std::string> localHashFile;       // the group's packageHashFileName
    std::optional<std::string> remoteHashFileName;  // the whole version entry
    std::optional<std::string> cachedHashPath;      // data directory + "/" + localHashFile
    std::optional<System::Version> localVersion;
    std::optional<System::Version> serverVersion;
    std::shared_ptr<std::vector<std::string>> cdnURLArr;  // the group's own CDN addresses
    int32_t _currentLine = 0;      // CDN address in use, modulo the array's length
    bool useCacheVersion = false;  // published to the scripts; not used by the host
    bool switchPackageFlag = false;
    DownloadState state = DownloadState::None;
    int32_t errorCode = 0;
    std::string downPath;
    std::string downName;
    int32_t downloadCount = 0;
    int32_t downloadTotal = 0;
    double downloadSize = 0;  // bytes
    int32_t maxRetryTimes = 4;
    int32_t _retryCount = 0;
    std::optional<std::string> _retryKey;
    std::optional<std::map<std::string, DownloadState>> _fileDownloadStates;  // by bundle path
    // Shared with the scripts, which may also set them to nil: tested before use.
    engine::SharedSlot<HashListMap> cachedHashMap;
    engine::SharedSlot<HashFieldsList> toDelete;
    engine::SharedSlot<HashFieldsList> toUpdate;
    engine::SharedSlot<HashFieldsList> toDelAndUpdate;
    std::optional<std::string> _hashBuilder;  // not used
    std::shared_ptr<engine::WebRequest> webRequest;
    std::shared_ptr<HashListAppender> _cachedStreamWriter;  // shared with the scripts
    std::shared_ptr<DMFileChecker> checker;
    // Longest wait without a received byte of the hash list before the fetch fails as a
    // network failure.
    std::chrono::milliseconds hashListStallLimit{30000};

protected:
    static std::string FixVersion(const std::string& version);
    engine::Routine DoCheckD();

private:
    void AfterCheck();
    void RestartCheck();

    std::shared_ptr<VirtualPackData> _groupData;
    engine::RoutineHandle checkRoutine_;
    mutable std::mutex groupMutex_;
};

}  // namespace DramSel::CarvoskRuntime
