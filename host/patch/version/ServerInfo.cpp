/*
 * Turns gateway entries into text and back. Both readers cut their input with Split and pass the
 * third field to ParsePort, so a bad port costs that entry alone and not the list. The constructor
 * turns an empty CDN field into "none", so an entry read from three fields is still saved with
 * four, the count FromSavedText requires.
 */
#include "host/patch/version/ServerInfo.h"

#include <charconv>

#include "host/patch/version/ServerChooseTexts.h"
#include "platform/core/Log.h"

namespace texts = server_choose_texts;

ServerInfo::ServerInfo(std::string serverName, std::string host, int32_t port, std::string cdnUrl)
    : serverName(std::move(serverName)),
      host(std::move(host)),
      port(port),
      cdnUrl(cdnUrl.empty() ? std::string(texts::kNoFixedCdn) : std::move(cdnUrl)) {}

bool ServerInfo::CheckNeedFixCDN() const {
    return cdnUrl != texts::kNoFixedCdn;
}

std::string ServerInfo::ToString() const {
    return serverName + ";" + host + ";" + std::to_string(port) + ";" + cdnUrl;
}

// Keeps empty fields: "a;;b" gives three, "a?" gives "a" and an empty one, and an empty text gives
// one empty field. The readers rely on this exact count.
std::vector<std::string> ServerInfoLine::Split(std::string_view text, char separator) {
    std::vector<std::string> fields;
    size_t start = 0;
    while (true) {
        const size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            fields.emplace_back(text.substr(start));
            return fields;
        }
        fields.emplace_back(text.substr(start, at - start));
        start = at + 1;
    }
}

std::optional<int32_t> ServerInfoLine::ParsePort(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    // std::from_chars takes a minus but no plus, so the plus is removed by hand. Without the inner
    // test "+-5" would then read as -5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return std::nullopt;
        }
    }
    int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value, 10);
    // The whole text must be used up: "80a" stops at the 'a' and 99999999999 overflows, so both
    // give none. 70000 and -1 pass, since only the 32-bit range is tested.
    if (text.empty() || error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return value;
}

std::optional<ServerInfo> ServerInfoLine::FromInstallLine(const std::string& line) {
    const std::vector<std::string> fields = Split(line, ';');
    if (fields.size() < 3) {
        return std::nullopt;
    }
    const std::optional<int32_t> port = ParsePort(fields[2]);
    if (!port) {
        engine::Log::Warning(texts::kBadInstallLine + line);
        return std::nullopt;
    }
    // The empty string becomes "none" in the constructor, for three fields as for five or more.
    const std::string cdn = fields.size() == 4 ? fields[3] : std::string();
    return ServerInfo(fields[0], fields[1], *port, cdn);
}

std::vector<ServerInfo> ServerInfoLine::FromSavedText(const std::string& text) {
    std::vector<ServerInfo> entries;
    for (const std::string& piece : Split(text, '?')) {
        if (piece.empty()) {
            continue;
        }
        const std::vector<std::string> fields = Split(piece, ';');
        if (fields.size() != 4) {
            continue;
        }
        const std::optional<int32_t> port = ParsePort(fields[2]);
        if (!port) {
            engine::Log::Warning(texts::kBadSavedPiece + piece);
            continue;
        }
        entries.emplace_back(fields[0], fields[1], *port, fields[3]);
    }
    return entries;
}

// The text reads back through FromSavedText as long as no field holds ';' or '?', since nothing is
// escaped. The '?' after the last entry yields an empty piece, which is skipped there.
std::string ServerInfoLine::ToSavedText(const std::vector<ServerInfo>& entries) {
    std::string text;
    for (const ServerInfo& entry : entries) {
        text += entry.ToString() + "?";
    }
    return text;
}
