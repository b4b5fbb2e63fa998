// The gateway settings: the gateway state read from the packaged "ClientConfig", the initial
// values (the edition's from its settings asset), the server-state address and the build
// constant; the gateway chooser reads the state when it wakes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <optional>

#include <nlohmann/json.hpp>

#include "host/patch/version/EditionSettings.h"
#include "host/patch/version/FixedDefine.h"
#include "host/patch/version/NetConst.h"
#include "host/patch/version/ServerChooseMgr.h"
#include "host/patch/version/VersionTexts.h"
#include "platform/assets/TextFile.h"
#include "platform/core/SceneObject.h"
#include "tests/version/VersionTestSupport.h"

namespace version_test {
namespace {

namespace texts = version_texts;

// One row of the table below. The optional keeps two inputs apart that both end in state 0: an
// empty string means a file without content and logs "InitGatewayState fail", while nullopt means
// no file and logs "Gatewaystate file not exist.".
struct ClientConfigCase {
    const char* what;
    std::optional<std::string> file;  // none: no file
    int32_t state;
    std::string lastLine;
};

class ClientConfigTest : public VersionTest,
                         public ::testing::WithParamInterface<ClientConfigCase> {};

// Packaged() has to run before InitGatewayState(), because the file is read inside that call. The
// no-file row skips it.
TEST_P(ClientConfigTest, TheFirstLineBecomesTheGatewayState) {
    const ClientConfigCase& c = GetParam();
    if (c.file) {
        Packaged("ClientConfig", *c.file);
    }
    // The state is 63 before the file is read, so the rows that expect 0 prove that a failed parse
    // writes 0 and does not just leave the old value standing.
    EXPECT_EQ(NetConst::GatewayState(), 63);
    NetConst::InitGatewayState();
    EXPECT_EQ(NetConst::GatewayState(), c.state);
    const auto infos = Infos();
    // The path line and the outcome line are both due, even without a file. The assertion ends the
    // test before front() and back() could touch an empty vector.
    ASSERT_GE(infos.size(), 2u);
    EXPECT_EQ(infos.front(), texts::kInitGatewayState + streaming + "/ClientConfig");
    EXPECT_EQ(infos.back(), c.lastLine);
}

// Blanks around the number and one leading sign are accepted, and the rest of the first line must
// be the number. So "7\nx\n" gives 7 because the second line is not looked at, while "\n5" fails
// because the first line is empty. The bounds are those of int32: 2147483648 fails and -2147483648
// passes. That minimum is written as -2147483647 - 1 because the literal 2147483648 does not fit
// an int before the minus is applied.
INSTANTIATE_TEST_SUITE_P(
    Files, ClientConfigTest,
    ::testing::Values(ClientConfigCase{"blanks around", " 52 \n", 52, "InitGatewayState:52"},
                      ClientConfigCase{"plus sign", "+7", 7, "InitGatewayState:7"},
                      ClientConfigCase{"minus sign", "-3", -3, "InitGatewayState:-3"},
                      ClientConfigCase{"further lines", "7\nx\n", 7, "InitGatewayState:7"},
                      ClientConfigCase{"CR-LF and a tab", "\t9\r\n", 9, "InitGatewayState:9"},
                      ClientConfigCase{"no number", "abc", 0, "InitGatewayState fail"},
                      ClientConfigCase{"two signs", "+-3", 0, "InitGatewayState fail"},
                      ClientConfigCase{"sign then blank", "- 3", 0, "InitGatewayState fail"},
                      ClientConfigCase{"empty first line", "\n5", 0, "InitGatewayState fail"},
                      ClientConfigCase{"above int32", "2147483648", 0, "InitGatewayState fail"},
                      ClientConfigCase{"int32 minimum", "-2147483648", -2147483647 - 1,
                                       "InitGatewayState:-2147483648"},
                      ClientConfigCase{"empty file", "", 0, "InitGatewayState fail"},
                      ClientConfigCase{"no file", std::nullopt, 0, "Gatewaystate file not exist."}),
    [](const auto& info) {
        // GoogleTest takes only ASCII letters, digits and underscores in a parameter name, so
        // "CR-LF and a tab" becomes "CR_LF_and_a_tab". Two rows must not end up with the same name
        // after this, since names within a suite have to be unique.
        std::string name = info.param.what;
        for (char& c : name) {
            // The cast keeps the argument in the range that isalnum accepts; a negative char would
            // be undefined behaviour.
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        }
        return name;
    });

TEST_F(VersionTest, TheFirstLineIsLoggedBeforeItIsParsed) {
    Packaged("ClientConfig", " 52 ");
    NetConst::InitGatewayState();
    // Compares the whole log, order included: the path, then the raw line with its blanks still
    // around 52, then the parsed number without them.
    EXPECT_EQ(Infos(),
              (std::vector<std::string>{texts::kInitGatewayState + streaming + "/ClientConfig",
                                        "InitGatewayState: 52 ", "InitGatewayState:52"}));
}

TEST_F(VersionTest, AnUnreadableClientConfigCountsAsEmpty) {
    Packaged("ClientConfig", "52");
    const std::string file = streaming + "/ClientConfig";
    std::filesystem::permissions(file, std::filesystem::perms::none);
    // Permission bits do not stop a privileged user such as root, for whom the file would still
    // read as 52. The test is skipped there because the unreadable state cannot be produced.
    if (::access(file.c_str(), R_OK) == 0) {
        GTEST_SKIP() << "running with rights that read any file";
    }
    NetConst::InitGatewayState();
    // The file holds a valid 52, so 0 together with the fail text shows that the content was not
    // reached and that the case is treated like an empty file, not like a missing one.
    EXPECT_EQ(NetConst::GatewayState(), 0);
    EXPECT_EQ(Infos().back(), texts::kInitGatewayStateFail);
}

TEST_F(VersionTest, InitialValuesComeFromTheEditionSettings) {
    EXPECT_EQ(NetConst::getwayType(), 0);
    EXPECT_TRUE(NetConst::IsOfficial());
    // The accessor returns a reference, so the assignment changes the setting itself. Type 0
    // counts as official and type 1 does not.
    NetConst::getwayType() = 1;
    EXPECT_FALSE(NetConst::IsOfficial());

    EXPECT_EQ(NetConst::GATEWAY_HOST(), "gateway.edition.test");
    EXPECT_EQ(NetConst::GATEWAY_PORT(), 10080);
    // Asserted rather than expected, because the next lines index element 0.
    ASSERT_EQ(NetConst::ProxyList().size(), 1u);
    EXPECT_EQ(NetConst::ProxyList()[0]->host, "192.0.2.10");
    EXPECT_EQ(NetConst::ProxyList()[0]->port, 10080);
    EXPECT_EQ(NetConst::ProxyList()[0]->ToString(), "192.0.2.10:10080");
    EXPECT_EQ(NetConst::PROXY_GATEWAY_HOST(), "gateway.edition.test");
    EXPECT_EQ(NetConst::PROXY_GATEWAY_PORT(), 10080);
    EXPECT_EQ(NetConst::INIT_GATEWAY_HOST(), "gateway.edition.test");
    EXPECT_EQ(NetConst::INIT_GATEWAY_PORT(), 10080);
    EXPECT_EQ(VersionMgr::GAME_HOME_PAGE(), "https://www.edition.test/");

    // The members are the process's: a change stays until the next first use.
    NetConst::GATEWAY_HOST() = "gw.test";
    EXPECT_EQ(NetConst::GATEWAY_HOST(), "gw.test");
    // The initial gateway is a value of its own: it starts equal to GATEWAY_HOST but does not
    // follow the change to "gw.test".
    EXPECT_EQ(NetConst::INIT_GATEWAY_HOST(), "gateway.edition.test");
    // Reset() drops both changes made above, the host and the type, so the next access yields the
    // edition's host and type 0 again.
    NetConst::Reset();
    EXPECT_EQ(NetConst::GATEWAY_HOST(), "gateway.edition.test");
    EXPECT_EQ(NetConst::getwayType(), 0);
}

// The port is written out even when it is 443, the default for https, and the query mark follows
// it directly with no slash between. The second question mark at the end belongs to the expected
// text.
TEST_F(VersionTest, TheServerStateAddressHasAQueryAndNoPath) {
    NetConst::GATEWAY_HOST() = "gw.test";
    NetConst::GATEWAY_PORT() = 10080;
    EXPECT_EQ(NetConst::GetServerStateUrl(), "https://gw.test:10080?cmd=load_server?");
    NetConst::GATEWAY_PORT() = 443;
    EXPECT_EQ(NetConst::GetServerStateUrl(), "https://gw.test:443?cmd=load_server?");
}

// Checks both sides of the boundary: 44 is still below the next state, and 45 itself already
// counts, so the comparison includes the limit.
TEST_F(VersionTest, CheckNextVersionStartsAtTheNextGatewayState) {
    EXPECT_EQ(FixedDefine::NextGatewayState, 45);
    NetConst::GatewayState() = 44;
    EXPECT_FALSE(FixedDefine::CheckNextVersion());
    NetConst::GatewayState() = 45;
    EXPECT_TRUE(FixedDefine::CheckNextVersion());
}

TEST_F(VersionTest, TheGatewayChooserReadsTheGatewayStateWhenItWakes) {
    Packaged("ClientConfig", "52");
    auto object = engine::SceneObject::Create("GameMain");
    // No frame is stepped between adding the component and the checks, so the state must be read
    // during AddComponent itself. The file therefore has to be in place before this line.
    object->AddComponent<ServerChooseMgr>();
    EXPECT_EQ(NetConst::GatewayState(), 52);
    EXPECT_EQ(Infos().back(), "InitGatewayState:52");
}

// The shape that docs/formats.md shows, and the demo package's own asset.
TEST(EditionSettingsFiles, TheDocumentedAndTheDemosSettingsRead) {
    // The JSON is cut out of the page between its opening fence and the next line that starts with
    // a fence. Changing the text of the opening fence in the page makes the first assertion fail.
    const std::string page = engine::ReadFileText(GAMEHOST_SOURCE_DIR "/docs/formats.md");
    const std::string open = "```json settings=edition\n";
    const size_t start = page.find(open);
    ASSERT_NE(start, std::string::npos);
    const size_t end = page.find("\n```", start + open.size());
    const auto documented = EditionSettings::FromJson(
        nlohmann::json::parse(page.substr(start + open.size(), end - start - open.size())));
    EXPECT_EQ(documented.gatewayHost, "login.gateway.invalid");
    EXPECT_EQ(documented.proxyGatewayAddress, "192.0.2.1");
    EXPECT_EQ(documented.gameHomePage, "https://home.demo.invalid/");
    // The documented settings give an empty storage region, and reading them does not fail, so an
    // empty region is a valid value, unlike an empty gateway host.
    EXPECT_EQ(documented.storageRegion, "");
    EXPECT_EQ(documented.conversionHost, "https://conversion.demo.invalid");

    const auto demo = EditionSettings::FromJson(nlohmann::json::parse(
        engine::ReadFileText(GAMEHOST_SOURCE_DIR "/demo/resources/Settings/Edition.asset")));
    EXPECT_EQ(demo.gatewayHost, documented.gatewayHost);
}

// One broken asset and the words its error must contain. The text is matched as a part, so the
// rest of the message can change freely.
struct EditionCase {
    const char* what;
    std::optional<std::string> json;  // none: no asset
    std::string message;              // a part of the failure's text
};

class EditionSettingsTest : public VersionTest,
                            public ::testing::WithParamInterface<EditionCase> {};

TEST_P(EditionSettingsTest, AMissingOrMalformedAssetIsAFailureThatNamesIt) {
    const EditionCase& c = GetParam();
    // Removing first makes the nullopt row a real missing asset; the other rows then write their
    // own text in its place.
    std::filesystem::remove(temp.path() + "/pkg/resources/Settings/Edition.asset");
    if (c.json) {
        WriteEdition(*c.json);
    }
    Fresh();
    // The second round would find no exception if the first failure had left half-read or default
    // values behind as if they were loaded.
    for (int attempt = 0; attempt < 2; ++attempt) {  // a failed first use is tried again
        try {
            (void)NetConst::GATEWAY_HOST();
            // Reached only when the access did not throw. An exception of another type is not
            // caught here and fails the test through GoogleTest.
            ADD_FAILURE() << "no failure for " << c.what;
        } catch (const EditionSettingsError& error) {
            const std::string text = error.what();
            EXPECT_NE(text.find("Settings/Edition.asset"), std::string::npos) << text;
            EXPECT_NE(text.find(c.message), std::string::npos) << text;
        }
        // The home page belongs to another class but comes from the same asset, so it must fail
        // with the same error type instead of giving an empty address.
        EXPECT_THROW(VersionMgr::GAME_HOME_PAGE(), EditionSettingsError);
    }
    // A good asset must work after two failures without a NetConst::Reset() in between. The cache
    // is cleared after the write, so that the next load takes the new text.
    WriteEdition(kEditionJson);
    engine::Resources::ClearCache();
    EXPECT_EQ(NetConst::GATEWAY_HOST(), "gateway.edition.test");
}

// Except for the first three rows and the missing field, each row spoils one field or adds one to
// an otherwise complete object, so the expected words point at a single cause. "::1" is a valid
// address but not an IPv4 one, and "a.test/x?" is refused because a host may not carry a path.
INSTANTIATE_TEST_SUITE_P(
    Assets, EditionSettingsTest,
    ::testing::Values(
        EditionCase{"no asset", std::nullopt, "missing"},
        EditionCase{"no JSON", "{gatewayHost", "not a JSON document"},
        EditionCase{"an array", "[]", "not a JSON object"},
        EditionCase{"no home page",
                    R"({"gatewayHost": "a.test", "proxyGatewayAddress": "192.0.2.1"})",
                    "no field \"gameHomePage\""},
        EditionCase{"an extra field",
                    R"({"gatewayHost": "a.test", "proxyGatewayAddress": "192.0.2.1",
                        "gameHomePage": "https://a.test/", "port": 1})",
                    "unknown field \"port\""},
        EditionCase{"a host with a path",
                    R"({"gatewayHost": "a.test/x?", "proxyGatewayAddress": "192.0.2.1",
                        "gameHomePage": "https://a.test/"})",
                    "\"gatewayHost\""},
        EditionCase{"an empty host",
                    R"({"gatewayHost": "", "proxyGatewayAddress": "192.0.2.1",
                        "gameHomePage": "https://a.test/"})",
                    "\"gatewayHost\""},
        EditionCase{"a proxy name",
                    R"({"gatewayHost": "a.test", "proxyGatewayAddress": "proxy.test",
                        "gameHomePage": "https://a.test/"})",
                    "IPv4"},
        EditionCase{"an IPv6 proxy",
                    R"({"gatewayHost": "a.test", "proxyGatewayAddress": "::1",
                        "gameHomePage": "https://a.test/"})",
                    "IPv4"},
        EditionCase{"a home page that is no web address",
                    R"({"gatewayHost": "a.test", "proxyGatewayAddress": "192.0.2.1",
                        "gameHomePage": "file:///etc/passwd"})",
                    "\"gameHomePage\""},
        EditionCase{"a storage region with a slash",
                    R"({"gatewayHost": "a.test", "proxyGatewayAddress": "192.0.2.1",
                        "gameHomePage": "https://a.test/", "storageRegion": "us/east"})",
                    "\"storageRegion\""},
        EditionCase{"a user agent with a line break",
                    R"({"gatewayHost": "a.test", "proxyGatewayAddress": "192.0.2.1",
                        "gameHomePage": "https://a.test/", "formPostUserAgent": "a\r\nX: y"})",
                    "\"formPostUserAgent\""},
        EditionCase{"a conversion host that is no web address",
                    R"({"gatewayHost": "a.test", "proxyGatewayAddress": "192.0.2.1",
                        "gameHomePage": "https://a.test/", "conversionHost": "ftp://a.test"})",
                    "\"conversionHost\""}),
    [](const auto& info) {
        // The same name rule as for the ClientConfig rows: "no JSON" becomes "no_JSON".
        std::string name = info.param.what;
        for (char& c : name) {
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        }
        return name;
    });

}  // namespace
}  // namespace version_test
