// Private to host/sdk/webrequest: the two settings of the edition that it reads, with values of
// our own where the edition's asset leaves them out.
#pragma once

#include <string>

namespace webrequest_settings {

inline constexpr const char* kDefaultUserAgent =
    "Mozilla/5.0 (Linux; Android 13; Mobile) GamehostFormPost/1.0";
// No network: reports go nowhere unless an edition names its host.
inline constexpr const char* kDefaultConversionHost = "https://conversion.ads.invalid";

std::string FormPostUserAgent();
std::string ConversionHost();

}  // namespace webrequest_settings
