// File listing of FileTool.
#include "host/shell/utilities/FileTool.h"

#include <filesystem>
#include <system_error>

#include "host/shell/utilities/UtilityTexts.h"
#include "platform/core/Errors.h"

namespace fs = std::filesystem;

std::string FileTool::GetCurrentDirectiory() {
    std::error_code error;
    fs::path current = fs::current_path(error);
    if (error) {
        throw engine::IoError(error.message());
    }
    return current.string();
}

std::vector<std::string> FileTool::GetAllFiles(const std::string& path) {
    std::vector<std::string> list;
    // The empty subPath makes the first step list `path` itself.
    SearchPath(path, list, "");
    return list;
}

// `path` stays the same through the recursion while subPath grows: "/data" with "", then "/a",
// then "/a/b". A subfolder that cannot be opened throws too and ends the whole listing.
void FileTool::SearchPath(const std::string& path, std::vector<std::string>& list,
                          const std::string& subPath) {
    const std::string folder = path + subPath;
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    if (error) {
        throw engine::FileNotFoundError(utility_texts::kFolderMissing + folder + ": " +
                                        error.message());
    }
    std::vector<std::string> subfolders;
    const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    for (const fs::directory_entry& entry : entries) {
        const std::string name = entry.path().filename().string();
        std::error_code kindError;
        // is_directory follows links, hence the extra is_symlink test. A link to a folder then
        // fails is_regular_file as well and is left out, while a link to a regular file is listed.
        // The error_code overloads let an entry of unreadable kind be skipped instead of throwing.
        if (entry.is_directory(kindError) && !entry.is_symlink(kindError)) {
            subfolders.push_back(name);
        } else if (entry.is_regular_file(kindError)) {
            list.push_back(prefix + name);
        }
    }
    for (const std::string& name : subfolders) {
        SearchPath(path, list, subPath + "/" + name);
    }
}
