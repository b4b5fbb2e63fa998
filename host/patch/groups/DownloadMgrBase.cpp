#include "host/patch/groups/DownloadMgrBase.h"

#include "host/patch/version/VersionMgr.h"
#include "host/shell/paths/PathUtil.h"
#include "platform/net/WebRequest.h"

namespace DramSel::CarvoskRuntime {

DownloadMgrBase::DownloadMgrBase() = default;
DownloadMgrBase::~DownloadMgrBase() = default;

void DownloadMgrBase::GroupData(std::shared_ptr<VirtualPackData> data) {
    _groupData = std::move(data);
    localVersionFile = _groupData ? _groupData->versionFileName : std::nullopt;
    localHashFile = _groupData ? _groupData->packageHashFileName : std::nullopt;
    cachedHashPath.reset();
    if (localHashFile) {
        cachedHashPath = PathUtil::GetInstance().persistentDataPath + "/" + *localHashFile;
    }
}

const std::string& DownloadMgrBase::groupName() const {
    static const std::string none;
    return _groupData ? _groupData->groupName : none;
}

System::Version DownloadMgrBase::CurrentVersion() const {
    if (serverVersion) {
        return *serverVersion;
    }
    if (localVersion) {
        return *localVersion;
    }
    return System::Version(0, 0, 0);
}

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

std::optional<DownloadState> DownloadMgrBase::FileDownloadState(const std::string& filePath) const {
    if (!_fileDownloadStates) {
        return std::nullopt;
    }
    const auto it = _fileDownloadStates->find(filePath);
    return it == _fileDownloadStates->end() ? std::nullopt : std::optional(it->second);
}

}  // namespace DramSel::CarvoskRuntime
