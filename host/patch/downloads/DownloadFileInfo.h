// The download tool, so far only the description of one file it fetches.
#pragma once

#include <memory>
#include <string>

namespace Velmorant::DownloadTool {

class DownloadFileInfo : public std::enable_shared_from_this<DownloadFileInfo> {
public:
    std::string url;
    std::string savePath;
};

}  // namespace Velmorant::DownloadTool
