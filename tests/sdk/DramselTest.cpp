// The maker's account SDK bridge on the scripted activity: the login state machine, the
// requests' activity calls, the receiver's messages and the deep links.
#include <gmock/gmock.h>

#include "host/patch/version/NetConst.h"
#include "tests/sdk/SdkFixture.h"

namespace {

using namespace sdk_test;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

class DramselTest : public SdkTest {
protected:
    // Bound when the fixture is built, to the manager that exists at that time.
    DramselSdkMgr& mgr = DramselSdkMgr::inst();

    // Leaves a complete login record that has not been handed to the scripts yet. Its four values
    // are the arguments of the SDKLogined call in kHandOver, in the same order.
    void StoreLogin() {
        mgr.loginData.SetData("dramseltw", "u1", "t1", "s1");
        mgr.enterGetWay = false;
    }
};

// ---- Login in every state --------------------------------------------------------------

struct LoginRow {
    // One row is one starting state with all that a single Login call may do: call the activity,
    // call the scripts, move to a new state and write a log line.
    SDKState before;
    std::vector<std::string> activityCalls;
    std::vector<std::string> scriptCalls;
    SDKState after;
    const char* log;
};

class LoginStateTest : public DramselTest, public testing::WithParamInterface<LoginRow> {};

// The record is stored for every row, so the state alone decides what happens. That shows UNINIT,
// LOGGING and LOGINED ignoring a record that is there.
TEST_P(LoginStateTest, ActsByState) {
    const LoginRow& row = GetParam();
    StoreLogin();
    mgr.state = row.before;
    mgr.Login(0);
    EXPECT_EQ(TakeActivityCalls(), row.activityCalls);
    EXPECT_EQ(TakeScriptCalls(), row.scriptCalls);
    EXPECT_EQ(mgr.state, row.after);
    EXPECT_THAT(Texts("info"), Contains(row.log));
}

const std::vector<std::string> kHandOver = {R"(SDKLogined("dramseltw", "u1", "t1", "s1"))"};

// INITED and LOGOUT open the SDK's login and move to LOGGING. SDKLOGINED and GATEWAYFIALED already
// have an SDK login, so they pass the stored record to the scripts without asking the activity
// again. The other states just log why nothing happens.
INSTANTIATE_TEST_SUITE_P(
    States, LoginStateTest,
    testing::Values(
        LoginRow{SDKState::UNINIT, {}, {}, SDKState::UNINIT, "尚未初始化sdk....."},
        LoginRow{
            SDKState::INITED, {"Login"}, {"StartSdkLogin()"}, SDKState::LOGGING, "开始登陆....."},
        LoginRow{
            SDKState::LOGOUT, {"Login"}, {"StartSdkLogin()"}, SDKState::LOGGING, "开始登陆....."},
        LoginRow{SDKState::LOGGING, {}, {}, SDKState::LOGGING, "正在登陆中....."},
        LoginRow{SDKState::SDKLOGINED,
                 {},
                 kHandOver,
                 SDKState::SDKLOGINED,
                 "Sdk 登陆成功 网关登陆中............."},
        LoginRow{SDKState::GATEWAYFIALED,
                 {},
                 kHandOver,
                 SDKState::SDKLOGINED,
                 "网关登陆失败 尝试重新登陆网关......"},
        LoginRow{SDKState::LOGINED, {}, {}, SDKState::LOGINED, "已经登陆sdk & 网关....."}));

// Covers the two conditions for a hand-over in SDKLOGINED one at a time: first the record is
// missing, then it is there but enterGetWay says it has already gone out.
TEST_F(DramselTest, LoginWhileHandedOverOrWithoutRecordHandsNothing) {
    mgr.state = SDKState::SDKLOGINED;
    mgr.Login(0);  // no record
    StoreLogin();
    mgr.enterGetWay = true;
    mgr.Login(0);
    EXPECT_THAT(TakeScriptCalls(), IsEmpty());
}

// A failed gateway must not cost the player the SDK login. The record outlives the failure, so the
// next Login sends the same script call a second time and no new activity login is needed.
TEST_F(DramselTest, GatewayFailureThenLoginHandsTheRecordOverAgain) {
    StoreLogin();
    mgr.state = SDKState::SDKLOGINED;
    mgr.TryLogin();
    mgr.OnLoginGatewayFailed();
    EXPECT_EQ(mgr.state, SDKState::GATEWAYFIALED);
    mgr.Login(0);
    EXPECT_EQ(TakeScriptCalls(), (std::vector<std::string>{kHandOver[0], kHandOver[0]}));
    EXPECT_EQ(mgr.state, SDKState::SDKLOGINED);
    mgr.OnGatewayLogined();
    EXPECT_EQ(mgr.state, SDKState::LOGINED);
}

TEST_F(DramselTest, TimeOutChangesOnlyALoginUnderWay) {
    // The six states without a login under way. A timer that fires late must not throw back a
    // login that has since succeeded or a logout.
    for (SDKState state : {SDKState::UNINIT, SDKState::INITED, SDKState::SDKLOGINED,
                           SDKState::GATEWAYFIALED, SDKState::LOGINED, SDKState::LOGOUT}) {
        mgr.state = state;
        mgr.OnLoginTimeOut();
        EXPECT_EQ(mgr.state, state);
    }
    mgr.state = SDKState::LOGGING;
    mgr.OnLoginTimeOut();
    // INITED is a state from which Login starts afresh, so the player can try again after the
    // timeout.
    EXPECT_EQ(mgr.state, SDKState::INITED);
    EXPECT_THAT(Texts("info"), Contains("登陆超时..........................................."));
}

TEST_F(DramselTest, DebugSwitchSilencesTheManagersLogs) {
    DramselSdkMgr::set_isDebug(false);
    mgr.Login(0);
    EXPECT_THAT(Texts("info"), Not(Contains("尚未初始化sdk.....")));
    // The switch is static and outlives this test; left off, it would silence the lines that other
    // tests look for.
    DramselSdkMgr::set_isDebug(true);
}

// ---- LoginSuccess ------------------------------------------------------------------------

const char* kLogin = R"({"uid":"u1","token":"t1","sessionId":"s1"})";

// The script side answers that the login screen is open, so the matching uid u1 is the one reason
// why nothing is handed over. The state still drops from LOGINED to SDKLOGINED.
TEST_F(DramselTest, LoginSuccessOfTheStoredUidOnlyLogs) {
    StoreLogin();
    mgr.state = SDKState::LOGINED;
    Lua("function InLoginScene() return true end");
    Deliver("LoginSuccess", kLogin);
    EXPECT_EQ(mgr.state, SDKState::SDKLOGINED);
    EXPECT_THAT(TakeScriptCalls(), IsEmpty());
    EXPECT_THAT(Texts("info"), Contains("已经登陆过SDK.........................."));
}

struct SceneAnswer {
    const char* inLoginScene;  // Lua defining InLoginScene, or "" for no function
    bool handsOver;
};

// Each answer runs twice, without a record and with one for another uid, since both count as a new
// login.
class LoginSuccessTest : public DramselTest, public testing::WithParamInterface<SceneAnswer> {};

TEST_P(LoginSuccessTest, HandsOverOnlyWhenTheLoginScreenAnswersTrue) {
    // Clears the function first, so the row with an empty text really runs without InLoginScene.
    Lua(std::string("InLoginScene = nil\n") + GetParam().inLoginScene);
    for (bool otherUidStored : {false, true}) {
        SCOPED_TRACE(otherUidStored ? "another uid stored" : "no record");
        DramselSdkMgr::Reset();
        // Reset starts each round from a new state, and the manager is fetched again after it
        // instead of going through mgr.
        DramselSdkMgr& m = DramselSdkMgr::inst();
        if (otherUidStored) {
            // The uid "old" differs from the "u1" that arrives, which keeps this round off the
            // path for a repeated login. The checks below show the new uid replacing it.
            m.loginData.SetData("dramseltw", "old", "t0", "s0");
        }
        Deliver("LoginSuccess", kLogin);
        EXPECT_EQ(m.state, SDKState::SDKLOGINED);
        EXPECT_EQ(m.loginData.uid, "u1");
        EXPECT_EQ(m.loginData.platform, "dramseltw");
        // The record is stored whatever the scripts answer; enterGetWay tells whether it was also
        // handed over. When it stays false, a later Login can still deliver the record.
        EXPECT_EQ(m.enterGetWay, GetParam().handsOver);
        EXPECT_EQ(TakeScriptCalls(), GetParam().handsOver ? kHandOver : std::vector<std::string>{});
    }
}

// Nothing but the Lua value true counts as yes. The number 1 and the text 'true', though truthy in
// Lua, count as no, and so do an error inside the function and a missing function.
INSTANTIATE_TEST_SUITE_P(
    Answers, LoginSuccessTest,
    testing::Values(SceneAnswer{"function InLoginScene() return true end", true},
                    SceneAnswer{"function InLoginScene() return false end", false},
                    SceneAnswer{"function InLoginScene() return nil end", false},
                    SceneAnswer{"function InLoginScene() return 1 end", false},
                    SceneAnswer{"function InLoginScene() return 'true' end", false},
                    SceneAnswer{"function InLoginScene() error('no scene') end", false},
                    SceneAnswer{"", false}));

// The login arrives while no login screen answers, so it is kept. Login then finds SDKLOGINED with
// a record not yet handed over and passes it on.
TEST_F(DramselTest, LaterLoginHandsOverAStoredLogin) {
    mgr.state = SDKState::INITED;
    Deliver("LoginSuccess", kLogin);  // not in the login screen: kept
    EXPECT_THAT(TakeScriptCalls(), IsEmpty());
    mgr.Login(0);
    EXPECT_EQ(TakeScriptCalls(), kHandOver);
}

// The state moves to SDKLOGINED before the text is read, so it stays there even when reading
// fails. The three texts are no JSON at all, an array instead of an object, and an object without
// its token.
TEST_F(DramselTest, UnreadableLoginSuccessIsDroppedAfterTheStateIsSet) {
    Lua("function InLoginScene() return true end");
    for (const char* text : {"not json", "[1]", R"({"uid":"u1","sessionId":"s1"})"}) {
        mgr.state = SDKState::INITED;
        // Without clearing, the errors would add up over the rounds and the count of one below
        // would fail from the second text on.
        ClearLogs();
        Deliver("LoginSuccess", text);
        EXPECT_EQ(mgr.state, SDKState::SDKLOGINED) << text;
        EXPECT_THAT(TakeScriptCalls(), IsEmpty()) << text;
        EXPECT_EQ(Texts("error").size(), 1u) << text;
        EXPECT_TRUE(mgr.loginData.isEmpty());
    }
}

// Both messages take the same road: the scripts hear SDKLogouted, and both record and hand-over
// mark are cleared. A later login with the same uid then counts as new.
TEST_F(DramselTest, LogoutAndReLoginClearTheRecord) {
    for (const char* message : {"LogoutSuccess", "ReLogin"}) {
        StoreLogin();
        mgr.enterGetWay = true;
        mgr.state = SDKState::LOGINED;
        Deliver(message, "");
        EXPECT_EQ(TakeScriptCalls(), std::vector<std::string>{"SDKLogouted(99)"}) << message;
        EXPECT_EQ(mgr.state, SDKState::LOGOUT);
        EXPECT_TRUE(mgr.loginData.isEmpty());
        EXPECT_FALSE(mgr.enterGetWay);
    }
}

TEST_F(DramselTest, InitedAndLoginFailedSetInited) {
    Deliver("Inited", "ok");
    EXPECT_EQ(mgr.state, SDKState::INITED);
    // A failed login goes back from LOGGING to INITED, from where Login may start again.
    mgr.state = SDKState::LOGGING;
    Deliver("LoginFailed", R"({"msg":"cancel"})");
    EXPECT_EQ(mgr.state, SDKState::INITED);
    EXPECT_THAT(Texts("info"), Contains("登陆失败：cancel"));
}

// ---- Requests --------------------------------------------------------------------------

TEST_F(DramselTest, PaySendsItsEighteenMembersInOrder) {
    // All eighteen arguments are texts, so the compiler cannot notice two in the wrong order. The
    // values differ from one another, so a swap would show in the JSON below.
    mgr.Pay("p1", "Gem", "desc \"x\"", "600", "10", "1", "60", "s1", "Srv", "c1", "r1", "Role",
            "12", "https://n.test/", "3", "ORD-1", "ext", "SIGN");
    EXPECT_EQ(
        TakeActivityCalls(),
        std::vector<std::string>{
            R"(Pay {"productId":"p1","productName":"Gem","productDesc":"desc \"x\"",)"
            R"("totalFee":"600","ratio":"10","prodCount":"1","coinNum":"60","serverId":"s1",)"
            R"("serverName":"Srv","serverCode":"c1","roleId":"r1","roleName":"Role",)"
            R"("roleLevel":"12","payNotifyUrl":"https://n.test/","vip":"3","orderID":"ORD-1",)"
            R"("extension":"ext","orderSign":"SIGN"})"});
    // The order number, sixteenth argument, is remembered because a failure answer need not name
    // its order.
    EXPECT_EQ(mgr.payId, "ORD-1");
    EXPECT_THAT(Texts("info"), Contains("id : ORD-1"));
}

