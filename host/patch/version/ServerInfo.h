// One entry of the gateway chooser (name, gateway host and port, optional fixed CDN address) and
// its two text forms: the install-data "ServerInfo" line and the saved list of the preferences.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ServerInfo {
public:
    // An empty cdnUrl stores "none".
    ServerInfo(std::string serverName, std::string host, int32_t port, std::string cdnUrl);

    bool CheckNeedFixCDN() const;
    std::vector<std::string> GetCDNServers() const { return {cdnUrl}; }
    const std::string& GetFixedCDN() const { return cdnUrl; }
    // "name;host;port;cdn".
    std::string ToString() const;

    std::string serverName;
    std::string host;
    int32_t port = 0;
    std::string cdnUrl;
};

// The text forms: fields separated by ';', never trimmed.
class ServerInfoLine {
public:
    // A port field as a 32-bit decimal integer (optional sign, surrounding blanks allowed);
    // none otherwise.
    static std::optional<int32_t> ParsePort(std::string_view text);
    // An install-data line: none for fewer than three fields, or (with a warning naming it) for
    // a port that is no 32-bit number. The fourth field is the CDN only when the line has
    // exactly four fields.
    static std::optional<ServerInfo> FromInstallLine(const std::string& line);
    // The entries of the saved text: pieces split at '?', empty ones skipped, each kept when it
    // has exactly four fields and a port that reads (else skipped, the latter with a warning).
    static std::vector<ServerInfo> FromSavedText(const std::string& text);
    // Every entry's ToString followed by '?'.
    static std::string ToSavedText(const std::vector<ServerInfo>& entries);
    static std::vector<std::string> Split(std::string_view text, char separator);
};
