// The install-time asset pack: a second package file beside the base package whose files under
// "assets/" belong to the packaged files. Indexed once at start-up by lower-case key.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/assets/ZipArchive.h"

class PathAssetPackUtil {
public:
    static constexpr std::string_view AssetPackPathStr = "assets/";
    static constexpr std::string_view AssetPathPostfix = ".dr";
    static constexpr std::string_view AssetPackApkName = "split_InstallTimeAssetPack.apk";

    // Detects the pack beside the application's data path and, when it is there, indexes it.
    // Throws engine::IoError when the pack cannot be read as a zip archive.
    static void Init();
    static bool IsAssetPackMode() { return _isAssetPackMode; }
    static PathAssetPackUtil* Inst() { return _inst.get(); }
    // Drops the instance and the mode (tests and shut-down).
    static void Reset();

    // The key with ".dr" appended when the pack stores that file under the suffixed name.
    static std::string getRealNameInZip(const std::string& key);

    std::string transAbsPathToAssetPackApkPath(const std::string& path) const;
    std::optional<engine::ZipEntryStream> GetApkFileStream(const std::string& path) const;
    bool FileExists(const std::string& path) const;
    std::optional<std::string> ReadAllText(const std::string& path) const;
    std::optional<std::vector<std::string>> ReadAllLines(const std::string& path) const;
    std::optional<std::vector<uint8_t>> ReadAllBytes(const std::string& path) const;

private:
    static void initMode();
    static void initSingle();
    static void initApkZipInfo();
    static std::string PackPath();

    static inline bool _isAssetPackMode = false;
    static inline std::unique_ptr<PathAssetPackUtil> _inst;
    static inline std::optional<engine::ZipArchive> _installTimeApkZipFile;
    static inline std::unordered_map<std::string, int64_t> _installTimeApkFileMap;
    static inline std::unordered_map<std::string, bool> _drNameMap;
};
