/*
 * Turns script names into file contents through one replaceable reader. A read goes either to the
 * bundle loader or to the search folders, with no fallback from one to the other. The folder
 * lookup checks the text of the name first and then probes the disk folder by folder, so the
 * folder added first wins. A name that resolves to no file comes back as nothing, not as an
 * exception.
 */
#include "platform/lua/LuaFileUtils.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace engine {
namespace {

// A function-local static, so the slot is ready on first use whatever the order of static
// initialisation.
std::unique_ptr<LuaFileUtils>& Slot() {
    static std::unique_ptr<LuaFileUtils> reader;
    return reader;
}

// Relative, without a ".." segment, without a NUL.
bool SafeName(const std::string& name) {
    if (name.empty() || name.find('\0') != std::string::npos || name.front() == '/' ||
        name.front() == '\\') {
        return false;
    }
    size_t start = 0;
    // The bound is inclusive, so the segment after a trailing separator is examined too. "a/.."
    // gives "a" and then "..", which is refused; "a..b" is one segment and passes.
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos) {
            end = name.size();
        }
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) {
            return false;
        }
        start = end + 1;
    }
    return true;
}

bool IsRegularFile(const std::filesystem::path& path) {
    std::error_code error;
    // The error_code overload makes a path that cannot be queried count as no file instead of
    // throwing.
    return std::filesystem::is_regular_file(path, error);
}

}  // namespace

LuaFileUtils& LuaFileUtils::Instance() {
    std::unique_ptr<LuaFileUtils>& reader = Slot();
    if (!reader) {
        reader = std::make_unique<LuaFileUtils>();
    }
    return *reader;
}

void LuaFileUtils::SetInstance(std::unique_ptr<LuaFileUtils> reader) {
    // Destroys the previous reader, so a reference taken earlier from Instance() must not be used
    // after this call.
    Slot() = std::move(reader);
}

void LuaFileUtils::AddSearchPath(std::string folder) {
    if (std::find(searchPaths_.begin(), searchPaths_.end(), folder) == searchPaths_.end()) {
        searchPaths_.push_back(std::move(folder));
    }
}

void LuaFileUtils::RemoveSearchPath(const std::string& folder) {
    searchPaths_.erase(std::remove(searchPaths_.begin(), searchPaths_.end(), folder),
                       searchPaths_.end());
}

std::string LuaFileUtils::FindFile(const std::string& name) const {
    if (!SafeName(name)) {
        return {};
    }
    for (const std::string& folder : searchPaths_) {
        const std::filesystem::path path = std::filesystem::path(folder) / name;
        if (IsRegularFile(path)) {
            return path.string();
        }
        std::filesystem::path withExtension = path;
        // Appended, not substituted: "ui.main" becomes "ui.main.lua", where replace_extension
        // would give "ui.lua".
        withExtension += ".lua";
        if (IsRegularFile(withExtension)) {
            return withExtension.string();
        }
    }
    return {};
}

std::optional<LuaFileUtils::Bytes> LuaFileUtils::ReadFile(const std::string& name) {
    if (useBundle) {
        if (!bundleLoader) {
            return std::nullopt;
        }
        return bundleLoader(name);
    }
    const std::string path = FindFile(name);
    if (path.empty()) {
        return std::nullopt;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    // The extra parentheses keep this from being parsed as a function declaration.
    Bytes bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) {
        return std::nullopt;
    }
    return bytes;
}

}  // namespace engine
