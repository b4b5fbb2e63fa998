#include "host/patch/hotupdate/ModuleSource.h"

#include <filesystem>

#include "host/patch/groups/Carvosk.h"
#include "host/patch/groups/DownloadMgr.h"
#include "host/patch/hash/GroupHashList.h"
#include "host/patch/hash/HashUtil.h"
#include "host/patch/hotupdate/HotUpdateTexts.h"
#include "platform/core/Errors.h"
#include "platform/device/DeviceProfile.h"

namespace KVRS::HotUpdate {
namespace {

namespace fs = std::filesystem;

// The path below root ("/"-separated), or none when it does not lie strictly below it. Both are
// absolute and normalised.
std::optional<std::string> Below(const fs::path& path, const fs::path& root) {
    if (root.empty() || !root.is_absolute()) {
        return std::nullopt;
    }
    const fs::path relative = path.lexically_relative(root);
    if (relative.empty() || relative == "." || *relative.begin() == "..") {
        return std::nullopt;
    }
    return relative.generic_string();
}

fs::path NormalRoot(const std::string& folder) {
    if (folder.empty()) {
        return {};
    }
    fs::path root = fs::path(folder).lexically_normal();
    // "a/b/" normalises to "a/b/" with an empty last part; drop it so relative paths compare.
    if (!root.has_filename()) {
        root = root.parent_path();
    }
    return root;
}

}  // namespace

ModuleSource ModuleSource::Classify(const std::string& path) {
    ModuleSource source;
    // Only absolute file paths can lie in a trusted folder; URLs (any scheme) and relative
    // paths are refused, and so is a path with a NUL, which the file system would cut short.
    if (path.empty() || path.front() != '/' || path.find('\0') != std::string::npos) {
        return source;
    }
    const fs::path file = fs::path(path).lexically_normal();
    source.file_ = file.generic_string();

    const engine::DeviceProfile& device = engine::DeviceProfile::current();
    const fs::path data = NormalRoot(device.persistentDataPath);
    if (Below(file, data)) {
        source.root_ = Root::DataDirectory;
        source.bundle_path_ = Below(file, data / "AssetBundles");
        return source;
    }
    // The package folder is the streaming root's parent (<package>/assets).
    const fs::path streaming = NormalRoot(device.streamingAssetsPath);
    if (!streaming.empty() && Below(file, streaming.parent_path())) {
        source.root_ = Root::Package;
    }
    return source;
}

std::optional<std::string> ModuleSource::CheckBytes(std::span<const uint8_t> bytes,
                                                    const std::string& path) const {
    if (root_ != Root::DataDirectory) {
        return std::nullopt;
    }
    if (!bundle_path_) {
        return texts::kOutsideBundles + path;
    }
    const std::optional<std::string> expected = CachedLineMd5(*bundle_path_);
    if (!expected) {
        return texts::kNoHashLine + path;
    }
    if (DramSel::CarvoskRuntime::HashUtil::CalcMD5(bytes) != *expected) {
        return texts::kMd5Mismatch + path;
    }
    return std::nullopt;
}

std::optional<std::string> ModuleSource::CachedLineMd5(const std::string& bundlePath) {
    using namespace DramSel::CarvoskRuntime;
    const Carvosk* carvosk = Carvosk::Inst();
    const std::shared_ptr<DownloadMgr> group =
        carvosk ? carvosk->GetGroupMgrByFilePath(bundlePath) : nullptr;
    if (!group || !group->cachedHashPath) {
        return std::nullopt;
    }
    std::vector<std::string> lines;
    try {
        lines = GroupHashList::ReadFile(*group->cachedHashPath);
    } catch (const engine::FileNotFoundError&) {
        return std::nullopt;  // no cached list yet: no line
    }
    std::optional<std::string> md5;
    for (const std::string& line : lines) {
        const HashLineFields fields = HashLineFields::Split(line);
        if (fields.count >= 3 && fields.field[0] == bundlePath) {
            md5 = std::string(fields.field[2]);  // the last line of a path counts, as in the map
        }
    }
    return md5;
}

}  // namespace KVRS::HotUpdate
