// The JSON configurations of `gamehost-loopback` and the JSON lines its logs hold. Relative
// paths in a configuration are read against the folder of the configuration file.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "tools/loopback/Cdn.h"
#include "tools/loopback/Gateway.h"

namespace loopback {

class ConfigError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct GatewayConfig {
    GatewayOptions options;
    std::filesystem::path log;  // empty: the log goes to standard output
};

struct CdnConfig {
    CdnOptions options;
    std::filesystem::path log;
};

// Throw ConfigError naming what is wrong (unknown keys included, so typos are not ignored).
GatewayConfig ParseGatewayConfig(std::string_view text, const std::filesystem::path& base);
CdnConfig ParseCdnConfig(std::string_view text, const std::filesystem::path& base);
std::string ReadConfigFile(const std::filesystem::path& path);

// One JSON object on one line (no line end).
std::string ToJsonLine(const GatewayConnectionLog& entry);
std::string ToJsonLine(const CdnRequestLog& entry);

}  // namespace loopback
