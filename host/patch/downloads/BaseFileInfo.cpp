/*
 * Turns a "path,size,md5" line, or three separate values, into a file record and back into a line.
 * The line is split at its commas, and a size given as text must pass ParseSize, so a bad number
 * ends construction with an exception. The size text is kept as given, so ToString writes "007"
 * back as "007".
 */
#include "host/patch/downloads/BaseFileInfo.h"

#include <charconv>
#include <utility>
#include <vector>

#include "host/patch/downloads/DownloadTexts.h"
#include "platform/core/Errors.h"

namespace Velmorant::DownloadTool {

namespace {

std::vector<std::string> SplitFields(const std::string& line) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        const size_t comma = line.find(',', start);
        // After the last comma the count is far too large and substr stops at the line's end;
        // "a,1," yields an empty third field.
        fields.push_back(line.substr(start, comma - start));
        if (comma == std::string::npos) {
            return fields;
        }
        start = comma + 1;
    }
}

}  // namespace

int64_t BaseFileInfo::ParseSize(const std::string& text) {
    int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars skips no spaces and takes no "+"; the stop test refuses "12x", while "-5" passes.
    if (text.empty() || error != std::errc() || stop != end) {
        throw engine::ArgumentError(download_texts::kBadSize + text);
    }
    return value;
}

BaseFileInfo::BaseFileInfo(const std::string& line) {
    std::vector<std::string> fields = SplitFields(line);
    if (fields.size() != 3) {
        throw engine::ArgumentError(download_texts::kParseError + line);
    }
    shortPath = std::move(fields[0]);
    size = ParseSize(fields[1]);
    sizeStr = std::move(fields[1]);
    md5 = std::move(fields[2]);
}

// Members are initialised in declared order, so sizeText is parsed before it is moved into
// sizeStr, the last one.
BaseFileInfo::BaseFileInfo(std::string shortPath_, std::string sizeText, std::string md5_)
    : shortPath(std::move(shortPath_)),
      size(ParseSize(sizeText)),
      md5(std::move(md5_)),
      sizeStr(std::move(sizeText)) {}

BaseFileInfo::BaseFileInfo(std::string shortPath_, int64_t size_, std::string md5_)
    : shortPath(std::move(shortPath_)),
      size(size_),
      md5(std::move(md5_)),
      sizeStr(std::to_string(size_)) {}

std::string BaseFileInfo::ToString() const {
    return shortPath + "," + sizeStr + "," + md5;
}

}  // namespace Velmorant::DownloadTool
