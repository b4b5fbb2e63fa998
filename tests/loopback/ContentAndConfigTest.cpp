// The pieces of the loopback servers that read outside text: the request path rule, the
// content folder's index, the JSON configurations (and the examples of docs/loopback.md), and
// the JSON lines of the logs.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>

#include "tests/loopback/LoopbackSupport.h"
#include "tools/loopback/CdnPath.h"
#include "tools/loopback/ContentIndex.h"
#include "tools/loopback/LoopbackConfig.h"

namespace {

using namespace loopback;

TEST(CdnPathRule, DecodesConfinesAndRefuses) {
    // The query and fragment are cut off before decoding, so the broken escape "%zz" after the '?'
    // does no harm.
    EXPECT_EQ(DecodeTargetPath("/cdn/a%20b?x=%zz#f"), "/cdn/a b");
    // Decoding only turns escapes into characters. The dot segments it uncovers are left for
    // PathBelowMount to refuse, so the two have to run in this order.
    EXPECT_EQ(DecodeTargetPath("/%2e%2e/x"), "/../x");
    // An escape cut short or with a digit that is not hex gives no path at all, not a partly
    // decoded one.
    EXPECT_FALSE(DecodeTargetPath("/a%2"));
    EXPECT_FALSE(DecodeTargetPath("/a%g0"));

    // The result is relative to the mount, with empty and "." segments dropped.
    EXPECT_EQ(PathBelowMount("/cdn/android//hash/./e", "/cdn/"), "android/hash/e");
    EXPECT_EQ(PathBelowMount("/android/x", "/"), "android/x");
    // A ".." is refused even in "/cdn/a/../b", which would stay below the mount. The explicit
    // length 8 keeps the NUL in the last path; without it the string would end there and be the
    // acceptable "/cdn/a".
    for (const std::string& path : std::vector<std::string>{
             "/cdn", "/other/x", "/cdn/", "/cdn/a/../b", "/cdn/..", std::string("/cdn/a\0b", 8)}) {
        EXPECT_FALSE(PathBelowMount(path, "/cdn/")) << path;
    }
    const auto root = loopback_test::TestFolder("loopback-path-");
    loopback_test::WriteFile(root / "in" / "a" / "f", "x");
    loopback_test::WriteFile(root / "out", "secret");
    // The link lies inside the folder but its target lies beside it, so only following the link
    // shows that it leads out.
    std::filesystem::create_symlink(root / "out", root / "in" / "link");
    // The root is passed with its own links resolved, so that it can be compared with a resolved
    // file path.
    const auto canonical = std::filesystem::canonical(root / "in");
    EXPECT_TRUE(ContentFile(canonical, "a/f"));
    EXPECT_FALSE(ContentFile(canonical, "a"));       // a folder
    EXPECT_FALSE(ContentFile(canonical, "a/none"));  // missing
    EXPECT_FALSE(ContentFile(canonical, "link"));    // leads out of the folder
    EXPECT_FALSE(ContentFile({}, "a/f"));            // no folder at all
    std::filesystem::remove_all(root);
}

TEST(ContentIndexFile, ReadsGroupsAndRefusesWhatItCannotUse) {
    const auto index = ParseContentIndex(
        R"({"format": 1, "groups": [{"platform": "android", "entry": "$DEFAULT_RES$1$0$5"},
                                    {"platform": "android", "entry": "$painting$3"}]})");
    ASSERT_EQ(index.groups.size(), 2u);
    EXPECT_EQ(index.groups[0].entry, "$DEFAULT_RES$1$0$5");
    EXPECT_EQ(index.groups[1].platform, "android");
    struct Bad {
        const char* text;
        const char* reason;
    };
    // Each text has one mistake. Text that is not JSON at all gives the same reason as JSON of the
    // wrong kind, and groups are numbered from 0 in the messages.
    for (const Bad& bad : {Bad{"[]", "not a JSON object"}, Bad{"{", "not a JSON object"},
                           Bad{R"({"format": 2, "groups": []})", "\"format\" must be 1"},
                           Bad{R"({"format": 1})", "\"groups\" must be an array"},
                           Bad{R"({"format": 1, "groups": [3]})", "group 0 is not an object"},
                           Bad{R"({"format": 1, "groups": [{"platform": "android"}]})",
                               "group 0 has no text \"entry\""},
                           Bad{R"({"format": 1, "groups": [{"platform": "a/b", "entry": "e"}]})",
                               "\"platform\" must be a plain name"},
                           Bad{R"({"format": 1, "groups": [{"platform": "a", "entry": ".."}]})",
                               "\"entry\" must be a plain name"}}) {
        try {
            ParseContentIndex(bad.text);
            // Reached only when nothing was thrown; without it an accepted bad text would pass
            // unnoticed.
            ADD_FAILURE() << bad.text;
        } catch (const ContentIndexError& error) {
            // Only the reason is looked for, so the message may say more around it.
            EXPECT_NE(std::string(error.what()).find(bad.reason), std::string::npos)
                << bad.text << ": " << error.what();
        }
    }
    const auto folder = loopback_test::TestFolder("loopback-index-");
    // A missing file raises the same error type as bad content, so callers need only one handler.
    EXPECT_THROW(ReadContentIndex(folder), ContentIndexError);  // no index.json
    std::filesystem::remove_all(folder);
}

