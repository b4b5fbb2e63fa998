/*
 * Converts between a version file's text and a version value. Reading pads the text to three parts
 * before parsing, while writing stores the version's own text through an atomic replace.
 */
#include "host/patch/hash/GroupVersionFile.h"

#include <algorithm>

#include "platform/assets/TextFile.h"

namespace DramSel::CarvoskRuntime {

std::string GroupVersionFile::FixVersion(std::string_view version) {
    const auto parts = std::count(version.begin(), version.end(), '.') + 1;
    std::string fixed;
    // The count is signed, so four parts give -1 and add nothing. An empty text counts as one part
    // and becomes "0.0.", which the parse refuses.
    for (auto missing = 3 - parts; missing > 0; --missing) {
        fixed += "0.";
    }
    fixed += version;
    return fixed;
}

System::Version GroupVersionFile::ReadText(std::string_view text) {
    return System::Version::Parse(FixVersion(text));
}

System::Version GroupVersionFile::Read(const std::string& path) {
    return ReadText(engine::ReadFileText(path));
}

void GroupVersionFile::Write(const std::string& path, const System::Version& version) {
    engine::WriteFileAtomically(path, std::string_view(version.ToString()));
}

}  // namespace DramSel::CarvoskRuntime
