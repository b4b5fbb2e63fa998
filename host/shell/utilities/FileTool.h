// File listing for the scripts: the working directory and every file below a folder.
#pragma once

#include <string>
#include <vector>

class FileTool {
public:
    static std::string GetCurrentDirectiory();
    // Full paths of every file below `path`, a folder's own files before its subfolders'
    // contents, each in listing order. Throws engine::FileNotFoundError for a missing folder.
    // Symbolic links to folders are not followed, so a link loop cannot recurse forever.
    static std::vector<std::string> GetAllFiles(const std::string& path);
    // The recursive step: the files of path + subPath, then each subfolder's contents.
    static void SearchPath(const std::string& path, std::vector<std::string>& list,
                           const std::string& subPath);
};
