// One file of a hash list as the concurrent downloader reads it: path below the save folder,
// size (as a number and as the text it was given in) and MD5, which also names it on the CDN.
#pragma once

#include <cstdint>
#include <string>

namespace Velmorant::DownloadTool {

class BaseFileInfo {
public:
    // "path,size,md5". Throws engine::ArgumentError "Parse baseFileInfo error : " + line unless
    // the line has exactly three fields, and engine::ArgumentError for a size that is no whole
    // number.
    explicit BaseFileInfo(const std::string& line);
    // Throws engine::ArgumentError for a size text that is no whole number.
    BaseFileInfo(std::string shortPath, std::string sizeText, std::string md5);
    // The size is kept as its decimal text too.
    BaseFileInfo(std::string shortPath, int64_t size, std::string md5);
    virtual ~BaseFileInfo() = default;

    // shortPath "," sizeStr "," md5.
    std::string ToString() const;

    // A decimal count of bytes (an optional "-", then digits, nothing else) as a number. Throws
    // engine::ArgumentError naming the text otherwise, or when it does not fit.
    static int64_t ParseSize(const std::string& text);

    std::string shortPath;
    int64_t size = 0;
    std::string md5;
    std::string sizeStr;
};

}  // namespace Velmorant::DownloadTool
