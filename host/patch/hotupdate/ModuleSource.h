// Where a module path may load from, decided before any byte is read or requested. Two sources
// are trusted: the data directory's "AssetBundles" folder, for a module whose MD5 equals the MD5
// of its line in the cached hash list of its group, and the installed package, which is
// read-only and installed with the program. Every other path, and every URL, is refused. Paths
// are normalised lexically ("." and ".." resolved) before they are tested, so a ".." cannot
// step out of a folder that the text of the path seems to name.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace KVRS::HotUpdate {

class ModuleSource {
public:
    enum class Root {
        DataDirectory,  // below the persistent data folder (inside "AssetBundles" or not)
        Package,        // below the installed package's folder
        None,           // anything else: refused
    };

    // Classifies against the device profile's folders.
    static ModuleSource Classify(const std::string& path);

    Root root() const { return root_; }
    // The normalised path (empty for a refused one that is not an absolute file path).
    const std::string& file() const { return file_; }
    // The path relative to the data directory's "AssetBundles" folder ("/"-separated); none
    // outside that folder.
    const std::optional<std::string>& bundlePath() const { return bundle_path_; }

    // The MD5 rule of a data-directory module; an empty result lets the bytes load, otherwise it
    // is the reason (naming the path) why they must not.
    std::optional<std::string> CheckBytes(std::span<const uint8_t> bytes,
                                          const std::string& path) const;

    // The MD5 of a bundle path's line in the cached hash list of the group that holds it
    // (Carvosk::GetGroupMgrByFilePath); none without the update system's instance, the group's
    // cached list or a line.
    static std::optional<std::string> CachedLineMd5(const std::string& bundlePath);

private:
    Root root_ = Root::None;
    std::string file_;
    std::optional<std::string> bundle_path_;
};

}  // namespace KVRS::HotUpdate
