/*
 * Exposes path resolution and file reading as static calls that pass straight through to the
 * single PathUtil, which is built on the first such call. Those statics never touch _inst, so they
 * work before the component wakes and after it is destroyed. The component itself only registers
 * and unregisters in _inst.
 */
#include "host/shell/paths/PathMgr.h"

#include "host/shell/paths/FileRecordMgr.h"
#include "host/shell/paths/PathTexts.h"
#include "platform/core/Log.h"

using DramSel::CarvoskRuntime::PathUtil;

void PathMgr::Awake() {
    // The first component to wake keeps the registration; a second one logs a warning and stays
    // unregistered.
    if (_inst != nullptr) {
        engine::Log::Warning(path_texts::kPathMgrSingleton);
        return;
    }
    _inst = this;
}

void PathMgr::OnDestroy() {
    // A duplicate that Awake turned away must not clear the registration of the first one when it
    // is destroyed.
    if (_inst == this) {
        _inst = nullptr;  // never leave the static pointing at a destroyed component
    }
}

std::string PathMgr::getAssetBundle(const std::string& path) {
    // The request is recorded with the caller's spelling, before PathUtil lower-cases it, and even
    // if no such bundle exists. The other path getters record nothing.
    FileRecordMgr::Inst().CollectRes(path);
    return PathUtil::GetInstance().GetAssetBundle(path);
}

std::string PathMgr::getShortAssetBundle(const std::string& path) {
    return PathUtil::GetInstance().GetShortAssetBundle(path);
}

std::string PathMgr::getStreamingAsset(const std::string& shortPath) {
    return PathUtil::GetInstance().GetStreamingAsset(shortPath);
}

std::string PathMgr::getLuaBundle() {
    return PathUtil::GetInstance().GetLuaBundle();
}
std::string PathMgr::getLuaName() {
    return PathUtil::GetInstance().GetLuaName();
}
bool PathMgr::is32Bit() {
    return PathUtil::GetInstance().Is32Bit();
}

std::vector<std::string> PathMgr::ReadAllLines(const std::string& path) {
    return PathUtil::GetInstance().ReadAllLines(path);
}

std::vector<uint8_t> PathMgr::ReadAllBytes(const std::string& path) {
    return PathUtil::GetInstance().ReadAllBytes(path);
}

std::string PathMgr::ReadAllText(const std::string& path) {
    return PathUtil::GetInstance().ReadAllText(path);
}

bool PathMgr::FileExists(const std::string& path) {
    return PathUtil::GetInstance().FileExists(path);
}
std::string PathMgr::getPlatformName() {
    return PathUtil::GetInstance().GetPlatformName();
}

std::string PathMgr::getPlatformName(engine::RuntimePlatform platform) {
    return PathUtil::GetInstance().GetPlatformName(platform);
}

std::string PathMgr::getStreamAssetsPath() {
    return PathUtil::GetInstance().streamingAssetsPath;
}
std::string PathMgr::getOSVersionString() {
    return PathUtil::GetInstance().GetOSVersionString();
}
int32_t PathMgr::getOSVersionNum() {
    return PathUtil::GetInstance().GetOSVersionNum();
}
PathUtil& PathMgr::pathUtil() {
    // The reference is valid until PathUtil::ResetInstance destroys the resolver.
    return PathUtil::GetInstance();
}
