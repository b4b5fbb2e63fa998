// One file of a download list: where it comes from (base URL + "/" + md5), where it goes (the
// save folder joined with its path, normalised) and the temporary file it is written to first,
// with the request that fetches it. Main thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "host/patch/downloads/BaseFileInfo.h"

namespace engine {
class WebRequest;
}

namespace Velmorant::DownloadTool {

class DownloadFileInfo : public BaseFileInfo,
                         public std::enable_shared_from_this<DownloadFileInfo> {
public:
    static constexpr const char* tempfix = ".tmp";

    DownloadFileInfo(const std::string& baseUrl, const std::string& saveDir, std::string shortPath,
                     std::string sizeText, std::string md5);
    DownloadFileInfo(std::string groupName, const std::string& baseUrl, const std::string& saveDir,
                     std::string shortPath, std::string sizeText, std::string md5);
    // "path,size,md5" (BaseFileInfo's line rules).
    DownloadFileInfo(const std::string& baseUrl, const std::string& saveDir,
                     const std::string& line);
    DownloadFileInfo(std::string groupName, const std::string& baseUrl, const std::string& saveDir,
                     const std::string& line);
    ~DownloadFileInfo() override;

    // base URL + "/" + md5, without a doubled "/".
    static std::string getFullUrl(const std::string& baseUrl, const std::string& md5);

    // The path is relative, has no ".." part and no NUL, and fullPath lies below the save
    // folder. A file that is not is never requested or written.
    bool IsInsideSaveDir() const { return insideSaveDir_; }

    // A GET of fullUrl streamed into tempPath (the file removed when the request fails or is
    // aborted), ending as a time-out after `stallLimit` without a received byte (0: never).
    // Not sent yet.
    void CreateRequest(std::chrono::milliseconds stallLimit);
    void AbortRequest();
    // Download progress x size, cut to a whole number; 0 without a request.
    int64_t GetTempSize() const;
    // Renames tempPath over fullPath (one step, replacing a file there). Throws engine::IoError
    // with the system's message when it fails.
    void OnDownloadSucc();
    // Copies `source` to tempPath and renames it over fullPath. Throws engine::IoError.
    void CopyFrom(const std::string& source);

    std::string fullUrl;
    std::string fullPath;
    std::string tempPath;
    std::shared_ptr<engine::WebRequest> request;
    std::string groupName;

private:
    void SetPaths(const std::string& baseUrl, const std::string& saveDir);

    bool insideSaveDir_ = false;
};

}  // namespace Velmorant::DownloadTool
