// The publishers' managers on the scripted activity: the mainland publisher's manager and
// receiver, the free-host rewrite of the CDN list, the Japanese and US editions' managers, and
// the multi-window notices.
#include <gmock/gmock.h>

#include "host/patch/groups/Carvosk.h"
#include "host/sdk/AndroidSupportListener.h"
#include "tests/sdk/SdkFixture.h"

namespace {

using namespace sdk_test;
using DramSel::CarvoskRuntime::Carvosk;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// Each test delivers publisher messages or calls the manager directly, then reads the manager's
// state, the script calls and the activity calls that came of it.
class VorrentaTest : public SdkTest {
protected:
    // The publisher's receiver alone: the maker's takes messages of the same names.
    VorrentaTest() {
        // The base constructor has already put this receiver on the object, so it is removed at
        // once, before a test can deliver to it.
        engine::Object::DestroyImmediate(entry->GetComponent<DramselSdkCallback>());
        entry->AddComponent<VorrentaCallBackListerner>();
    }
    // Bound after the base constructor has written the settings and reset the managers, since base
    // parts are built before members. A test that calls Reset should fetch inst() again and leave
    // this reference alone.
    VorrentaSdkMgr& mgr = VorrentaSdkMgr::inst();
};

// ---- LoginFailed ---------------------------------------------------------------------------

struct FailedRow {
    // The payload of the LoginFailed message. It may be empty or hold a code as text or as a
    // number.
    const char* text;
    bool tencent;
    std::vector<std::string> scriptCalls;
    const char* log;  // a line the row logs, or "" for an error (dropped)
};

// All the rows share the end state: whatever the payload, even one that logs an error, the manager
// leaves LOGGING for INITED.
class LoginFailedTest : public VorrentaTest, public testing::WithParamInterface<FailedRow> {};

TEST_P(LoginFailedTest, ShowsTheBoxByCode) {
    const FailedRow& row = GetParam();
    mgr.isTencent = row.tencent;
    // Set by hand so that the return to INITED is a visible change and not the state the manager
    // began in.
    mgr.state = SDKState::LOGGING;
    Deliver("LoginFailed", row.text);
    EXPECT_EQ(mgr.state, SDKState::INITED);
    EXPECT_EQ(TakeScriptCalls(), row.scriptCalls);
    if (*row.log != '\0') {
        EXPECT_THAT(Texts("info"), Contains(row.log));
    } else {
        // The error's wording is left open and just the count is fixed: one unreadable code gives
        // one error line.
        EXPECT_EQ(Texts("error").size(), 1u);
    }
}

// Code -104 with the same message gives two different boxes: the message itself when isTencent is
// set, the code otherwise. Without a msg the first kind is still shown, with empty text. Codes
// 6001 and 6002 count as the player's cancel and show no box, and so does an empty payload. The
// code may come quoted or as a number, but "x" is neither, so it ends in an error and no box.
INSTANTIATE_TEST_SUITE_P(
    Codes, LoginFailedTest,
    testing::Values(FailedRow{"", false, {}, "关闭登陆窗口"},
                    FailedRow{R"({"code":"6001"})", false, {}, "SDK登录失败：玩家取消"},
                    FailedRow{R"({"code":6002})", true, {}, "SDK登录失败：玩家取消"},
                    FailedRow{R"({"code":"-104","msg":"yyb says no"})",
                              true,
                              {R"(ShowMsgBox("yyb says no"))"},
                              "yyb  error msg :yyb says no"},
                    FailedRow{R"({"code":"-104","msg":"yyb says no"})",
                              false,
                              {R"(ShowMsgBox("SDK登陆失败：-104"))"},
                              "SDK登陆失败-104"},
                    FailedRow{R"({"code":"-104"})", true, {R"(ShowMsgBox(""))"}, "True - -104"},
                    FailedRow{R"({"code":"x"})", false, {}, ""}));

// ---- LoginSuccess, LoginOut, AccountInvalid -------------------------------------------------

TEST_F(VorrentaTest, AnotherUidLogsTheOldOneOutFirst) {
    // The fixture's invokeFunction hook runs this function in Lua. With it answering true, a login
    // is handed to the scripts as soon as the message comes.
    Lua("function InLoginScene() return true end");
    Deliver("LoginSuccess", R"({"uid":"u1","token":"t1","sessionid":"s1"})");
    // The same uid again makes no second SDKLogined, so a repeated message is harmless to the
    // scripts.
    Deliver("LoginSuccess", R"({"uid":"u1","token":"t1","sessionid":"s1"})");
    // A new uid makes the scripts see a logout before the new login, so they never hold two
    // accounts. The three messages thus give three calls: u1 in, out with 99, u2 in.
    Deliver("LoginSuccess", R"({"uid":"u2","token":"t2","sessionid":"s2"})");
    EXPECT_EQ(TakeScriptCalls(),
              (std::vector<std::string>{R"(SDKLogined("", "u1", "t1", "s1"))", "SDKLogouted(99)",
                                        R"(SDKLogined("", "u2", "t2", "s2"))"}));
    EXPECT_TRUE(mgr.isLoginGetWay);
    EXPECT_EQ(mgr.state, SDKState::SDKLOGINED);
}

TEST_F(VorrentaTest, ALoginWithoutSessionIsNeverHandedOver) {
    Lua("function InLoginScene() return true end");
    Deliver("LoginSuccess", R"({"uid":"u1","token":"t1"})");
    // A member absent from the message stays unset and does not turn into empty text. That is what
    // tells this login from a complete one.
    EXPECT_FALSE(mgr.loginData.sessionId.has_value());
    // TryLogin and Login(0) are both tried, with the login scene open, so the absent session is
    // the one thing that holds the login back.
    mgr.TryLogin();
    mgr.Login(0);
    EXPECT_THAT(TakeScriptCalls(), IsEmpty());
    EXPECT_FALSE(mgr.isLoginGetWay);
}

TEST_F(VorrentaTest, LoginStatesOfThePublisher) {
    mgr.state = SDKState::INITED;
    // From INITED, with no login kept, Login just moves the state to LOGGING and waits for the
    // publisher's message.
    mgr.Login(0);
    EXPECT_EQ(mgr.state, SDKState::LOGGING);
    EXPECT_THAT(TakeActivityCalls(), IsEmpty());  // no SDK login is requested
    // No InLoginScene is defined in this test, so the hook answers nil and the login waits in
    // loginData.
    Deliver("LoginSuccess", R"({"uid":"u1","token":"t1","sessionid":"s1"})");  // kept
    // The same call as above now finds a kept login and hands it over, without a request to the
    // activity.
    mgr.Login(0);
    EXPECT_EQ(TakeScriptCalls(), std::vector<std::string>{R"(SDKLogined("", "u1", "t1", "s1"))"});
}

TEST_F(VorrentaTest, LoginOutAfterLocalLogoutCallsNoLogoutFunction) {
    // With isPlatform set, LocalLogout sends "logout" to the activity and the uid ends up empty.
    // Without it the activity is not called and u1 stays. In both passes the LoginOut that follows
    // is taken as the echo of a local exit and is not passed to the scripts.
    for (bool platform : {true, false}) {
        SCOPED_TRACE(platform ? "isPlatform" : "not isPlatform");
        mgr.loginData.SetData("", "u1", "t1", "s1");
        mgr.isPlatform = platform;
        mgr.LocalLogout();
        mgr.isLocalExit = true;  // as LocalLogout sets it when isPlatform
        Deliver("LoginOut", "");
        EXPECT_THAT(TakeScriptCalls(), IsEmpty());
        EXPECT_EQ(mgr.loginData.uid, platform ? "" : "u1");
        // The flag is used up by the LoginOut in the isPlatform pass, but it stays set in the
        // other one.
        EXPECT_EQ(mgr.isLocalExit, !platform);
        // Taking the calls also empties the record, so each pass sees just its own.
        EXPECT_EQ(TakeActivityCalls(),
                  platform ? std::vector<std::string>{"logout"} : std::vector<std::string>{});
    }
    // The second pass left the flag set. Cleared, the same message counts as a logout from the
    // publisher's side and reaches the scripts with 99.
    mgr.isLocalExit = false;
    Deliver("LoginOut", "");
    EXPECT_EQ(TakeScriptCalls(), std::vector<std::string>{"SDKLogouted(99)"});
}

TEST_F(VorrentaTest, AccountInvalidLogsOutAndClears) {
    mgr.loginData.SetData("", "u1", "t1", "s1");
    // Set beforehand, together with a full login record, so that the checks below prove both are
    // cleared and were not merely empty from the start.
    mgr.isLoginGetWay = true;
    Deliver("AccountInvalid", "");
    EXPECT_EQ(TakeScriptCalls(), std::vector<std::string>{"SDKLogouted(99)"});
    EXPECT_EQ(mgr.state, SDKState::LOGOUT);
    EXPECT_FALSE(mgr.IsLoginPresent());
    EXPECT_FALSE(mgr.isLoginGetWay);
}

// ---- Requests --------------------------------------------------------------------------------

TEST_F(VorrentaTest, RequestsSendTheirMembersInOrder) {
    // The answers are compared as whole texts, so a changed member order, or a number that becomes
    // quoted, fails the test. The arguments of EnterServer and ChooseServer travel as cp_id and
    // cp_name, while sId and sName keep the manager's own "0" and "". The extInfo argument "x"
    // leaves as "0x", and targetUrl is the publisherWebHost setting followed by "/kvrs/".
    mgr.EnterServer("c1", "Srv", 42, "Hero", "2026", 7, "v3", 500);
    mgr.Pay("gem", 600, "Gems", 2, "T-1", "subj", "x", "Hero", "https://n.test/", "SIG");
    mgr.ShareWithImage("Title", "Body", "/sdcard/a.png");
    mgr.DeleteAccount();
    mgr.LevelUp();
    mgr.LevelUp(9);
    mgr.ChooseServer("c1", "Srv");
    mgr.GetFreeUrl("https://cdn.test/");
    // TakeActivityCalls puts a space before each argument. "Delete " with its trailing space
    // therefore means one empty text argument, while "levelUp" without one means that no argument
    // was passed.
    EXPECT_EQ(TakeActivityCalls(),
              (std::vector<std::string>{
                  R"(enterServer {"sId":"0","sName":"","cp_id":"c1","cp_name":"Srv","id":42,)"
                  R"("name":"Hero","time":"2026","level":7,"viplv":"v3","balance":500})",
                  R"(pay {"idStr":"gem","fee":600,"productName":"Gems","count":2,"tradeNo":"T-1",)"
                  R"("subject":"subj","extInfo":"0x","playerName":"Hero",)"
                  R"("notify_url":"https://n.test/","order_sign":"SIG"})",
                  R"(Share {"from":"share.game.app.quintara","shareBizId":"0","shareBizType":"0",)"
                  R"("title":"Title","content":"Body","targetUrl":"https://publisher.test/kvrs/",)"
                  R"("imagePath":"/sdcard/a.png"})",
                  "Delete ", "levelUp", R"(levelUp {"level":9})",
                  R"(chooseServer {"sId":"0","sName":"","cp_id":"c1","cp_name":"Srv"})",
                  R"(GetFreeHost {"host":"https://cdn.test/"})"}));
    // Pay keeps the trade number, because the answer to a payment arrives later as a separate
    // message.
    EXPECT_EQ(mgr.payId, "T-1");
    EXPECT_THAT(Texts("info"), Contains("++ serverId :0"));
}

TEST_F(VorrentaTest, PaymentAnswersEmptyThePendingTrade) {
    // No payment has been started, so there is no trade to report and the scripts hear nothing.
    Deliver("PayFailed", R"({"code":"3","msg":"m"})");
    EXPECT_THAT(TakeScriptCalls(), IsEmpty());
    mgr.Pay("gem", 1, "Gems", 1, "T-2", "s", "", "p", "u", "sig");
    // The code arrives as the text "3" and is handed on as the number 3, beside the trade number
    // that Pay kept.
    Deliver("PayFailed", R"({"code":"3","msg":"m"})");
    Deliver("PaySuccess", R"({"out_trade_no":"T-2"})");
    EXPECT_EQ(TakeScriptCalls(),
              (std::vector<std::string>{R"(PayFailed("T-2", 3))", R"(PaySuccess("T-2", nil))"}));
    EXPECT_EQ(mgr.payId, "");
}

TEST_F(VorrentaTest, FailedCallsAreLoggedAndTheCallerGoesOn) {
    // An empty script takes away the methods that QuietScript listed, so the next call on the
    // activity throws NoSuchMethodError.
    activity->SetScript({});
    EXPECT_NO_THROW(mgr.Init());
    EXPECT_THAT(Texts("error"), Contains(HasSubstr("java.lang.NoSuchMethodError")));
    // This line is logged even though the call failed, so it shows that the call was tried and not
    // that it worked.
    EXPECT_THAT(Texts("info"), Contains(" +++ call sdk func InitGameSdkProxy >> "));
}

TEST_F(VorrentaTest, KeyQueryAddsTheEditionsOffsetAndLetsFailuresThrough) {
    // The activity gets 17 unchanged and answers 5. The offset from the settings is added to the
    // answer, not to the argument.
    Answer("Getkey", {{}, 5, std::nullopt});
    EXPECT_EQ(VorrentaSdkMgr::GetKey(17), 5 + kKeyOffset);
    EXPECT_EQ(TakeActivityCalls(), std::vector<std::string>{"Getkey 17"});
    // Init can log a failure and go on, but GetKey has a value to return, so its caller must
    // expect the exception.
    Answer("Getkey", {{}, std::nullopt, android::accountsdk::ScriptedThrow{}});
    EXPECT_THROW(VorrentaSdkMgr::GetKey(1), android::JavaException);
}

TEST_F(VorrentaTest, ChannelWriteOnlySetsTencent) {
    // Writing the channel does not store it: after 25 and 48 the getter still answers "0". The
    // write of 48 has one visible effect, isTencent, and 25 has none here.
    mgr.set_channelUID("25");
    EXPECT_FALSE(mgr.isTencent);
    mgr.set_channelUID("48");
    EXPECT_TRUE(mgr.isTencent);
    EXPECT_EQ(mgr.get_channelUID(), "0");
    EXPECT_FALSE(mgr.isHuawei());
}

TEST_F(VorrentaTest, OpenUrlAndTheTapTapAnswer) {
    mgr.OpenURL("https://a.test/");
    // From here on the given address is not opened. Of the second OpenURL and the two answers just
    // one opens a page, and it is the gameHomePage setting, not b.test.
    mgr.isTapTap = true;
    mgr.OpenURL("https://b.test/");
    Deliver("OnTAPTAP", R"({"code":"1"})");
    Deliver("OnTAPTAP", R"({"code":"0"})");
    EXPECT_EQ(engine::UrlOpener::Opened(),
              (std::vector<std::string>{"https://a.test/", "https://www.edition.test/"}));
}

TEST_F(VorrentaTest, DeleteAccountAnswerReadsEnabled) {
    // Both the JSON value true and the text "True" count as enabled. The five messages give four
    // script calls, so one of the last three reaches no script.
    Deliver("OnDeleteAccount", R"({"enabled":true})");
    Deliver("OnDeleteAccount", R"({"enabled":"True"})");
    Deliver("OnDeleteAccount", R"({"enabled":null})");
    Deliver("OnDeleteAccount", R"({"enabled":false})");
    Deliver("OnDeleteAccount", R"({})");
    EXPECT_EQ(TakeScriptCalls(),
              (std::vector<std::string>{"OnDeleteAccountSuccess()", "OnDeleteAccountSuccess()",
                                        "OnDeleteAccountFailed()", "OnDeleteAccountFailed()"}));
}

TEST_F(VorrentaTest, EveryListedMessageHasAReceiver) {
    // The receiver is called directly because its result is needed: false means that it has no
    // method of that name. A new message needs both its name in this list and a higher count
    // below.
    auto* receiver = entry->GetComponent<VorrentaCallBackListerner>();
    int handled = 0;
    for (const char* method : {"InitSuccess",
                               "InitFailed",
                               "OnTAPTAP",
                               "LoginSuccess",
                               "LoginFailed",
                               "LoginOut",
                               "AccountInvalid",
                               "PaySuccess",
                               "PayFailed",
                               "OnFetchFreeHostSuccess",
                               "OnFetchFreeHostFailed",
                               "OnFetchFreeHostErro",
                               "OnShowLicenceFailed",
                               "OnShowPrivateFailed",
                               "CloseAgreementView",
                               "OnShareSuccess",
                               "OnShareFailed",
                               "OnDeleteAccount",
                               "DeleteAccountSuccess",
                               "DeleteAccountFailed",
                               "DeleteAccountDisable",
                               "OnService",
                               "SetChannelId",
                               "OnShowLicenceSucces",
                               "OnShowPrivateSuccess",
                               "OnBuglyInited",
                               "OnOpenWeb"}) {
        // The payload is an object without members, so a handler must also get through a message
        // that lacks all it would read.
        handled += receiver->ReceiveTextMessage(method, "{}") ? 1 : 0;
    }
    EXPECT_EQ(handled, 27);  // and "GameExit", which ends the frame loop
    EXPECT_FALSE(receiver->ReceiveTextMessage("onResume", ""));
}

TEST_F(VorrentaTest, MissingSettingsFailNamingThem) {
    // Leaves out publisherWebHost, sdkKeyOffset and sdkSandboxKey, which the fixture's own
    // settings contain.
    temp.Write("pkg/resources/Settings/Edition.asset",
               R"({"gatewayHost": "g.test", "proxyGatewayAddress": "192.0.2.10",
                   "gameHomePage": "https://www.edition.test/"})");
    // The cached asset and the manager built from it must both go, or the old settings would still
    // be in use and nothing would fail.
    engine::Resources::ClearCache();
    VorrentaSdkMgr::Reset();
    try {
        VorrentaSdkMgr::inst();
        ADD_FAILURE() << "no failure";
    } catch (const std::exception& error) {
        EXPECT_THAT(error.what(), HasSubstr("\"sdkSandboxKey\""));
    }
    // QuietScript answers Getkey with 5, so this throw comes from the settings and not from the
    // activity.
    EXPECT_THROW(VorrentaSdkMgr::GetKey(1), std::exception);
}

// ---- Free hosts ------------------------------------------------------------------------------

class FreeHostTest : public VorrentaTest {
protected:
    // The group assets must be written, and the cache and paths renewed, before the Carvosk
    // component is added. The list must be set before ConvertFreeUrl, which takes the hosts from
    // it. Each test thus starts with a and b requested and with no answer delivered.
    FreeHostTest() {
        temp.Write("pkg/resources/Groups/CV.asset", R"({"groupName": "CV"})");
        temp.Write("pkg/resources/CKCaches/SaveData.asset",
                   R"({"packDataPathArr": ["Assets/Resources/Groups/CV.asset"]})");
        engine::Resources::ClearCache();
        ResetPaths();
        carvoskObject = engine::SceneObject::Create("Carvosk");
        carvosk = carvoskObject->AddComponent<Carvosk>();
        carvosk->SetCdnUrlList({"https://a.test/", "https://b.test/"});
        FreeConnectMgr::inst().ConvertFreeUrl();
        // Drops what the setup logged, so that Texts shows just the lines a test causes.
        ClearLogs();
    }
    // Held for the whole test, because the plain pointer below refers to a component of this
    // object.
    std::shared_ptr<engine::SceneObject> carvoskObject;
    Carvosk* carvosk = nullptr;
};

TEST_F(FreeHostTest, AnswersRewriteTheCdnListFirstAnswerWins) {
    FreeConnectMgr& table = FreeConnectMgr::inst();
    EXPECT_TRUE(table.IsFinishAll());
    EXPECT_EQ(table.total, 2);
    // The answer replaces a by x in its own place and leaves b alone, so the order of the list is
    // kept.
    Deliver("OnFetchFreeHostSuccess", R"({"host":"https://a.test/","freeHost":"https://x.test/"})");
    EXPECT_EQ(carvosk->GetCdnUrlList(),
              (std::vector<std::string>{"https://x.test/", "https://b.test/"}));
    EXPECT_THAT(Texts("info"), Contains("fetch free url done...................."));
    // The first answer for a host stands: the table still maps a to x, not to y.
    Deliver("OnFetchFreeHostSuccess", R"({"host":"https://a.test/","freeHost":"https://y.test/"})");
    EXPECT_EQ(table.urls.at("https://a.test/"), "https://x.test/");
    // Already above the total of 2 while one host has been rewritten, so count must not be read as
    // the number of rewritten hosts.
    EXPECT_EQ(table.count, 4);
    // The list now holds x, which no answer names: an answer for another host changes nothing.
    Deliver("OnFetchFreeHostSuccess", R"({"host":"https://c.test/","freeHost":"https://z.test/"})");
    // A failed host keeps its own address in the list. The code 9 and the message "no" end up in
    // the log line checked below.
    Deliver("OnFetchFreeHostFailed",
            R"({"host":"https://b.test/","ErrorCode":"9","ErrorMessage":"no"})");
    EXPECT_EQ(carvosk->GetCdnUrlList(),
              (std::vector<std::string>{"https://x.test/", "https://b.test/"}));
    EXPECT_THAT(Texts("info"), Contains("switch url erro // 9 -- no"));
}

TEST_F(FreeHostTest, EmptyListIsFinishedAtOnce) {
    // The constructor has already converted two hosts, so a total of 0 shows that each conversion
    // starts its count afresh.
    carvosk->SetCdnUrlList({});
    FreeConnectMgr::inst().ConvertFreeUrl();
    EXPECT_EQ(FreeConnectMgr::inst().total, 0);
    EXPECT_TRUE(FreeConnectMgr::inst().IsFinishAll());
}

// ---- Japanese and US editions ----------------------------------------------------------------

TEST_F(SdkTest, EditionManagersCallAndLogAfterTheCall) {
    HeskUSSdkMgr& us = HeskUSSdkMgr::inst();
    // Adds a method M that takes the call and answers nothing, since QuietScript has none of that
    // name.
    Answer("M", {});
    // An absent argument calls the method with no arguments at all, and a text is passed as it
    // stands. Hence "M" without a trailing space.
    us.callSdkApi("M", std::nullopt);
    us.callSdkApi("M", std::string("{\"id\":\"ACC-7\"}"));
    EXPECT_EQ(TakeActivityCalls(), (std::vector<std::string>{"M", "M {\"id\":\"ACC-7\"}"}));
    ClearLogs();
    // No such method is scripted. The exact two lines, error first, show that the info line is
    // written after the call and that the failure does not reach the caller.
    HeskJPSdkMgr::inst().callSdkApi("Missing", std::nullopt);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].level, "error");
    EXPECT_THAT(lines[0].text, HasSubstr("java.lang.NoSuchMethodError"));
    EXPECT_EQ(lines[1].text, " +++ call sdk func Missing >> ");
    us.GoLoginScene();
    EXPECT_TRUE(us.isPlatform);
    EXPECT_EQ(TakeScriptCalls(), std::vector<std::string>{"GoLoginScene()"});
    EXPECT_EQ(us.loginType(), LoginType::PLATFORM_INNER);
    HeskUserEvent event("t");
    event.AddParam("k", "v");
    // Adding a key twice is an error and does not overwrite the first value.
    EXPECT_THROW(event.AddParam("k", "v"), std::invalid_argument);
}

// ---- Multi-window notices ----------------------------------------------------------------------

TEST_F(SdkTest, MultiWindowNoticesSetTheFlagAndReachTheScripts) {
    // Sits beside the maker's receiver on the same object, which is where Deliver sends its
    // messages.
    auto* listener = entry->AddComponent<AndroidSupportListener>();
    Deliver("EnterMultiWindow", "a");
    // A pause is handled as entering multi-window: the scripts get EnterMultiWindow("b"), not a
    // call named after the message.
    Deliver("OnPause", "b");
    EXPECT_TRUE(listener->inMutilWindow);
    Deliver("ExitMultiWindow", "c");
    EXPECT_FALSE(listener->inMutilWindow);
    // The fixture's hook now drops script calls. The flag must still follow the notice, which is
    // why "d" sets it but is absent from the calls.
    loaded = false;
    Deliver("onResume", "");
    Deliver("EnterMultiWindow", "d");
    EXPECT_TRUE(listener->inMutilWindow);
    EXPECT_EQ(TakeScriptCalls(),
              (std::vector<std::string>{R"(EnterMultiWindow("a"))", R"(EnterMultiWindow("b"))",
                                        R"(ExitMultiWindow("c"))"}));
    EXPECT_THAT(Texts("info"), Contains("EnterMultiWindow......................"));
    // Names are matched by case: onResume found a receiver above, but the listener has no
    // OnResume.
    EXPECT_FALSE(listener->ReceiveTextMessage("OnResume", ""));
}

}  // namespace
