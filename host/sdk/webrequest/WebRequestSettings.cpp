/*
 * Reads two web request settings from the edition's asset and falls back to built-in defaults when
 * the package, the asset or the value is absent.
 */
#include "host/sdk/webrequest/WebRequestSettings.h"

#include <filesystem>
#include <system_error>

#include "host/patch/version/EditionSettings.h"
#include "platform/assets/Package.h"

namespace webrequest_settings {
namespace {

// The edition's settings when the package carries them; an empty set otherwise.
EditionSettings Edition() {
    // With an error code, the file test reports a failure as false instead of throwing.
    std::error_code ignored;
    if (!engine::Package::IsOpen() ||
        !std::filesystem::is_regular_file(
            std::filesystem::path(engine::Package::resourcesPath()) / "Settings/Edition.asset",
            ignored)) {
        return {};
    }
    return EditionSettings::FromPackage();
}

}  // namespace

// Reads the edition again on each call; DefaultUserAgent keeps the first result.
std::string FormPostUserAgent() {
    const std::string agent = Edition().formPostUserAgent;
    return agent.empty() ? kDefaultUserAgent : agent;
}

std::string ConversionHost() {
    const std::string host = Edition().conversionHost;
    return host.empty() ? kDefaultConversionHost : host;
}

}  // namespace webrequest_settings