TEST(LoopbackConfigFiles, GatewayConfigurationBuildsTheReply) {
    const auto folder = loopback_test::TestFolder("loopback-config-");
    // The setting "version_from" names this folder, relative to the one passed to the parser, so
    // the index must exist before the configuration is parsed.
    loopback_test::WriteFile(
        folder / "content" / "index.json",
        R"({"format": 1, "groups": [{"platform": "android", "entry": "$x$2"}]})");
    const auto config = ParseGatewayConfig(
        R"({"port": 7000, "modes": ["silent", "answer"], "bound_ms": 2000,
            "reply": {"gateway_ip": "127.0.0.1", "gateway_port": 7000, "version": ["$1.0.5"],
                      "version_from": "content", "cdn_list": ["http://127.0.0.1:8000/"]},
            "log": "gateway.jsonl"})",
        folder);
    EXPECT_EQ(config.options.port, 7000);
    EXPECT_EQ(config.options.modes.size(), 2u);
    EXPECT_EQ(config.options.bound, std::chrono::milliseconds(2000));
    // One version is written in the configuration and one comes from the index, and the written
    // one stays first.
    ASSERT_EQ(config.options.reply.version_size(), 2);
    EXPECT_EQ(config.options.reply.version(1), "$x$2");
    EXPECT_TRUE(config.options.reply.has_url());  // required fields are always set
    EXPECT_FALSE(config.options.reply.has_proxy_ip());
    // A relative log path is placed below the folder passed to the parser.
    EXPECT_EQ(config.log, folder / "gateway.jsonl");
    // In turn: an unknown key, an unknown mode, a port above 65535, no reply, a folder without an
    // index, and a negative number.
    for (const char* bad :
         {R"({"reply": {}, "colour": 1})", R"({"modes": ["shout"], "reply": {}})",
          R"({"port": 70000, "reply": {}})", R"({})", R"({"reply": {"version_from": "missing"}})",
          R"({"reply": {"is_ts": -1}})"}) {
        EXPECT_THROW(ParseGatewayConfig(bad, folder), ConfigError) << bad;
    }
    std::filesystem::remove_all(folder);
}

