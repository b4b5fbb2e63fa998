// The line rules of a group's hash list. Files (the shipped and the cached copy) split at
// CR-LF, LF or a lone CR; the server's copy, received as text, splits at every LF together with
// all CRs directly before it, so a lone CR inside a line stays in the line. Every reader skips
// empty lines. Written lists are UTF-8 without byte-order mark, one "path,size,md5\n" per entry.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/patch/hash/HashListLine.h"
#include "host/patch/hash/HashListMap.h"

namespace DramSel::CarvoskRuntime {

class GroupHashList {
public:
    // The pieces between the line ends of server text, empty ones included (a text that ends in
    // a line end gives an empty last piece).
    static std::vector<std::string> SplitServerText(std::string_view text);

    // The non-empty lines of a file's text / of the server's text.
    static std::vector<std::string> ReadFileLines(std::string_view text);
    static std::vector<std::string> ReadServerLines(std::string_view text);
    // The non-empty lines of a list file (UTF-8; a byte-order mark is dropped). Throws
    // engine::FileNotFoundError when no file is there, engine::IoError when reading fails.
    static std::vector<std::string> ReadFile(const std::string& path);

    // One written line: the three fields joined by "," and "\n".
    static std::string LineText(const HashListLine& line);
    // Replaces the file whole with one line per entry, in order, through a temporary file in
    // the same folder. Throws engine::IoError; the old list then stays whole.
    static void Rewrite(const std::string& path, const std::vector<HashEntry>& entries);
    static void Rewrite(const std::string& path, const HashListMap& map);
};

}  // namespace DramSel::CarvoskRuntime
