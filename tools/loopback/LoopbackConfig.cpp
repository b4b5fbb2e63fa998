/*
 * Parses the gateway and CDN configurations and writes log entries as JSON lines. Each parser
 * checks the top object's keys first, then reads each value through typed helpers that return a
 * default for a missing key and refuse a wrong type. Refusals carry the place (`where`) and leave
 * as ConfigError; Checked and Reply convert the errors of the mode, fault and content index
 * readers to it. Options start from their own defaults and are overwritten only by what was read,
 * so the order of reading matters where one value limits another, as the hosts do for the faults.
 */
#include "tools/loopback/LoopbackConfig.h"

#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>

#include "tools/loopback/ContentIndex.h"

namespace loopback {

namespace {

using nlohmann::json;

// 1,048,576 bytes; a file of exactly this size is still accepted.
constexpr std::size_t kMaxConfigBytes = 1 << 20;

[[noreturn]] void Refuse(const std::string& why) {
    throw ConfigError(why);
}

// `what` names the configuration in the message, as no key is known yet.
json ParseObject(std::string_view text, const char* what) {
    // The last argument turns parse exceptions off; bad JSON yields a discarded value, which the
    // next check refuses along with arrays and plain values.
    const auto value = json::parse(text.begin(), text.end(), nullptr, false);
    if (value.is_discarded() || !value.is_object()) {
        Refuse(std::string(what) + " configuration: not a JSON object");
    }
    return value;
}

// Runs before the values are read, so a misspelt optional key is reported instead of quietly
// leaving its default in force.
void OnlyKeys(const json& object, const std::string& where, std::set<std::string> allowed) {
    for (const auto& [key, value] : object.items()) {
        if (!allowed.count(key)) {
            Refuse(where + ": unknown key \"" + key + "\"");
        }
    }
}

// Only a missing key gives the fallback. A null or a number under the key is refused.
std::string Text(const json& object, const std::string& where, const char* key,
                 std::string fallback) {
    const auto found = object.find(key);
    if (found == object.end()) return fallback;
    if (!found->is_string()) Refuse(where + ": \"" + key + "\" must be a text");
    return found->get<std::string>();
}

// `high` is inclusive. Callers that cast the result to a narrower type rely on it, so it must not
// exceed what that type holds.
std::uint64_t Number(const json& object, const std::string& where, const char* key,
                     std::uint64_t fallback, std::uint64_t high) {
    const auto found = object.find(key);
    if (found == object.end()) return fallback;
    // The JSON parser stores whole numbers without a minus sign as unsigned, so -1 and 5.0 both
    // fail the first test, and get() runs only on a value it can return unchanged.
    if (!found->is_number_unsigned() || found->get<std::uint64_t>() > high) {
        Refuse(where + ": \"" + key + "\" must be a whole number from 0 to " +
               std::to_string(high));
    }
    return found->get<std::uint64_t>();
}

// A missing key and an empty array both give an empty list. Callers that must tell them apart ask
// contains() first, as the "modes" reader does.
std::vector<std::string> Texts(const json& object, const std::string& where, const char* key) {
    std::vector<std::string> texts;
    const auto found = object.find(key);
    if (found == object.end()) return texts;
    if (!found->is_array()) Refuse(where + ": \"" + key + "\" must be an array of texts");
    for (const auto& item : *found) {
        if (!item.is_string()) Refuse(where + ": \"" + key + "\" must be an array of texts");
        texts.push_back(item.get<std::string>());
    }
    return texts;
}

// An empty text counts as no path. With the base "/srv/conf", "logs/a.txt" becomes
// "/srv/conf/logs/a.txt", while "/tmp/a.txt" stays as it is.
std::filesystem::path PathOf(const json& object, const std::string& where, const char* key,
                             const std::filesystem::path& base) {
    const std::string text = Text(object, where, key, "");
    if (text.empty()) return {};
    const std::filesystem::path path(text);
    return path.is_absolute() ? path : base / path;
}

std::chrono::milliseconds Bound(const json& object, const std::string& where) {
    // The upper limit is one day, 86,400,000 ms.
    const auto ms = Number(object, where, "bound_ms", kDefaultBound.count(), 24ull * 3600 * 1000);
    // Number's range begins at 0, so zero needs a refusal of its own.
    if (ms == 0) Refuse(where + ": \"bound_ms\" must be positive");
    return std::chrono::milliseconds(ms);
}

// Runs a parser that throws std::invalid_argument and rethrows its message as a ConfigError with
// the place in front. Refuse never returns, so the return type comes from the parser alone.
template <class F>
auto Checked(const std::string& where, F parse) {
    try {
        return parse();
    } catch (const std::invalid_argument& error) {
        Refuse(where + ": " + error.what());
    }
}

// `base` is needed only for "version_from", the one path among these keys.
p10::sc_10801 Reply(const json& object, const std::filesystem::path& base) {
    const std::string where = "gateway reply";
    if (!object.is_object()) Refuse(where + ": must be an object");
    OnlyKeys(object, where,
             {"gateway_ip", "gateway_port", "url", "version", "version_from", "proxy_ip",
              "proxy_port", "is_ts", "timestamp", "monday_0oclock_timestamp", "cdn_list"});
    // The numeric fields are 32 bits wide; this limit makes the casts below lossless.
    constexpr std::uint64_t kUint32 = std::numeric_limits<std::uint32_t>::max();
    p10::sc_10801 reply;
    // Required fields are always set, so the encoder writes them even at their defaults.
    reply.set_gateway_ip(Text(object, where, "gateway_ip", ""));
    reply.set_gateway_port(static_cast<std::uint32_t>(Number(object, where, "gateway_port", 0, kUint32)));
    reply.set_url(Text(object, where, "url", ""));
    for (auto& entry : Texts(object, where, "version")) reply.add_version(std::move(entry));
    // The groups of the content folder follow the entries of "version" in the same list; the keys
    // add up and neither replaces the other. Without the key the path is empty and no folder is
    // read.
    if (const auto folder = PathOf(object, where, "version_from", base); !folder.empty()) {
        try {
            for (auto& group : ReadContentIndex(folder).groups) reply.add_version(group.entry);
        } catch (const ContentIndexError& error) {
            Refuse(where + ": \"version_from\": " + error.what());
        }
    }
    // The two proxy fields are set only when their key is there, so a reply can leave them out
    // altogether.
    if (object.contains("proxy_ip")) reply.set_proxy_ip(Text(object, where, "proxy_ip", ""));
    if (object.contains("proxy_port")) {
        reply.set_proxy_port(static_cast<std::uint32_t>(Number(object, where, "proxy_port", 0, kUint32)));
    }
    reply.set_is_ts(static_cast<std::uint32_t>(Number(object, where, "is_ts", 0, kUint32)));
    reply.set_timestamp(static_cast<std::uint32_t>(Number(object, where, "timestamp", 0, kUint32)));
    reply.set_monday_0oclock_timestamp(
        static_cast<std::uint32_t>(Number(object, where, "monday_0oclock_timestamp", 0, kUint32)));
    for (auto& host : Texts(object, where, "cdn_list")) reply.add_cdn_list(std::move(host));
    return reply;
}

// Two lower-case digits a byte with no separator: 10 and 255 become "0aff".
std::string Hex(const std::vector<std::uint8_t>& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string text;
    for (std::uint8_t byte : bytes) {
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}

// Targets and peers are outside bytes: invalid UTF-8 is replaced rather than refused.
std::string Line(const json& object) {
    return object.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace

std::string ReadConfigFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) Refuse(path.string() + ": cannot be read");
    // One byte more than the limit is asked for, so a file that is too large shows itself without
    // being read whole.
    std::string text(kMaxConfigBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A shorter file ends the read early, which is the normal case; gcount tells how much really
    // arrived.
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxConfigBytes) Refuse(path.string() + ": larger than 1 MiB");
    return text;
}

GatewayConfig ParseGatewayConfig(std::string_view text, const std::filesystem::path& base) {
    const json object = ParseObject(text, "gateway");
    const std::string where = "gateway";
    OnlyKeys(object, where, {"address", "port", "bound_ms", "modes", "reply", "log"});
    GatewayConfig config;
    auto& options = config.options;
    options.address = Text(object, where, "address", options.address);
    options.port = static_cast<std::uint16_t>(Number(object, where, "port", 0, 65535));
    options.bound = Bound(object, where);
    if (object.contains("modes")) {
        // The default list already holds an answering mode. It has to go first, or it would treat
        // the first connection ahead of the configured ones.
        options.modes.clear();
        for (const auto& mode : Texts(object, where, "modes")) {
            options.modes.push_back(Checked(where, [&] { return GatewayMode::Parse(mode); }));
        }
        // The gateway's constructor refuses an empty list as well; catching it here names the key.
        if (options.modes.empty()) Refuse(where + ": \"modes\" is empty");
    }
    if (!object.contains("reply")) Refuse(where + ": no \"reply\"");
    // `object` is const, and indexing a const JSON object needs the key to exist, so the check
    // above must come first.
    options.reply = Reply(object["reply"], base);
    config.log = PathOf(object, where, "log", base);
    return config;
}

CdnConfig ParseCdnConfig(std::string_view text, const std::filesystem::path& base) {
    const json object = ParseObject(text, "CDN");
    const std::string where = "CDN";
    OnlyKeys(object, where, {"content", "bound_ms", "hosts", "faults", "log"});
    CdnConfig config;
    auto& options = config.options;
    options.content = PathOf(object, where, "content", base);
    // An empty text is refused like a missing key, since PathOf returns an empty path for both.
    if (options.content.empty()) Refuse(where + ": no \"content\" folder");
    options.bound = Bound(object, where);
    if (object.contains("hosts")) {
        const auto& hosts = object["hosts"];
        if (!hosts.is_array() || hosts.empty()) Refuse(where + ": \"hosts\" must be a non-empty array");
        // Configured hosts replace the default ones rather than joining them.
        options.hosts.clear();
        for (std::size_t i = 0; i < hosts.size(); ++i) {
            // The index goes into the place, so a message reads "CDN host 1: ..." for the second
            // entry.
            const std::string at = where + " host " + std::to_string(i);
            if (!hosts[i].is_object()) Refuse(at + ": must be an object");
            OnlyKeys(hosts[i], at, {"address", "port", "mount"});
            CdnHost host;
            // A key left out of an entry keeps the default that CdnHost gives itself.
            host.address = Text(hosts[i], at, "address", host.address);
            host.port = static_cast<std::uint16_t>(Number(hosts[i], at, "port", 0, 65535));
            host.mount = Text(hosts[i], at, "mount", host.mount);
            options.hosts.push_back(std::move(host));
        }
    }
    // Read after the hosts, because a fault's host index is checked against the final list.
    if (object.contains("faults")) {
        const auto& faults = object["faults"];
        if (!faults.is_array()) Refuse(where + ": \"faults\" must be an array");
        for (std::size_t i = 0; i < faults.size(); ++i) {
            const std::string at = where + " fault " + std::to_string(i);
            if (!faults[i].is_object()) Refuse(at + ": must be an object");
            OnlyKeys(faults[i], at, {"host", "path", "fault", "count"});
            CdnFaultRule rule;
            if (faults[i].contains("host")) {
                // With two hosts, 0 and 1 are accepted and 2 is refused. Without the key the
                // rule's host stays unset.
                rule.host = Number(faults[i], at, "host", 0, options.hosts.size() - 1);
            }
            rule.path = Text(faults[i], at, "path", "");
            // Checked apart, so a missing fault is reported as missing and not as an unknown fault
            // text.
            if (!faults[i].contains("fault")) Refuse(at + ": no \"fault\"");
            const std::string fault = Text(faults[i], at, "fault", "");
            rule.fault = Checked(at, [&] { return CdnFault::Parse(fault); });
            // Without the key the count stays unset, which differs from a count of 0.
            if (faults[i].contains("count")) {
                rule.count = Number(faults[i], at, "count", 0, std::numeric_limits<std::uint64_t>::max());
            }
            options.faults.push_back(std::move(rule));
        }
    }
    config.log = PathOf(object, where, "log", base);
    return config;
}

std::string ToJsonLine(const GatewayConnectionLog& entry) {
    json frames = json::array();
    for (const auto& frame : entry.frames) {
        json row{{"cmd", frame.cmd},
                 {"idx", frame.idx},
                 {"compressed", frame.compressed},
                 {"bytes", Hex(frame.bytes)}};
        // These keys appear only when the frame held a decoded version request; a reader of the
        // log has to expect rows without them.
        if (frame.state) row["state"] = *frame.state;
        if (frame.platform) row["platform"] = *frame.platform;
        frames.push_back(std::move(row));
    }
    // A list of pairs that each begin with a text becomes a JSON object. Its keys are written in
    // alphabetical order, not in the order given here.
    return Line({{"kind", "connection"},
                 {"number", entry.number},
                 {"peer", entry.peer},
                 {"mode", entry.mode},
                 {"opened_ms", entry.openedAt.count()},
                 {"closed_ms", entry.closedAt.count()},
                 {"bytes_received", entry.bytesReceived},
                 {"bytes_sent", entry.bytesSent},
                 {"writes", entry.writes},
                 {"frames", std::move(frames)},
                 {"closed_by", entry.closedBy},
                 {"note", entry.note}});
}

// The times are written as plain millisecond counts, as in the connection line.
std::string ToJsonLine(const CdnRequestLog& entry) {
    return Line({{"kind", "request"},
                 {"number", entry.number},
                 {"host", entry.host},
                 {"endpoint", entry.endpoint},
                 {"method", entry.method},
                 {"target", entry.target},
                 {"status", entry.status},
                 {"bytes_sent", entry.bytesSent},
                 {"body_bytes", entry.bodyBytes},
                 {"fault", entry.fault},
                 {"started_ms", entry.startedAt.count()},
                 {"ended_ms", entry.endedAt.count()},
                 {"in_flight", entry.inFlight},
                 {"end", entry.end}});
}

}  // namespace loopback
