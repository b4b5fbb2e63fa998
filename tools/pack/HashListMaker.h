// The hash list and version file that describe a resource group: which files of a folder a
// group's prefixes select, the checks that keep every path readable by the loader, the list's
// text (path,size,md5 per line in byte order of the path) and the version text rule.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace pack {

// A path is selected when it begins with one of `prefixes` (any path when there are none) and
// with none of `excluded`, as a group's prefix claims bundles and the default group keeps the
// rest.
struct PathSelection {
    std::vector<std::string> prefixes;
    std::vector<std::string> excluded;
    bool Selects(std::string_view path) const;
};

struct SelectedFile {
    std::string path;            // relative to the folder, "/" separators
    std::filesystem::path file;  // where it lies
};

// The selected regular files below `dir` in byte order of their paths, leaving out `skip` (a
// file or folder, such as the tool's own output) and what lies below it. Throws naming the
// first selected path that a hash list cannot hold (CheckHashListPath).
std::vector<SelectedFile> SelectFiles(const std::filesystem::path& dir,
                                      const PathSelection& selection,
                                      const std::filesystem::path& skip = {});

// Throws for a path holding ",", a line break or an upper-case letter: readers would cut the
// line at the wrong comma or line end, and the loader looks bundle paths up in lower case.
void CheckHashListPath(std::string_view path);

struct HashListLine {
    std::string path;
    uint64_t size = 0;
    std::string md5;
};

// UTF-8 without a byte-order mark, "path,size,md5\n" per line.
std::string HashListText(const std::vector<HashListLine>& lines);

// The lines of the selected files, hashed in blocks.
std::vector<HashListLine> HashFiles(const std::vector<SelectedFile>& files);

// Throws unless `text` is two to four components of decimal digits joined by ".", each at most
// 2147483647 (a non-negative 32-bit integer).
void CheckVersionText(std::string_view text);

}  // namespace pack
