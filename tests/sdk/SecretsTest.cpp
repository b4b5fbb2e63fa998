// Tokens, account ids, bound ids, order signatures and the sandbox key never reach a log, with
// every debug switch on.
#include <gmock/gmock.h>

#include <nlohmann/json.hpp>

#include "host/patch/version/EditionSettings.h"
#include "tests/sdk/SdkFixture.h"

namespace {

using namespace sdk_test;

// Plants distinctive marker values in the account flows and then searches the captured log lines
// for them. Messages delivered to the entry object and direct manager calls carry the markers
// through login, payment, binding and logout, first for one manager and then for the other. The
// closing match on a script call shows that the real values did travel through, so their absence
// from the log is not due to nothing having happened. The second test applies the same idea to
// settings errors, which must name the member without quoting the key.
TEST_F(SdkTest, AccountFlowsLogNoSecret) {
    // The search below knows just these texts, so a new secret in one of the payloads also needs
    // its marker here.
    const std::vector<std::string> markers = {"TOKEN-7f3a",  "UID-93c1",  "FBID-55aa",
                                              "PHONE-1212",  "SIGN-d00d", kSandboxKey,
                                              "SESSION-4b4b"};
    Lua("function InLoginScene() return true end");
    // Puts a second receiver on the entry object, which is where Deliver sends its messages.
    entry->AddComponent<VorrentaCallBackListerner>();
    DramselSdkMgr& maker = DramselSdkMgr::inst();

    // The maker's SDK: login, pay, bind, unbind.
    Deliver("Inited", "");
    maker.Login(0);
    Deliver("LoginSuccess",
            R"({"uid":"UID-93c1","token":"TOKEN-7f3a","sessionId":"SESSION-4b4b"})");
    Deliver("LoginSuccess",
            R"({"uid":"UID-93c1","token":"TOKEN-7f3a","sessionId":"SESSION-4b4b"})");
    // This record lacks the sessionId and the next text is not JSON at all. Both still hold the
    // token, so an error message that quoted its input would be found.
    Deliver("LoginSuccess", R"({"uid":"UID-93c1","token":"TOKEN-7f3a"})");  // dropped
    Deliver("LoginSuccess", R"(not json "TOKEN-7f3a")");                    // dropped
    // Takes the flow through a refused login and a fresh start before the payment.
    maker.OnLoginGatewayFailed();
    maker.Login(0);
    maker.Pay("p", "n", "d", "1", "1", "1", "1", "s", "n", "c", "UID-93c1", "r", "1", "u", "0",
              "ORD-1", "e", "SIGN-d00d");
    // Supplies the bound ids ahead of the unbind calls, so those run with markers in the account's
    // state.
    Deliver("GetUserInfoSuccess",
            R"({"googleId":"","facebookId":"FBID-55aa","applestoreId":"","phoneId":"PHONE-1212"})");
    Deliver("BindSuccess", R"({"platform":"facebook","id":"FBID-55aa"})");
    maker.UnBindFaceBook();
    maker.UnBindPhone();
    maker.UnBindGameCenter();
    Deliver("UnBindSuccess", "{}");
    // Here the argument itself holds the token, so logging the argument's text would give it away.
    maker.callSdkApi("Event", std::string(R"({"token":"TOKEN-7f3a"})"));
    Deliver("LogoutSuccess", "");

    // The mainland publisher's SDK.
    VorrentaSdkMgr& publisher = VorrentaSdkMgr::inst();
    // This payload spells the key "sessionid", unlike the "sessionId" of the earlier ones.
    Deliver("LoginSuccess",
            R"({"uid":"UID-93c1","token":"TOKEN-7f3a","sessionid":"SESSION-4b4b"})");
    publisher.TryLogin();
    publisher.Pay("gem", 1, "Gems", 1, "T-1", "s", "", "p", "u", "SIGN-d00d");
    // Hands over the sandbox key itself as an argument, which covers the last of the markers.
    publisher.callSdkApi("x", publisher.sandboxKey);
    HeskUSSdkMgr::inst().callSdkApi("Missing", std::string("TOKEN-7f3a"));

    // With nothing captured, the loop below would pass without checking a single line.
    ASSERT_FALSE(lines.empty());
    for (const auto& line : lines) {
        for (const std::string& marker : markers) {
            EXPECT_EQ(line.text.find(marker), std::string::npos)
                << line.log << " " << line.level << ": " << line.text;
        }
    }
    // The scripts got what they need.
    EXPECT_THAT(
        TakeScriptCalls(),
        testing::Contains(R"(SDKLogined("dramseltw", "UID-93c1", "TOKEN-7f3a", "SESSION-4b4b"))"));
}

}  // namespace

namespace {

// The publisher's settings in the edition asset: a malformed sandbox key is refused without
// quoting it.
TEST(PublisherSettings, MalformedValuesAreRefusedNamingTheMember) {
    // Each case pairs one wrong member with the message part it must cause. The two keys differ
    // from the accepted ABCD12E34567890 in one place each: an X for the final 0, and a 1 for the
    // D. 2147483648 is one more than a signed 32-bit integer can hold. The host is refused for
    // plain http and also for a path after the name.
    const std::pair<const char*, const char*> cases[] = {
        {R"("sdkSandboxKey": "ABCD12E3456789X")", "\"sdkSandboxKey\" must be"},
        {R"("sdkSandboxKey": "ABC112E34567890")", "\"sdkSandboxKey\" must be"},
        {R"("sdkKeyOffset": 1.5)", "\"sdkKeyOffset\" must be a 32-bit integer"},
        {R"("sdkKeyOffset": 2147483648)", "\"sdkKeyOffset\" must be a 32-bit integer"},
        {R"("publisherWebHost": "http://p.test")", "\"publisherWebHost\" must be https://"},
        {R"("publisherWebHost": "https://p.test/x")", "\"publisherWebHost\" must be https://"},
    };
    for (const auto& [member, message] : cases) {
        // The other members are the same as in the accepted settings below, so a refusal can come
        // only from the member under test.
        const std::string json = std::string(R"({"gatewayHost": "g.test",
            "proxyGatewayAddress": "192.0.2.1", "gameHomePage": "https://h.test/", )") +
                                 member + "}";
        try {
            EditionSettings::FromJson(nlohmann::json::parse(json));
            // Reached only if the value was accepted, as FromJson has to throw before this.
            ADD_FAILURE() << member;
        } catch (const EditionSettingsError& error) {
            EXPECT_THAT(error.what(), testing::HasSubstr(message)) << member;
            EXPECT_THAT(error.what(), testing::Not(testing::HasSubstr("ABCD12E3456789X")));
        }
    }
    // The counterpart that must pass: a well-formed key, a negative offset and an https host
    // without a path.
    const auto settings = EditionSettings::FromJson(nlohmann::json::parse(
        R"({"gatewayHost": "g.test", "proxyGatewayAddress": "192.0.2.1",
            "gameHomePage": "https://h.test/", "sdkSandboxKey": "ABCD12E34567890",
            "sdkKeyOffset": -7, "publisherWebHost": "https://p.test"})"));
    EXPECT_EQ(settings.sdkKeyOffset, -7);
    EXPECT_EQ(settings.publisherWebHost, "https://p.test");
}

}  // namespace
