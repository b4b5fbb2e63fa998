// The version query's reply over arbitrary payload bytes: decoded as sc_10801 through the
// query's own receive path (the partial parse with the initialized test), then its entry lists
// (group entries, script hashes, the background tag); the group entries matched to the demo
// package's groups by their prefixes as the version check does (SetGroupVerDict), each entry's
// server version as the start-up update reads it, and the one-shot fetch's version of the first
// entry. A payload that decodes re-encodes to bytes that decode equal (by value), and encodes to
// the same bytes again.
#include <google/protobuf/util/message_differencer.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "host/net/P10Codec.h"
#include "host/net/Packet.h"
#include "host/patch/version/GroupEntries.h"
#include "host/patch/version/VersionConn.h"
#include "platform/core/Errors.h"
#include "platform/core/Log.h"
#include "platform/core/Version.h"
#include "platform/lua/LuaLog.h"

namespace {

// Names the failed check's line: the fuzz tree's line tables lose it in inlined frames.
void Check(bool condition, int line = __builtin_LINE()) {
    if (!condition) {
        std::fprintf(stderr, "version reply check failed at line %d\n", line);
        std::abort();
    }
}

using version_entries::GroupPrefix;

// The demo package's groups and their "hashNamePrefix" (demo/resources/CKCaches/Groups), and a
// group without one.
const std::vector<GroupPrefix> kGroups = {
    {"DEFAULT_RES", "$DEFAULT_RES"}, {"PAINTING", "$PAINTING"}, {"EXTRA", std::nullopt}};

void CheckSplit(const std::string& entry) {
    const std::vector<std::string> fields = version_entries::SplitAtDollar(entry);
    std::string joined;
    for (size_t i = 0; i < fields.size(); ++i) {
        joined += (i == 0 ? "" : "$") + fields[i];
        Check(fields[i].find('$') == std::string::npos);
    }
    Check(joined == entry);
}

void CheckGroupVersions(const std::string& entry) {
    const std::vector<std::string> fields = version_entries::SplitAtDollar(entry);
    for (const bool defaultGroup : {true, false}) {
        const auto version = version_entries::GroupServerVersion(entry, defaultGroup);
        if (!version) {
            continue;
        }
        Check(fields.size() >= (defaultGroup ? 5u : 3u));
        Check(version->major >= 0 && version->minor >= 0 && version->build >= 0);
        Check(defaultGroup || (version->major == 0 && version->minor == 0));
        Check(System::Version::Parse(version->ToString()) == *version);
    }
}

void CheckFetchedVersion(const std::string& entry) {
    try {
        const System::Version version = version_entries::FetchedVersion(entry);
        Check(version_entries::SplitAtDollar(entry).size() >= 5);
        Check(System::Version::Parse(version.ToString()) == version);
    } catch (const engine::ArgumentError&) {
    } catch (const std::runtime_error&) {
    }
}

void CheckGroupMatches(const std::vector<std::string>& entries) {
    const auto matches = version_entries::MatchGroupEntries(kGroups, entries);
    std::vector<std::pair<std::string, std::string>> expected;
    for (const GroupPrefix& group : kGroups) {
        for (const std::string& entry : entries) {
            if (group.prefix && entry.starts_with(*group.prefix)) {
                expected.emplace_back(group.groupName, entry);
            }
        }
    }
    Check(matches == expected);
}

bool Quiet() {
    engine::Log::SetWriter([](engine::LogType, std::string_view) {});
    engine::LuaLog::SetWriter([](engine::LuaLogLevel, std::string_view) {});
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = Quiet();
    (void)quiet;
    const std::span<const uint8_t> bytes(data, size);

    VersionConn query("127.0.0.1", 7001, 0, "0");
    query.OnData(std::make_shared<Packet>(10801, 0, std::make_shared<Packet::Bytes>(data, data + size),
                                          false));
    p10::sc_10801 reply;
    const bool decoded = p10::Decode(bytes, reply);
    Check(decoded == query.fetched && decoded == query.sc.has_value());
    if (!decoded) {
        Check(query.GetVersionList().empty() && query.GetLuaHashes().empty() &&
              !query.CheckUseBackgroundDownload());
        return 0;
    }

    const std::vector<uint8_t> encoded = p10::Encode(reply);
    p10::sc_10801 again;
    Check(p10::Decode(encoded, again));
    // Equal by value: the encoder leaves out an optional field at its default, so one the
    // payload set to its default comes back unset, and nothing reads a field's presence.
    Check(google::protobuf::util::MessageDifferencer::Equivalent(reply, again));
    Check(p10::Encode(again) == encoded);

    size_t groups = 0, scripts = 0;
    std::optional<bool> background;
    for (const std::string& entry : reply.version()) {
        groups += entry.starts_with("$") ? 1 : 0;
        scripts += entry.starts_with("l-") ? 1 : 0;
        if (!background && entry.starts_with("dTag-")) {
            background = entry.size() > 5 && entry[5] == '1';
        }
    }
    const std::vector<std::string> list = query.GetVersionList();
    Check(list.size() == groups);
    for (const std::string& entry : list) {
        Check(entry.starts_with("$"));
        CheckSplit(entry);
        CheckGroupVersions(entry);
    }
    CheckGroupMatches(list);
    Check(query.GetLuaHashes().size() == scripts);
    Check(query.CheckUseBackgroundDownload() == background.value_or(false));
    if (!reply.version().empty()) {
        CheckFetchedVersion(reply.version(0));
    }
    return 0;
}
