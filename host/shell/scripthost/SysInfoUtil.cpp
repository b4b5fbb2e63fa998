/*
 * Works out the ABI name by turning the data path into the path of a "lib/" folder and listing its
 * sub-folders. The Is... helpers in the header compare that name, so each of them repeats the
 * whole lookup.
 */
#include "host/shell/scripthost/SysInfoUtil.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "host/shell/scripthost/ScriptHostTexts.h"
#include "platform/core/Log.h"
#include "platform/device/DeviceProfile.h"

namespace texts = scripthost_texts;

std::string SysInfoUtil::GetAndroidAbi() {
    std::string base = engine::DeviceProfile::current().dataPath;
    engine::Log::Info(base);
    // The longer ending is tested first because it also ends in "/assets": "/a/b/base.apk/assets"
    // has to become "/a/b", not "/a/b/base.apk".
    if (base.ends_with("/base.apk/assets")) {
        base.resize(base.size() - std::string_view("/base.apk/assets").size());
    } else if (base.ends_with("/assets")) {
        base.resize(base.size() - std::string_view("/assets").size());
    }
    engine::Log::Info(texts::kAbiLibBase + base);
    const size_t slash = base.rfind('/');
    const std::string libPath =
        slash != std::string::npos ? base.substr(0, slash + 1) + "lib/" : base + "/lib/";
    engine::Log::Info(texts::kAbiLibPath + libPath);

    std::error_code error;
    // With the error code, a missing or unreadable folder gives false instead of an exception.
    if (!std::filesystem::is_directory(libPath, error)) {
        engine::Log::Warning(texts::kAbiNoLibPath);
        return texts::kAbiUnknown;
    }
    std::vector<std::string> folders;
    for (const auto& entry : std::filesystem::directory_iterator(libPath, error)) {
        if (entry.is_directory(error)) {
            folders.push_back(entry.path().filename().string());
        }
    }
    // One folder is an unambiguous answer; none or several are logged with their count.
    if (folders.size() == 1) {
        engine::Log::Info(texts::kAbiDetected + folders.front());
        return folders.front();
    }
    std::string warning = texts::kAbiSubDirCount;
    warning.replace(warning.find("{0}"), 3, std::to_string(folders.size()));
    engine::Log::Warning(warning);
    return texts::kAbiUnknown;
}
