/*
 * Reads and lists files below a root folder given as a string. The reading methods build on each
 * other: lines come from text, text from bytes, and bytes from PathOf, which turns a relative name
 * into a checked full path or throws. Nothing is cached, so a call looks at the file system again.
 */
#include "platform/assets/PackagedAssetStore.h"

#include <algorithm>
#include <filesystem>

#include "platform/assets/Package.h"
#include "platform/assets/RelativePath.h"
#include "platform/assets/TextFile.h"
#include "platform/core/Errors.h"

namespace engine {

PackagedAssetStore::PackagedAssetStore(std::string root) : root_(std::move(root)) {}

PackagedAssetStore PackagedAssetStore::OfPackage() {
    return PackagedAssetStore(Package::assetsPath());
}

std::vector<std::string> PackagedAssetStore::ListAll() const {
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    std::error_code error;
    // The error_code form makes a missing root give an empty list instead of an exception.
    fs::recursive_directory_iterator it(root_, error), end;
    for (; !error && it != end; it.increment(error)) {
        if (it->is_regular_file(error)) {
            files.push_back(fs::relative(it->path(), root_, error).generic_string());
        }
    }
    // Directory order is unspecified. The sort compares bytes, so "B.txt" comes before "a.txt".
    std::sort(files.begin(), files.end());
    return files;
}

std::string PackagedAssetStore::PathOf(std::string_view relative) const {
    // Only paths below the root are packaged files; anything else is not held.
    if (!IsConfinedRelativePath(relative) || relative.find('\\') != std::string_view::npos) {
        throw FileNotFoundError("Could not find packaged file \"" + std::string(relative) + "\"");
    }
    std::string path = root_ + "/" + std::string(relative);
    if (!IsRegularFile(path)) {
        throw FileNotFoundError("Could not find packaged file \"" + std::string(relative) + "\"");
    }
    return path;
}

// Applies the same tests as PathOf without throwing; a change to one belongs in the other too, or
// Exists would disagree with the reads.
bool PackagedAssetStore::Exists(std::string_view relative) const {
    return IsConfinedRelativePath(relative) && relative.find('\\') == std::string_view::npos &&
           IsRegularFile(root_ + "/" + std::string(relative));
}

std::vector<std::string> PackagedAssetStore::ReadAllLines(std::string_view relative) const {
    return SplitLines(ReadAllText(relative));
}

std::vector<uint8_t> PackagedAssetStore::ReadAllBytes(std::string_view relative) const {
    return ReadFileBytes(PathOf(relative));
}

std::string PackagedAssetStore::ReadAllText(std::string_view relative) const {
    return DecodeUtf8(ReadAllBytes(relative));
}

}  // namespace engine
