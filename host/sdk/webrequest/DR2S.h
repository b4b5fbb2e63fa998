// The app-conversion report: one event posted to the advertising network's conversion endpoint
// through the form-POST client, with the developer token in its query, so nothing of the request
// is logged. No part of the host calls it; the publisher folders carry it.
#pragma once

#include <string>

class DR2S {
public:
    // Scheme and host of the endpoint: the edition settings' "conversionHost" (an address of
    // our own that goes nowhere when left out), read on first use.
    static std::string& Host();

    static void S2S(const std::string& devToken, const std::string& link_ID,
                    const std::string& event_name, const std::string& event_value,
                    const std::string& purchase_value, const std::string& deviceID,
                    const std::string& timestamp);
    // The address S2S posts to.
    static std::string ConversionUrl(const std::string& devToken, const std::string& link_ID,
                                     const std::string& event_name, const std::string& event_value,
                                     const std::string& purchase_value,
                                     const std::string& deviceID, const std::string& timestamp);
    static void Server2ServerResponse(const std::string& text);
    // Whole seconds since 1970-01-01 00:00:00 UTC: milliseconds rounded half away from zero,
    // then divided by 1000 with truncation.
    static std::string GetTimeStamp();
};
