// A group's version file: the text of one version and nothing else, written without a line
// end. Reading pads a text of fewer than three "."-separated parts with "0" parts in front
// ("5" is 0.0.5, "1.2" is 0.1.2) before the version parse.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/Version.h"

namespace DramSel::CarvoskRuntime {

class GroupVersionFile {
public:
    // The text with "0" parts put in front until it has three parts; three or more stay.
    static std::string FixVersion(std::string_view version);
    // FixVersion, then the version parse. Throws engine::ArgumentError when it does not parse
    // (an empty text included).
    static System::Version ReadText(std::string_view text);
    // Throws engine::FileNotFoundError when no file is there, engine::IoError when reading
    // fails, engine::ArgumentError when the text does not parse.
    static System::Version Read(const std::string& path);
    // Replaces the file with the version's text through a temporary file in the same folder.
    // Throws engine::IoError; the old file then stays whole.
    static void Write(const std::string& path, const System::Version& version);
};

}  // namespace DramSel::CarvoskRuntime
