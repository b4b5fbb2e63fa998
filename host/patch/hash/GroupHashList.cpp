/*
 * Reads and writes the text form of a group's hash list. Reading splits the text by the rule of
 * its source and then drops empty lines, leaving the fields unparsed. Writing joins the entries
 * into one text first and replaces the file in a single step, so no half-written list takes the
 * old one's place.
 */
#include "host/patch/hash/GroupHashList.h"

#include "platform/assets/TextFile.h"

namespace DramSel::CarvoskRuntime {
namespace {

std::vector<std::string> WithoutEmpty(std::vector<std::string> lines) {
    std::erase_if(lines, [](const std::string& line) { return line.empty(); });
    return lines;
}

}  // namespace

// What "\r*\n" splits, by a plain scan: the CRs directly before an LF belong to the line end.
// A regular expression would recurse per character of a run of CRs.
std::vector<std::string> GroupHashList::SplitServerText(std::string_view text) {
    std::vector<std::string> pieces;
    size_t start = 0;
    for (;;) {
        const size_t lf = text.find('\n', start);
        if (lf == std::string_view::npos) {
            pieces.emplace_back(text.substr(start));
            return pieces;
        }
        size_t end = lf;
        // The bound at start keeps the scan inside the current piece: "a\r\r\nb" gives "a" and
        // "b", and "\r\n" gives an empty piece. A CR after the last LF never gets here and stays
        // in the final piece.
        while (end > start && text[end - 1] == '\r') {
            --end;
        }
        pieces.emplace_back(text.substr(start, end - start));
        start = lf + 1;
    }
}

std::vector<std::string> GroupHashList::ReadFileLines(std::string_view text) {
    return WithoutEmpty(engine::SplitLines(text));
}

std::vector<std::string> GroupHashList::ReadServerLines(std::string_view text) {
    return WithoutEmpty(SplitServerText(text));
}

std::vector<std::string> GroupHashList::ReadFile(const std::string& path) {
    return ReadFileLines(engine::ReadFileText(path));
}

std::string GroupHashList::LineText(const HashListLine& line) {
    return line.ToText() + "\n";
}

// The entries must not be null. No entries write an empty file, which reads back as an empty list.
void GroupHashList::Rewrite(const std::string& path, const std::vector<HashEntry>& entries) {
    std::string text;
    for (const HashEntry& entry : entries) {
        text += LineText(*entry);
    }
    engine::WriteFileAtomically(path, std::string_view(text));
}

void GroupHashList::Rewrite(const std::string& path, const HashListMap& map) {
    Rewrite(path, map.Entries());
}

}  // namespace DramSel::CarvoskRuntime
