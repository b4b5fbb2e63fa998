// The values that each publishing edition chooses for itself: the login gateway, the proxy
// gateway and the game's home page. They are data of the package (a settings asset beside the
// script-bundle key), read when the gateway settings and the version manager are first used.
#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <stdexcept>
#include <string>

struct EditionSettingsError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct EditionSettings {
    std::string gatewayHost;          // a host name or an IPv4 address text
    std::string proxyGatewayAddress;  // an IPv4 address text
    std::string gameHomePage;         // an http:// or https:// address
    // Optional fields; empty when the asset leaves them out.
    std::string storageRegion;      // the object-storage signing region ("us-east-1" unless set)
    std::string formPostUserAgent;  // the form-POST client's user agent
    std::string conversionHost;     // scheme and host of the conversion report's endpoint
    // The mainland publisher's SDK: its sandbox key (a secret: never logged), the offset its key
    // query adds, and the https:// address of its web host (the game and service pages).
    std::string sdkSandboxKey;
    std::optional<int32_t> sdkKeyOffset;
    std::string publisherWebHost;

    // {"gatewayHost": text, "proxyGatewayAddress": IPv4 text, "gameHomePage": web address},
    // optionally "storageRegion", "formPostUserAgent", "conversionHost", "sdkSandboxKey",
    // "publisherWebHost" (texts) and "sdkKeyOffset" (a 32-bit integer), nothing else; throws
    // EditionSettingsError naming what is wrong.
    static EditionSettings FromJson(const nlohmann::json& json);
    // The open package's resources/Settings/Edition.asset; throws EditionSettingsError, naming
    // the asset, when it is missing or malformed.
    static EditionSettings FromPackage();
};
