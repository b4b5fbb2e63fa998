/*
 * Builds the address of a conversion report and posts it with the whole report in the query
 * string. S2S passes its arguments through ConversionUrl, which takes the endpoint from Host, and
 * hands the result to the form-POST client without a body. The client later calls
 * Server2ServerResponse with the answer text. GetTimeStamp makes seconds in the form ConversionUrl
 * accepts, but S2S does not call it: the caller supplies the timestamp.
 */
#include "host/sdk/webrequest/DR2S.h"

#include <utility>
#include <vector>

#include "host/sdk/webrequest/HttpWebMananger.h"
#include "host/sdk/webrequest/WebRequestSettings.h"
#include "host/sdk/webrequest/WebRequestTexts.h"
#include "platform/assets/Package.h"
#include "platform/core/Log.h"
#include "platform/core/WallClock.h"
#include "platform/device/DeviceProfile.h"

// The reference is to the one stored string, so assigning through it changes the endpoint of later
// reports.
std::string& DR2S::Host() {
    static std::string host = webrequest_settings::ConversionHost();
    return host;
}

std::string DR2S::ConversionUrl(const std::string& devToken, const std::string& link_ID,
                                const std::string& event_name, const std::string& event_value,
                                const std::string& purchase_value, const std::string& deviceID,
                                const std::string& timestamp) {
    std::vector<std::pair<const char*, std::string>> pairs = {
        {"dev_token", devToken},
        {"link_id", link_ID},
        {"app_event_type", "custom"},
        {"app_event_name", event_name},
    };
    // An empty event value drops the whole pair instead of sending "app_event_data=".
    if (!event_value.empty()) {
        pairs.emplace_back("app_event_data", event_value);
    }
    // The suffix supplies the fraction, so timestamp must be whole seconds: "1700000000" is sent
    // as "1700000000.000001".
    pairs.insert(pairs.end(), {
                                  {"rdid", deviceID},
                                  {"id_type", "advertisingid"},
                                  {"lat", "0"},
                                  {"app_version", engine::Package::version()},
                                  {"os_version", engine::DeviceProfile::current().operatingSystem},
                                  {"sdk_version", webrequest_texts::kSdkVersion},
                                  {"timestamp", timestamp + webrequest_texts::kTimestampSuffix},
                              });
    // Only the amount is optional; the currency below is sent even when there is no amount.
    if (!purchase_value.empty()) {
        pairs.emplace_back("value", purchase_value);
    }
    pairs.emplace_back("currency_code", "USD");
    std::string url = Host() + webrequest_texts::kConversionPath + "?";
    bool first = true;
    for (const auto& [key, value] : pairs) {
        url += (first ? "" : "&") + std::string(key) + "=" + value;
        first = false;
    }
    return url;
}

// The returned request state can be dropped, because the pending transfer's completion keeps it
// alive until the answer arrives.
void DR2S::S2S(const std::string& devToken, const std::string& link_ID,
               const std::string& event_name, const std::string& event_value,
               const std::string& purchase_value, const std::string& deviceID,
               const std::string& timestamp) {
    Hesksdk::webrequest::HttpWebMananger::CreatePostHttpResponse(
        ConversionUrl(devToken, link_ID, event_name, event_value, purchase_value, deviceID,
                      timestamp),
        nullptr, "utf-8", &DR2S::Server2ServerResponse);
}

void DR2S::Server2ServerResponse(const std::string& text) {
    engine::Log::Info(text);
}

// Integer division truncates towards zero, so half a millisecond is added with the sign of the
// tick count: 1999.5 ms becomes 2000 and gives "2", while 1999.4 ms becomes 1999 and gives "1".
std::string DR2S::GetTimeStamp() {
    const int64_t ticks = engine::WallClock::UtcNowTicks() - engine::WallClock::kUnixEpochTicks;
    const int64_t half = engine::WallClock::kTicksPerMillisecond / 2;
    const int64_t milliseconds = ticks >= 0
                                     ? (ticks + half) / engine::WallClock::kTicksPerMillisecond
                                     : (ticks - half) / engine::WallClock::kTicksPerMillisecond;
    return std::to_string(milliseconds / 1000);
}
