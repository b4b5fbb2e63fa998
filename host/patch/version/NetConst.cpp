/*
 * Keeps the gateway settings in one lazily made record and hands out references into it. State()
 * builds the record from the package's edition settings on first access, so even the plainest
 * accessor may read the package and throw. InitGatewayState then replaces the gateway state number
 * with the one in the packaged config. Reset destroys the record, so references taken before it
 * must not be used after it.
 */
#include "host/patch/version/NetConst.h"

#include <charconv>
#include <exception>
#include <optional>
#include <string_view>

#include "host/patch/version/EditionSettings.h"
#include "host/patch/version/VersionTexts.h"
#include "host/shell/paths/PathUtil.h"
#include "platform/core/Log.h"

namespace {

constexpr int32_t kGatewayPort = 10080;

struct NetConstState {
    int32_t GatewayState = 63;
    int32_t getwayType = 0;
    std::string GATEWAY_HOST;
    int32_t GATEWAY_PORT = kGatewayPort;
    std::vector<std::shared_ptr<UrlInfo>> ProxyList;
    std::string PROXY_GATEWAY_HOST;
    int32_t PROXY_GATEWAY_PORT = 0;
    std::string INIT_GATEWAY_HOST;
    int32_t INIT_GATEWAY_PORT = 0;
};

// Kept apart from State() so that Reset can empty the slot without first loading the edition
// settings.
std::optional<NetConstState>& Slot() {
    static std::optional<NetConstState> state;
    return state;
}

// The initial values, made on first use; a failure leaves nothing set, so the next use tries
// again.
NetConstState& State() {
    auto& slot = Slot();
    if (!slot) {
        const EditionSettings edition = EditionSettings::FromPackage();
        NetConstState state;
        state.GATEWAY_HOST = edition.gatewayHost;
        state.ProxyList.push_back(
            std::make_shared<UrlInfo>(edition.proxyGatewayAddress, kGatewayPort));
        // The login, proxy and first version-query gateways start out equal but are separate
        // copies: a later change to one does not reach the others.
        state.PROXY_GATEWAY_HOST = state.GATEWAY_HOST;
        state.PROXY_GATEWAY_PORT = state.GATEWAY_PORT;
        state.INIT_GATEWAY_HOST = state.GATEWAY_HOST;
        state.INIT_GATEWAY_PORT = state.GATEWAY_PORT;
        slot = std::move(state);
    }
    return *slot;
}

// The invariant culture's white space around a number: tab, line feed, vertical tab, form feed,
// carriage return and space.
bool IsNumberWhiteSpace(char c) {
    // The characters from tab to carriage return are consecutive, codes 9 to 13, so one range test
    // covers all five.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// A decimal 32-bit integer with white space around it and an optional leading sign.
std::optional<int32_t> ParseInt32(std::string_view text) {
    while (!text.empty() && IsNumberWhiteSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsNumberWhiteSpace(text.back())) {
        text.remove_suffix(1);
    }
    // from_chars takes a minus sign but no plus; a plus must be followed by a digit.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // Without this test "+-5" would lose its plus and be read as -5.
        if (text.empty() || text.front() < '0' || text.front() > '9') {
            return std::nullopt;
        }
    }
    int32_t value = 0;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    // " 12" followed by a carriage return is trimmed to "12" and accepted. "12 ab" stops at the
    // inner space and is refused, and so is 2147483648, which is one too large for the type.
    if (text.empty() || error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::string UrlInfo::ToString() const {
    return host + ":" + std::to_string(port);
}

int32_t& NetConst::GatewayState() {
    return State().GatewayState;
}
int32_t& NetConst::getwayType() {
    return State().getwayType;
}
std::string& NetConst::GATEWAY_HOST() {
    return State().GATEWAY_HOST;
}
int32_t& NetConst::GATEWAY_PORT() {
    return State().GATEWAY_PORT;
}
std::vector<std::shared_ptr<UrlInfo>>& NetConst::ProxyList() {
    return State().ProxyList;
}
std::string& NetConst::PROXY_GATEWAY_HOST() {
    return State().PROXY_GATEWAY_HOST;
}
int32_t& NetConst::PROXY_GATEWAY_PORT() {
    return State().PROXY_GATEWAY_PORT;
}
std::string& NetConst::INIT_GATEWAY_HOST() {
    return State().INIT_GATEWAY_HOST;
}
int32_t& NetConst::INIT_GATEWAY_PORT() {
    return State().INIT_GATEWAY_PORT;
}

void NetConst::InitGatewayState() {
    // This first access may load the edition settings; if that throws, the config file is not
    // looked at.
    int32_t& gatewayState = GatewayState();
    auto& paths = DramSel::CarvoskRuntime::PathUtil::GetInstance();
    const std::string path = paths.streamingAssetsPath + "/" + version_texts::kClientConfigName;
    engine::Log::Info(version_texts::kInitGatewayState + path);
    if (!paths.FileExists(path)) {
        // The state drops from its initial 63 to 0 here, so FixedDefine::CheckNextVersion, which
        // needs at least 45, turns false for a package without the file.
        gatewayState = 0;
        engine::Log::Info(version_texts::kGatewayStateMissing);
        return;
    }
    std::vector<std::string> lines;
    try {
        lines = paths.ReadAllLines(path);
    } catch (const std::exception& error) {
        // An unreadable file counts as an empty one; the reason goes to the log first.
        engine::Log::Warning(error.what());
    }
    // Covers a failed read as well as an empty file, because `lines` keeps no content when
    // ReadAllLines throws.
    if (lines.empty()) {
        gatewayState = 0;
        engine::Log::Info(version_texts::kInitGatewayStateFail);
        return;
    }
    engine::Log::Info(version_texts::kInitGatewayState + lines.front());
    if (auto value = ParseInt32(lines.front())) {
        gatewayState = *value;
        engine::Log::Info(version_texts::kInitGatewayState + std::to_string(*value));
    } else {
        gatewayState = 0;
        engine::Log::Info(version_texts::kInitGatewayStateFail);
    }
}

std::string NetConst::GetServerStateUrl() {
    // Put together from the current values on each call, so a changed host or port shows in the
    // next address.
    return "https://" + GATEWAY_HOST() + ":" + std::to_string(GATEWAY_PORT()) +
           version_texts::kServerStateQuery;
}

bool NetConst::IsOfficial() {
    // The type starts at 0, so the answer is true until something sets another value.
    return getwayType() == 0;
}

void NetConst::Reset() {
    // UrlInfo entries that others still share outlive the list that held them.
    Slot().reset();
}
