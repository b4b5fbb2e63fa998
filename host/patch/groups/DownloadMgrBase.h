// The per-group update component's base: the group's settings and file names, its versions, its
// CDN addresses, its state and the compare's lists. So far only what the groups and the update
// system's instance reach; the group check and the group downloads complete it.
// Main thread, except where the background download writes a group (no lock, as designed).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/patch/groups/DownloadState.h"
#include "host/patch/groups/VirtualPackData.h"
#include "host/patch/hash/HashListAppender.h"
#include "host/patch/hash/HashListMap.h"
#include "host/patch/prefs/DMFileChecker.h"
#include "platform/core/Component.h"
#include "platform/core/Version.h"

namespace engine {
class WebRequest;
}

namespace DramSel::CarvoskRuntime {

// One entry of a group's lists: path, size, md5 (a list may hold entries of other lengths).
using HashFields = std::vector<std::string>;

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
    std::optional<HashListMap> cachedHashMap;
    std::optional<std::vector<HashFields>> toDelete;
    std::optional<std::vector<HashFields>> toUpdate;
    std::optional<std::vector<HashFields>> toDelAndUpdate;
    std::optional<std::string> _hashBuilder;  // not used
    std::shared_ptr<engine::WebRequest> webRequest;
    std::unique_ptr<HashListAppender> _cachedStreamWriter;
    std::shared_ptr<DMFileChecker> checker;

private:
    std::shared_ptr<VirtualPackData> _groupData;
};

}  // namespace DramSel::CarvoskRuntime