TEST_F(DramselTest, EventShareDeleteAndQuery) {
    // An event without parameters sends null, not an empty object.
    DramselUserEvent bare("t");
    mgr.UserEventUpload(bare);
    DramselUserEvent event("t");
    event.AddParam("k", "v");
    event.AddParam("a", "b");
    // A repeated name is refused and the first value stays: the JSON below still has "v". It also
    // shows k before a, so parameters keep the order they were added in.
    EXPECT_THROW(event.AddParam("k", "w"), std::invalid_argument);
    mgr.UserEventUpload(event);
    mgr.Share("/sdcard/shot.png");
    mgr.Delete();
    mgr.Query({"g1", "g\"2"});
    EXPECT_EQ(
        TakeActivityCalls(),
        (std::vector<std::string>{R"(Event {"event":"t","params":null})",
                                  R"(Event {"event":"t","params":{"k":"v","a":"b"}})",
                                  "Share /sdcard/shot.png", "Delete", R"(Query ["g1","g\"2"])"}));
    EXPECT_THAT(Texts("info"), Contains(R"(Query : ["g1","g\"2"])"));
}

TEST_F(DramselTest, AFailedCallReachesTheCaller) {
    // With an empty script the activity has no methods, so Share fails with a Java exception, and
    // the manager passes it on to its caller.
    activity->SetScript({});
    EXPECT_THROW(mgr.Share("x"), android::JavaException);
}

TEST_F(DramselTest, InitSendsTheGatewayStateAndSurvivesAThrowingSdk) {
    // getwayType returns a reference; its value is what Init sends as text.
    NetConst::getwayType() = 45;
    mgr.Init();
    EXPECT_EQ(TakeActivityCalls(), std::vector<std::string>{"Init 45"});
    // The three parts of an answer are its messages, its return value and the exception to throw.
    Answer("Init",
           {{},
            std::nullopt,
            android::accountsdk::ScriptedThrow{"java.lang.IllegalStateException", "sdk not ready",
                                               "\tat sdk.Init(Sdk.java:7)"}});
    // Unlike Share, Init catches the Java exception and logs its class, message and stack, so a
    // broken SDK does not stop the start of the game.
    EXPECT_NO_THROW(mgr.Init());
    // The writer keeps one line per message: the stack's line break is escaped there.
    EXPECT_THAT(Texts("error"),
                Contains(testing::AllOf(HasSubstr("java.lang.IllegalStateException: sdk not ready"),
                                        HasSubstr("at sdk.Init(Sdk.java:7)"))));
    // The attempt that threw is counted too.
    EXPECT_EQ(mgr.initCount(), 2);
}

TEST_F(DramselTest, ScriptedAnswerArrivesThroughTheTextMessageRoad) {
    Answer("Init", {{{"GameMain", "Inited", "ready", 2}}, std::nullopt, std::nullopt});
    mgr.Init();
    // Frame 2 counts from 0, so two steps cover frames 0 and 1 and the message comes in the third.
    Frames(2);
    EXPECT_EQ(mgr.state, SDKState::UNINIT);
    Frames(1);
    EXPECT_EQ(mgr.state, SDKState::INITED);
}

// ---- Bindings of outside accounts --------------------------------------------------------

TEST_F(DramselTest, UserInfoBindAndUnbindAnswers) {
    Deliver("GetUserInfoSuccess",
            R"({"googleId":"G1","facebookId":"F1","applestoreId":"A1","phoneId":"P1"})");
    // Comes without applestoreId and with an empty facebookId. The missing field leaves the
    // earlier "A1" in place, while the empty one replaces "F1" and makes the platform unbound.
    Deliver("GetUserInfoSuccess", R"({"googleId":"G2","facebookId":"","phoneId":"P2"})");
    EXPECT_EQ(mgr.bindInfo->applekey, "A1");
    EXPECT_EQ(mgr.bindInfo->GetBindInfo("google"), "G2");
    EXPECT_FALSE(mgr.bindInfo->IsBindFaceBook());

    // Has no msg, so the scripts get an empty text instead of nil. The code goes to the log but
    // not to the scripts.
    Deliver("BindFailed", R"({"code":"7","platform":"google"})");
    Deliver("UnBindFailed", R"({"code":"8","platform":"phone","msg":"busy"})");
    EXPECT_EQ(TakeScriptCalls(),
              (std::vector<std::string>{"GetUserInfoSuccess()", "GetUserInfoSuccess()",
                                        R"(BindFailed("google", ""))",
                                        R"(UnBindFailed("phone", "busy"))"}));
    EXPECT_THAT(Texts("info"), Contains("绑定失败：7--google"));
    EXPECT_THAT(Texts("info"), Contains("解绑失败：8--phone--busy"));
}

// The answer does not say which platform it is for; the manager knows that just from the request
// it made. With no request, the scripts get nil and the phone binding stays.
TEST_F(DramselTest, UnbindAnswerWithoutARequestPassesNilAndChangesNothing) {
    mgr.bindInfo->SetBindInfo("phone", std::string("P1"));
    Deliver("UnBindSuccess", "{}");
    EXPECT_EQ(TakeScriptCalls(), std::vector<std::string>{"UnBindSuccess(nil)"});
    EXPECT_TRUE(mgr.bindInfo->IsBindPhone());
}

TEST_F(DramselTest, GameCenterUnbindAnswerClearsNoBinding) {
    mgr.bindInfo->SetBindInfo("phone", std::string("P1"));
    mgr.bindInfo->SetBindInfo("facebook", std::string("F1"));
    mgr.UnBindFaceBook();
    Deliver("UnBindSuccess", "{}");
    // Facebook is bound again between the two unbind requests. If the second answer were still
    // taken for the first request's platform, it would wipe out F2.
    Deliver("BindSuccess", R"({"platform":"facebook","id":"F2"})");
    mgr.UnBindGameCenter();
    Deliver("UnBindSuccess", "{}");
    EXPECT_EQ(TakeActivityCalls(),
              (std::vector<std::string>{"UnbindFaceBook F1", "UnbindGameCenter P1"}));
    EXPECT_EQ(TakeScriptCalls(),
              (std::vector<std::string>{R"(UnBindSuccess("facebook"))",
                                        R"(BindSuccess("facebook"))", "UnBindSuccess(nil)"}));
    EXPECT_EQ(mgr.bindInfo->GetBindInfo("facebook"), "F2");
    EXPECT_TRUE(mgr.bindInfo->IsBindPhone());
}

TEST_F(DramselTest, UnbindOfAnUnboundPlatformDoesNothing) {
    mgr.UnBindApple();
    mgr.UnBindGoogle();
    mgr.UnBindPhone();
    mgr.UnBindGameCenter();
    EXPECT_THAT(TakeActivityCalls(), IsEmpty());
    // No request leaves no platform noted, so a stray UnBindSuccess has nothing to clear.
    EXPECT_FALSE(mgr.lastUnbindPlatform.has_value());
}

TEST_F(DramselTest, UnsupportedPlatformIsLoggedWithoutItsKey) {
    mgr.bindInfo->SetBindInfo("twitter", std::string("KEY9"));
    EXPECT_THAT(Texts("info"), Contains("this platform is not supported" + std::string("twitter")));
    // Goes through lines of all kinds, as an account key must not reach the log by another level
    // either.
    for (const auto& line : lines) {
        EXPECT_THAT(line.text, Not(HasSubstr("KEY9")));
    }
}

// ---- Payment answers ---------------------------------------------------------------------

TEST_F(DramselTest, PayFailedReportsTheLatestOrderOnly) {
    // No order has been placed, so there is no number to report and the scripts are not called.
    Deliver("PayFailed", R"({"msg":"x"})");
    EXPECT_THAT(TakeScriptCalls(), IsEmpty());
    mgr.Pay("p", "n", "d", "1", "1", "1", "1", "s", "n", "c", "r", "n", "1", "u", "0", "O7", "e",
            "sig");
    Deliver("PaySuccess", R"({"order_id":"O7","pay_id":"P7"})");
    // PaySuccess does not clear the remembered order, so a failure that comes after it is still
    // reported with O7, taken from payId because the answer itself names no order.
    Deliver("PayFailed", R"({"msg":"late"})");
    EXPECT_EQ(TakeScriptCalls(),
              (std::vector<std::string>{R"(PaySuccess("O7", "P7"))", R"(PayFailed("O7", 1))"}));
    EXPECT_EQ(mgr.payId, "O7");
}

// ---- Products ----------------------------------------------------------------------------

TEST_F(DramselTest, QueryAnswersAreKeptByIdAndReplaced) {
    // pricem is the price in millionths: 0.99 is 990000.
    Deliver(
        "OnQuery",
        R"([{"id":"g1","currenct":"USD","price":"0.99","pricem":990000,"desc":"d","name":"n"}])");
    Deliver("OnQuery", R"([{"id":"g1","price":"1.99","pricem":1990000}])");
    // Neither an empty text nor an object in place of the array disturbs the stored g1. Together
    // they log a single error, and g2 is not taken.
    Deliver("OnQuery", "");
    Deliver("OnQuery", R"({"id":"g2"})");
    ASSERT_TRUE(mgr.ExistProduct("g1"));
    EXPECT_FALSE(mgr.ExistProduct("g2"));
    EXPECT_EQ(mgr.GetProduct("g1")->price, "1.99");
    EXPECT_EQ(mgr.GetProduct("g1")->pricem, 1990000);
    EXPECT_EQ(mgr.GetProduct("nope"), nullptr);
    EXPECT_EQ(Texts("error").size(), 1u);
}

// ---- Deep links --------------------------------------------------------------------------

TEST_F(DramselTest, EarlyLinkIsHeldReplacedAndDeliveredOnce) {
    // While this is false a link cannot go to the scripts and waits in cacheUrl. There is one
    // place: the shop link pushes out the mail link, but the empty one that follows does not push
    // out the shop link.
    loaded = false;
    Deliver("OnDeepLinking", R"({"data":"x://h?page=mail&arg=1&"})");
    Deliver("OnDeepLinking", R"({"data":"x://h?page=shop&arg=12&"})");
    Deliver("OnDeepLinking", R"({"data":""})");
    EXPECT_TRUE(mgr.CanTriggerDeepLinking());
    EXPECT_EQ(mgr.cacheUrl, "x://h?page=shop&arg=12&");
    loaded = true;
    mgr.TriggerDeepLinking();
    // The first call emptied cacheUrl, so the second finds nothing to send.
    mgr.TriggerDeepLinking();
    EXPECT_EQ(TakeScriptCalls(), std::vector<std::string>{"OnDeepLinking(link(shop,12))"});
    EXPECT_EQ(mgr.cacheUrl, "");
}

TEST_F(DramselTest, LinkAfterLoadIsDeliveredAtOnce) {
    // The scripts get the first two values, 1 and 2, and the third is dropped. The names a and b
    // work as well as page and arg, so position decides, not the name.
    Deliver("OnDeepLinking", R"({"data":"x://h?a=1&b=2&c=3&"})");
    EXPECT_EQ(TakeScriptCalls(), std::vector<std::string>{"OnDeepLinking(link(1,2))"});
    EXPECT_FALSE(mgr.CanTriggerDeepLinking());
}

TEST_F(DramselTest, LinkThatDoesNotParseIsDroppedWithAnError) {
    // The same link as above but without the closing "&", which the parser needs after the second
    // value. It is logged and not kept for a later try.
    Deliver("OnDeepLinking", R"({"data":"x://h?page=shop&arg=12"})");
    EXPECT_THAT(TakeScriptCalls(), IsEmpty());
    EXPECT_EQ(mgr.cacheUrl, "");
    EXPECT_EQ(Texts("error").size(), 1u);
}

}  // namespace
