// The version query's reply over arbitrary payload bytes: decoded as sc_10801 through the
// query's own receive path (the partial parse with the initialized test), then its entry lists
// (group entries, script hashes, the background tag) and the parse of each "$" entry's version
// fields as the version check reads them ("$" fields 2 to 4 joined by "."). A payload that
// decodes re-encodes to bytes that decode equal (by value), and encodes to the same bytes again.
#include <google/protobuf/util/message_differencer.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "host/net/P10Codec.h"
#include "host/net/Packet.h"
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

std::vector<std::string> SplitAtDollar(const std::string& entry) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t at = entry.find('$'); at != std::string::npos; at = entry.find('$', start)) {
        fields.push_back(entry.substr(start, at - start));
        start = at + 1;
    }
    fields.push_back(entry.substr(start));
    return fields;
}

void CheckVersionFields(const std::string& entry) {
    const std::vector<std::string> fields = SplitAtDollar(entry);
    if (fields.size() < 5) {
        return;
    }
    try {
        const System::Version version =
            System::Version::Parse(fields[2] + "." + fields[3] + "." + fields[4]);
        Check(System::Version::Parse(version.ToString()) == version);
    } catch (const engine::ArgumentError&) {
    }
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
        CheckVersionFields(entry);
    }
    Check(query.GetLuaHashes().size() == scripts);
    Check(query.CheckUseBackgroundDownload() == background.value_or(false));
    if (!reply.version().empty()) {
        CheckVersionFields(reply.version(0));
    }
    return 0;
}
