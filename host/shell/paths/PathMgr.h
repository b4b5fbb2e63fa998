// The path manager component of the start scene: the resolver's operations as static functions
// (the form the host and the scripts use), with bundle requests recorded by FileRecordMgr.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/shell/paths/PathUtil.h"
#include "platform/core/Component.h"

class PathMgr : public engine::Component {
public:
    static inline std::string EncryptSuffix = "_enc";
    // The instance registered when its component woke; null before.
    static PathMgr* Inst() { return _inst; }

    void Awake() override;
    void OnDestroy() override;
    // Start-up calls it; the resolver sets itself up on first use.
    void Init() {}

    static std::string getAssetBundle(const std::string& path);
    static std::string getShortAssetBundle(const std::string& path);
    static std::string getStreamingAsset(const std::string& shortPath);
    static std::string getLuaBundle();
    static std::string getLuaName();
    static bool is32Bit();
    static std::vector<std::string> ReadAllLines(const std::string& path);
    static std::vector<uint8_t> ReadAllBytes(const std::string& path);
    static std::string ReadAllText(const std::string& path);
    static bool FileExists(const std::string& path);
    static std::string getPlatformName();
    static std::string getPlatformName(engine::RuntimePlatform platform);
    static std::string getStreamAssetsPath();
    static std::string getOSVersionString();
    static int32_t getOSVersionNum();
    static DramSel::CarvoskRuntime::PathUtil& pathUtil();

private:
    static inline PathMgr* _inst = nullptr;
};
