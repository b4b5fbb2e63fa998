/*
 * Decides which files of a folder form a resource group and turns them into hash-list text.
 * SelectFiles walks the folder, filters by PathSelection and the skipped path, sorts, and checks
 * every path that is left; HashFiles can then digest that result, and HashListText prints the
 * lines. HashListText neither sorts nor checks, so order and legal paths must come from the
 * earlier steps. CheckVersionText stands apart and works on text alone.
 */
#include "tools/pack/HashListMaker.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

#include "platform/crypto/Md5.h"

namespace fs = std::filesystem;

namespace pack {

namespace {

// Prefixes are plain text, not folder names: "ui" matches "ui/a" and also "uibar". An empty list
// matches nothing, which is why Selects tests for no prefixes separately, while an empty string in
// the list matches every path.
bool BeginsWithAny(std::string_view path, const std::vector<std::string>& prefixes) {
    return std::any_of(prefixes.begin(), prefixes.end(),
                       [&](const std::string& prefix) { return path.starts_with(prefix); });
}

// True when `path` is `skip` or lies below it (both made absolute and normal first).
bool IsBelow(const fs::path& path, const fs::path& skip) {
    const fs::path normal = fs::weakly_canonical(path);
    auto s = skip.begin();
    auto p = normal.begin();
    // Comparing component by component rather than as text keeps a skipped "/a/out" from also
    // covering "/a/output/x". Running out of skip's components first means the path is skip itself
    // or lies below it.
    for (; s != skip.end(); ++s, ++p) {
        if (p == normal.end() || *p != *s) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool PathSelection::Selects(std::string_view path) const {
    return (prefixes.empty() || BeginsWithAny(path, prefixes)) && !BeginsWithAny(path, excluded);
}

void CheckHashListPath(std::string_view path) {
    const char* reason = nullptr;
    if (path.find(',') != std::string_view::npos) {
        reason = "a hash-list path cannot hold \",\", which separates the fields";
    } else if (path.find_first_of("\r\n") != std::string_view::npos) {
        // Only the letters A to Z are refused below; bytes outside ASCII pass. A path with several
        // faults is reported for the first one tested, the comma.
        reason = "a hash-list path cannot hold a line break";
    } else if (std::any_of(path.begin(), path.end(), [](char c) { return c >= 'A' && c <= 'Z'; })) {
        reason =
            "a path with an upper-case letter is never found: the loader looks bundle paths "
            "up in lower case";
    }
    if (reason != nullptr) {
        throw std::runtime_error("cannot list \"" + std::string(path) + "\": " + reason);
    }
}

std::vector<SelectedFile> SelectFiles(const fs::path& dir, const PathSelection& selection,
                                      const fs::path& skip) {
    if (!fs::is_directory(dir)) {
        throw std::runtime_error("no folder " + dir.string());
    }
    // Normalised once here, because IsBelow normalises just its first argument and expects the
    // second to be ready.
    const fs::path skipNormal = skip.empty() ? fs::path() : fs::weakly_canonical(skip);
    std::vector<SelectedFile> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (!entry.is_regular_file()) {
            continue;
        }
        std::string path = entry.path().lexically_relative(dir).generic_string();
        // The text test runs first, so IsBelow, which has to ask the file system, is reached only
        // for selected paths.
        if (!selection.Selects(path) || (!skip.empty() && IsBelow(entry.path(), skipNormal))) {
            continue;
        }
        files.push_back({std::move(path), entry.path()});
    }
    // std::string compares as unsigned bytes, which is the list's order.
    std::sort(files.begin(), files.end(),
              [](const SelectedFile& a, const SelectedFile& b) { return a.path < b.path; });
    // Checking after the sort makes the reported path the first in byte order, whatever order the
    // directory walk gave.
    for (const auto& file : files) {
        CheckHashListPath(file.path);
    }
    return files;
}

std::string HashListText(const std::vector<HashListLine>& lines) {
    std::string text;
    for (const auto& line : lines) {
        text += line.path;
        text += ',';
        text += std::to_string(line.size);
        text += ',';
        text += line.md5;
        text += '\n';
    }
    return text;
}

std::vector<HashListLine> HashFiles(const std::vector<SelectedFile>& files) {
    std::vector<HashListLine> lines;
    lines.reserve(files.size());
    for (const auto& file : files) {
        auto digest = engine::Md5OfFile(file.file.string());
        lines.push_back({file.path, digest.size, std::move(digest.md5)});
    }
    return lines;
}

void CheckVersionText(std::string_view text) {
    std::vector<std::string_view> parts;
    for (size_t start = 0;;) {
        const size_t dot = text.find('.', start);
        // With no further dot the length is npos, which takes the rest of the text. "1.2" gives
        // "1" and "2"; "1." gives "1" and an empty part, and an empty text gives one empty part,
        // both refused below.
        parts.push_back(text.substr(start, dot == std::string_view::npos ? dot : dot - start));
        if (dot == std::string_view::npos) {
            break;
        }
        start = dot + 1;
    }
    const bool good = parts.size() >= 2 && parts.size() <= 4 &&
                      std::all_of(parts.begin(), parts.end(), [](std::string_view part) {
                          uint32_t value = 0;
                          const auto [stop, error] =
                              std::from_chars(part.data(), part.data() + part.size(), value);
                          // The stop test refuses trailing characters, as in "1a", and an unsigned
                          // target refuses "-1". 4294967296 fails in from_chars as out of range,
                          // while 2147483648 still fits uint32_t and is caught by the last
                          // comparison. Leading zeros pass.
                          return !part.empty() && error == std::errc() &&
                                 stop == part.data() + part.size() && value <= 2147483647u;
                      });
    if (!good) {
        throw std::runtime_error("\"" + std::string(text) +
                                 "\" is not a version: two to four components of decimal "
                                 "digits joined by \".\", each at most 2147483647");
    }
}

}  // namespace pack