TEST(LoopbackConfigFiles, CdnConfigurationListsHostsAndFaults) {
    const auto config = ParseCdnConfig(
        R"({"content": "/srv/cdn", "hosts": [{"address": "127.0.0.1", "port": 8000},
                                             {"address": "127.0.0.2", "mount": "/cdn/"}],
            "faults": [{"host": 1, "path": "/cdn/android/resource/", "fault": "status 503",
                        "count": 2}, {"fault": "slow 1024"}]})",
        "/etc");
    // An absolute path is kept as it is; the base folder "/etc" is not put in front.
    EXPECT_EQ(config.options.content, "/srv/cdn");
    ASSERT_EQ(config.options.hosts.size(), 2u);
    EXPECT_EQ(config.options.hosts[1].mount, "/cdn/");
    ASSERT_EQ(config.options.faults.size(), 2u);
    EXPECT_EQ(config.options.faults[0].host, 1u);
    EXPECT_EQ(config.options.faults[0].count, 2u);
    // A rule that names no host has none set, which is different from naming host 0.
    EXPECT_FALSE(config.options.faults[1].host);
    EXPECT_TRUE(config.log.empty());
    // In turn: no content, an empty host list, a rule for a host that does not exist, an unknown
    // fault, and a misspelt key, which is refused and not ignored.
    for (const char* bad : {R"({})", R"({"content": "c", "hosts": []})",
                            R"({"content": "c", "faults": [{"host": 3, "fault": "drop"}]})",
                            R"({"content": "c", "faults": [{"fault": "jam"}]})",
                            R"({"content": "c", "hosts": [{"adress": "127.0.0.1"}]})"}) {
        EXPECT_THROW(ParseCdnConfig(bad, "/etc"), ConfigError) << bad;
    }
}

TEST(LoopbackConfigFiles, LogEntriesAreOneJsonObjectPerLine) {
    CdnRequestLog request;
    // The byte 0xff is not valid UTF-8, on which the JSON library throws by default when writing.
    // The newline has to come out escaped, or one entry would spread over two lines.
    request.target = std::string("/bad\xff\n", 6);  // outside bytes: replaced, never refused
    request.status = 404;
    const std::string line = ToJsonLine(request);
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_EQ(nlohmann::json::parse(line)["status"], 404);
    GatewayConnectionLog connection;
    connection.frames.push_back({10800, 0, false, {0x00, 0x0A}, 63u, "0"});
    const auto parsed = nlohmann::json::parse(ToJsonLine(connection));
    // Each byte becomes two lowercase hex digits with its leading zero kept, so 0x00 and 0x0A give
    // "000a".
    EXPECT_EQ(parsed["frames"][0]["bytes"], "000a");
    EXPECT_EQ(parsed["frames"][0]["state"], 63);
}

// Every JSON example of the page parses as the configuration its heading names.
TEST(LoopbackConfigFiles, TheDocumentationExamplesParse) {
    const std::string page =
        loopback_test::ReadFile(std::string(GAMEHOST_SOURCE_DIR) + "/docs/loopback.md");
    // The marker and the opening fence must stand on consecutive lines exactly like this, or an
    // example on the page is passed over.
    const std::string gatewayMark = "<!-- gateway config -->\n```json\n";
    const std::string cdnMark = "<!-- cdn config -->\n```json\n";
    int examples = 0;
    for (const auto& [mark, gateway] : {std::pair{gatewayMark, true}, std::pair{cdnMark, false}}) {
        // The search resumes one character after the last match, so every example under the same
        // mark is found.
        for (auto at = page.find(mark); at != std::string::npos; at = page.find(mark, at + 1)) {
            const auto start = at + mark.size();
            // The text runs up to the next fence; if there is none, the subtraction still gives a
            // count that reaches the end of the page.
            const std::string text = page.substr(start, page.find("```", start) - start);
            if (gateway) {
                // A gateway example may take versions from a content folder, so an index without
                // groups is provided under "cdn".
                const auto folder = loopback_test::TestFolder("loopback-docs-");
                loopback_test::WriteFile(folder / "cdn" / "index.json",
                                         R"({"format": 1, "groups": []})");
                EXPECT_NO_THROW(ParseGatewayConfig(text, folder)) << text;
                std::filesystem::remove_all(folder);
            } else {
                EXPECT_NO_THROW(ParseCdnConfig(text, "/tmp")) << text;
            }
            ++examples;
        }
    }
    // Keeps the test from passing with nothing checked, for example after the marks on the page
    // have changed.
    EXPECT_GE(examples, 2);
}

}  // namespace
