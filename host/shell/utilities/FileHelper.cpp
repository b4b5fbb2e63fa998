// Config-folder reads of FileHelper.
#include "host/shell/utilities/FileHelper.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/shell/utilities/UtilityTexts.h"
#include "platform/core/Errors.h"
#include "platform/core/Log.h"
#include "platform/device/DeviceProfile.h"
#include "platform/net/Http.h"

namespace fs = std::filesystem;

std::string FileHelper::dir;

const std::string& FileHelper::Dir() {
    // A value already assigned to the public field is kept. The trailing slash matters, because
    // callers append the relative path directly.
    if (dir.empty()) {
        dir = engine::DeviceProfile::current().streamingAssetsPath + "/Config/";
    }
    return dir;
}

// Judges the path text alone, part by part: "a/../b" is refused although it would stay inside,
// while "a..b" passes because no whole part equals "..".
bool FileHelper::IsContained(const std::string& path) {
    const fs::path relative(path);
    if (relative.is_absolute() || relative.has_root_name()) {
        return false;
    }
    for (const fs::path& part : relative) {
        if (part == "..") {
            return false;
        }
    }
    return true;
}

std::string FileHelper::ReadCfgFile(const std::string& path) {
    if (!IsContained(path)) {
        throw engine::ArgumentError(utility_texts::kConfigPathRefused + path);
    }
    const std::string full = Dir() + path;
    std::error_code error;
    // The error_code overload returns false when the query itself fails, so that case, a folder
    // and a missing file all end in FileNotFoundError.
    if (!fs::is_regular_file(full, error)) {
        throw engine::FileNotFoundError("Could not find file \"" + full + "\"");
    }
    std::ifstream in(full, std::ios::binary);
    std::ostringstream text;
    if (in) {
        text << in.rdbuf();
    }
    // Only the input stream is tested: copying an empty file sets the fail bit on `text`, not on
    // `in`, so an empty file correctly yields "".
    if (!in || in.bad()) {
        throw engine::IoError(utility_texts::kConfigReadFailed + full);
    }
    return text.str();
}

std::vector<std::uint8_t> FileHelper::ReadBytes(const std::string& path) {
    std::string failure;
    // Unlike ReadCfgFile, a refused path is not thrown here but joins the failed request in the
    // log line and the empty result.
    if (!IsContained(path)) {
        failure = utility_texts::kConfigPathRefused + path;
    } else {
        engine::HttpResult result = engine::Http::Get(Dir() + path);
        if (result.succeeded()) {
            return std::move(result.body);
        }
        failure = result.error;
    }
    engine::Log::Error(std::string(utility_texts::kReadFilePath) + path +
                       utility_texts::kReadFileError + failure);
    return {};
}
