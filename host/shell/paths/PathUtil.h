// The path resolver: turns the short paths with which the host names its files into absolute
// paths (the persistent copy first, the packaged copy otherwise) and reads files wherever they
// lie. Packaged files are indexed once, when the resolver is made.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/PackagedAssetStore.h"
#include "platform/device/DeviceProfile.h"

namespace DramSel::CarvoskRuntime {

// A failure the resolver raises with one of its fixed texts.
struct PathError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class PathUtil {
public:
    static constexpr std::string_view postfix = ".dr";

    // The single resolver, made on the first call from the engine's folders.
    static PathUtil& GetInstance();
    // Drops the resolver so the next GetInstance indexes anew (tests only).
    static void ResetInstance();
    // How the resolver reads the script host's `UseLua32`; the script host installs it.
    static void SetUseLua32Provider(std::function<bool()> provider);

    std::string persistentDataPath;
    std::string streamingAssetsPath;
    std::map<std::string, std::string> packagedPathDict;  // absolute path -> relative path
    std::map<std::string, std::string> drDict;            // the entries whose key ends in ".dr"
    const std::string ANDROID_STR = "android";
    const std::string IOS_STR = "ios";
    const std::string OSX_STR = "osx";
    const std::string WIN_STR = "win";

    std::string GetAssetBundle(const std::string& path) const;
    std::string GetShortAssetBundle(const std::string& path) const;  // throws PathError
    std::string GetStreamingAsset(const std::string& shortPath) const;
    std::string GetLuaBundle() const;
    std::string GetLuaName() const;

    // Throw FileNotFoundError for a path that is neither a file nor an indexed packaged file.
    std::vector<std::string> ReadAllLines(const std::string& path) const;
    std::vector<uint8_t> ReadAllBytes(const std::string& path) const;
    std::string ReadAllText(const std::string& path) const;
    bool FileExists(const std::string& path) const;

    // Throws PathError "Do not support this platform." outside the table.
    std::string GetPlatformName() const;
    std::string GetPlatformName(engine::RuntimePlatform platform) const;
    std::string GetOSVersionString() const;
    int32_t GetOSVersionNum() const;
    bool Is32Bit() const { return _is32Bit; }

    bool IsExistCacheByShortPath(const std::string& shortPath) const;
    bool IsExistCacheByAbsPath(const std::string& path) const;
    std::string GetPackagedPathByAbsPath(const std::string& path) const;
    const std::string& GetStreamAssetsPath() const { return streamingAssetsPath; }
    const std::string& GetPersistentDataPath() const { return persistentDataPath; }

private:
    PathUtil();
    // The packaged file for `path`; FileNotFoundError naming `path` when it is none.
    std::string PackagedPathOrFail(const std::string& path) const;

    static inline bool _is32Bit = false;

    engine::PackagedAssetStore store_;
};

// The Android major version in an operating-system text holding "Android OS <n> / API-<m>", else 0.
int32_t ParseAndroidMajorVersion(std::string_view description);

}  // namespace DramSel::CarvoskRuntime
