/*
 * Works out where a listed file comes from and where it is saved, and brings its bytes there
 * through a temporary file. Each constructor first fills the base fields and then calls SetPaths,
 * which derives the URL, both paths and the inside-the-folder flag from them. After that the bytes
 * arrive either by the request from CreateRequest, completed with OnDownloadSucc, or by CopyFrom
 * from a file already on disk. Both ways end in the same rename, so a half-written file does not
 * appear under the final name.
 */
#include "host/patch/downloads/DownloadFileInfo.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/assets/RelativePath.h"
#include "platform/core/Errors.h"
#include "platform/net/WebRequest.h"

namespace Velmorant::DownloadTool {

namespace fs = std::filesystem;

namespace {

// `path` lies strictly below `folder` (both absolute and normal).
bool IsBelow(const fs::path& path, const fs::path& folder) {
    auto p = path.begin();
    for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
        if (f->empty()) {
            continue;  // the empty last element of a folder written with a trailing "/"
        }
        // Whole path elements are compared, not characters: "/data/save2/f" shares a text prefix
        // with "/data/save" but differs at "save2" and is refused.
        if (p == path.end() || *p != *f) {
            return false;
        }
    }
    return p != path.end() && path.has_filename();
}

// Purely textual apart from the current directory: links are not resolved and the path need not
// exist. If it cannot be made absolute, it is normalised as given.
fs::path AbsoluteNormal(const fs::path& path) {
    std::error_code error;
    fs::path absolute = fs::absolute(path, error);
    return (error ? path : absolute).lexically_normal();
}

}  // namespace

DownloadFileInfo::DownloadFileInfo(const std::string& baseUrl, const std::string& saveDir,
                                   std::string shortPath_, std::string sizeText, std::string md5_)
    : BaseFileInfo(std::move(shortPath_), std::move(sizeText), std::move(md5_)) {
    SetPaths(baseUrl, saveDir);
}

DownloadFileInfo::DownloadFileInfo(std::string groupName_, const std::string& baseUrl,
                                   const std::string& saveDir, std::string shortPath_,
                                   std::string sizeText, std::string md5_)
    : BaseFileInfo(std::move(shortPath_), std::move(sizeText), std::move(md5_)),
      groupName(std::move(groupName_)) {
    SetPaths(baseUrl, saveDir);
}

DownloadFileInfo::DownloadFileInfo(const std::string& baseUrl, const std::string& saveDir,
                                   const std::string& line)
    : BaseFileInfo(line) {
    SetPaths(baseUrl, saveDir);
}

DownloadFileInfo::DownloadFileInfo(std::string groupName_, const std::string& baseUrl,
                                   const std::string& saveDir, const std::string& line)
    : BaseFileInfo(line), groupName(std::move(groupName_)) {
    SetPaths(baseUrl, saveDir);
}

DownloadFileInfo::~DownloadFileInfo() = default;

std::string DownloadFileInfo::getFullUrl(const std::string& baseUrl, const std::string& md5) {
    if (!baseUrl.empty() && baseUrl.back() == '/') {
        return baseUrl + md5;
    }
    return baseUrl + "/" + md5;
}

void DownloadFileInfo::SetPaths(const std::string& baseUrl, const std::string& saveDir) {
    fullUrl = getFullUrl(baseUrl, md5);
    const fs::path folder = AbsoluteNormal(saveDir);
    // Joining an absolute shortPath would discard the folder altogether, which is why the flag
    // below tests shortPath itself as well as the joined result.
    const fs::path full = (folder / shortPath).lexically_normal();
    fullPath = full.string();
    tempPath = fullPath + tempfix;
    insideSaveDir_ = engine::IsConfinedRelativePath(shortPath) && IsBelow(full, folder);
}

void DownloadFileInfo::CreateRequest(std::chrono::milliseconds stallLimit) {
    // The URL and tempPath are read here, so SetPaths must have run; a constructed object
    // guarantees that.
    engine::HttpRequestOptions options = engine::HttpRequestOptions::Get(fullUrl);
    options.downloadFile = tempPath;
    options.removeFileOnFailure = true;
    options.stallLimit = stallLimit;
    request = engine::WebRequest::Create(std::move(options));
}

void DownloadFileInfo::AbortRequest() {
    if (request) {
        request->Abort();
    }
}

int64_t DownloadFileInfo::GetTempSize() const {
    if (!request) {
        return 0;
    }
    // The share is at most 1, so the product stays within the size.
    const double share = static_cast<double>(request->downloadProgress());
    // Written as a negated test so that a NaN share also gives 0. A share of 0.25 of 1000 bytes
    // gives 250.
    if (!(share > 0.0)) {
        return 0;
    }
    return static_cast<int64_t>(share >= 1.0 ? static_cast<double>(size)
                                             : share * static_cast<double>(size));
}

void DownloadFileInfo::OnDownloadSucc() {
    std::error_code error;
    // Both names lie in the same folder and differ only by the suffix, so the rename need not move
    // data between file systems. On failure the temporary file stays; CopyFrom removes it itself.
    fs::rename(tempPath, fullPath, error);
    if (error) {
        throw engine::IoError(error.message() + ": " + fullPath);
    }
}

void DownloadFileInfo::CopyFrom(const std::string& source) {
    std::error_code error;
    fs::create_directories(fs::path(tempPath).parent_path(), error);
    // A failure to make the folder is dropped here because the copy below would then fail too and
    // report its own error.
    error.clear();
    fs::copy_file(source, tempPath, fs::copy_options::overwrite_existing, error);
    if (error) {
        // The text is taken before the clean-up, since remove overwrites `error`.
        const std::string message = error.message() + ": " + source;
        fs::remove(tempPath, error);
        throw engine::IoError(message);
    }
    try {
        OnDownloadSucc();
    } catch (...) {
        fs::remove(tempPath, error);
        throw;
    }
}

}  // namespace Velmorant::DownloadTool
