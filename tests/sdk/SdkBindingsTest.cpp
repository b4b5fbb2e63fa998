// The account SDK managers and their records as the scripts see them after the registry pass,
// in real LuaJIT on the scripted activity: overloads and defaults, argument errors, enum
// objects, boxed login records, and a deep link handed to a script function as an object.
#include <gmock/gmock.h>

#include "host/callbacks/DelegateFactory.h"
#include "host/registry/LuaBinder.h"
#include "platform/lua/LuaStack.h"
#include "tests/sdk/SdkFixture.h"

namespace {

using namespace sdk_test;
using ::testing::HasSubstr;
using ::testing::StartsWith;

struct Row {
    const char* chunk;     // a function body; its result is compared as text
    const char* expected;  // that text, or the start of the error's text
    bool error = false;
};

// GoogleTest finds this by argument-dependent lookup and shows a failing row as its Lua chunk, not
// as raw bytes.
void PrintTo(const Row& row, std::ostream* out) {
    *out << row.chunk;
}

// Adds the registry to the base fixture's Lua state, so chunks reach the same managers that the
// C++ side of a test reads.
class SdkBindings : public SdkTest {
protected:
    SdkBindings() {
        DelegateFactory::Init();
        LuaBinder::Bind(&state);
    }
    // What pcall gave: whether the chunk ran through, and its result or error as text.
    struct Outcome {
        bool ok;
        std::string text;
    };
    // The body becomes a function under pcall, so it may use return, and its errors come back as
    // an Outcome and don't leave DoString. The result goes through tostring: nil reads "nil" and a
    // 64-bit integer 5 reads "5LL". Other globals that a chunk or a script sets stay in the state
    // for the next Run.
    Outcome Run(const std::string& body) {
        state.DoString("__ok, __out = pcall(function() " + body + " end); __out = tostring(__out)");
        lua_getglobal(state.L(), "__ok");
        const bool ok = lua_toboolean(state.L(), -1);
        lua_getglobal(state.L(), "__out");
        // Copied before the pop, since Lua guarantees the pointer just while the value is on the
        // stack.
        std::string text = lua_tostring(state.L(), -1);
        lua_pop(state.L(), 2);
        return {ok, text};
    }
};

class SdkBindingRows : public SdkBindings, public testing::WithParamInterface<Row> {};

TEST_P(SdkBindingRows, ScriptsSeeThePublishedNames) {
    const Row& row = GetParam();
    const Outcome outcome = Run(row.chunk);
    EXPECT_EQ(outcome.ok, !row.error) << outcome.text;
    if (row.error) {
        // Matched as a part of the error, so text around it doesn't matter. An empty expected text
        // accepts whatever error comes.
        EXPECT_THAT(outcome.text, HasSubstr(row.expected));
    } else {
        EXPECT_EQ(outcome.text, row.expected);
    }
}

// Enum values are objects, so PLATFORM_MALVIKJP is not equal to 10 until IntToEnum converts the
// number, and assigning 4 to state is an error. Pay is given 17 values, but the colon adds the
// manager itself, hence '18' in the message. Results joined with ".." read as one text: "2vw" is a
// count of 2 and then the values v and w. GetKey gives 1005 from the scripted answer 5 and an
// offset of 1000.
INSTANTIATE_TEST_SUITE_P(
    Rows, SdkBindingRows,
    testing::Values(
        Row{"return LoginType.PLATFORM_MALVIKJP == 10", "false"},
        Row{"return LoginType.IntToEnum(10) == LoginType.PLATFORM_MALVIKJP", "true"},
        Row{"return DramselSdkMgr.inst.loginType == LoginType.PLATFORM", "true"},
        Row{"return VorrentaSdkMgr.inst.loginType == LoginType.PLATFORM_INNER", "true"},
        Row{"return DramselSdkUserBindInfo.APPLE", "applestore"},
        Row{"return DramselSdkUserBindInfo.PHONE", "phone"},
        Row{"local t = {} for i = 1, 17 do t[i] = 'x' end return DramselSdkMgr.inst:Pay(unpack(t))",
            "no overload for method takes '18' arguments", true},
        Row{"local e = DramselUserEvent.New('t') e:AddParam('k', 'v') e:AddParam('k', 'v')",
            "An item with the same key has already been added. Key: k", true},
        Row{"local e = DramselUserEvent.New('t') return e.type", "t"},
        Row{"local e = DramselUserEvent.New('t') return e.param", "nil"},
        Row{"local e = DramselUserEvent.New('t') e:AddParam('k', 'v') e.param['n'] = 'w' "
            "return e.param.Count .. e.param['k'] .. e.param['n']",
            "2vw"},
        Row{"local m = DramselSdkMgr.inst m.loginData = m.loginData return m.loginData ~= nil",
            "true"},
        Row{"DramselSdkMgr.inst.loginData = 1", "LoginData", true},
        Row{"local m = DramselSdkMgr.inst m.state = m.state return m.state == m.state", "true"},
        Row{"DramselSdkMgr.inst.state = 4", "", true},
        Row{"return DramselSdkMgr.inst.channelUID .. DramselSdkMgr.inst.serverId", "00"},
        Row{"return DramselSdkMgr.inst.bindInfo:IsBindPhone()", "false"},
        Row{"return DramselSdkMgr.inst:GetProduct('none')", "nil"},
        Row{"return DramselSdkMgr.inst.payId", "nil"},
        Row{"DramselSdkMgr.isDebug = false return DramselSdkMgr.isDebug", "false"},
        Row{"local l = DramselSdkDeepLink.New('shop', '') return l:IsEmpty()", "true"},
        Row{"local p = DramSelSdkProduct.New() p.pricem = 5 return p.pricem", "5LL"},
        Row{"return VorrentaSdkMgr.HUAWEI_CHANNEL_ID .. VorrentaSdkMgr.YYB_CHANNEL_ID", "2548"},
        Row{"local m = VorrentaSdkMgr.inst m.channelUID = '48' return m.channelUID .. "
            "tostring(m.isTencent)",
            "0true"},
        Row{"return VorrentaSdkMgr.inst.sandboxKey == 'ABCD12E34567890'", "true"},
        Row{"return VorrentaSdkMgr.GetKey(17)", "1005"},
        Row{"VorrentaSdkMgr.inst:DictAdd('a', 'b') return VorrentaSdkMgr.inst:Dict2Json()",
            R"({"a":"b"})"},
        Row{"return HeskUSSdkMgr.IOS_CHANNEL_ID .. HeskUSSdkMgr.inst.channelUID", "10"},
        Row{"HeskUSSdkMgr.inst:GoLoginScene() return HeskUSSdkMgr.inst.isPlatform", "true"}));

// The binding supplies the default code when the script passes none. Unlike the publisher's
// manager, this one also requests the login from the activity.
TEST_F(SdkBindings, LoginWithoutCodeRunsAsLoginZero) {
    DramselSdkMgr::inst().state = SDKState::INITED;
    ASSERT_TRUE(Run("DramselSdkMgr.inst:Login()").ok);
    EXPECT_EQ(DramselSdkMgr::inst().state, SDKState::LOGGING);
    EXPECT_EQ(TakeActivityCalls(), std::vector<std::string>{"Login"});
}

TEST_F(SdkBindings, HomePageAndThrowingCallsReachTheScript) {
    // Without an address the home page of the settings is opened.
    ASSERT_TRUE(Run("VorrentaSdkMgr.inst:OpenURL()").ok);
    EXPECT_EQ(engine::UrlOpener::Opened(), std::vector<std::string>{"https://www.edition.test/"});
    Answer("Getkey",
           {{},
            std::nullopt,
            android::accountsdk::ScriptedThrow{"java.lang.SecurityException", "denied", ""}});
    // A Java exception becomes a Lua error that carries the class name and message, so a script
    // can catch it with pcall.
    const Outcome key = Run("return VorrentaSdkMgr.GetKey(1)");
    EXPECT_FALSE(key.ok);
    EXPECT_THAT(key.text, HasSubstr("java.lang.SecurityException: denied"));
    // With no methods left, Share raises the missing method to the script and does not just log
    // it.
    activity->SetScript({});
    const Outcome share = Run("DramselSdkMgr.inst:Share('p')");
    EXPECT_FALSE(share.ok);
    EXPECT_THAT(share.text, HasSubstr("java.lang.NoSuchMethodError"));
}

TEST_F(SdkBindings, EditionManagerCallsWithoutArgumentForNil) {
    // Lua's nil must arrive as an absent argument, not as an empty text: the record shows "M" and
    // then "M x".
    Answer("M", {});
    ASSERT_TRUE(
        Run("HeskUSSdkMgr.inst:callSdkApi('M', nil) HeskUSSdkMgr.inst:callSdkApi('M', 'x')").ok);
    EXPECT_EQ(TakeActivityCalls(), (std::vector<std::string>{"M", "M x"}));
    // This manager logs a failed call and returns, so the rest of the chunk runs. Compare Share
    // above, which stops its script.
    const Outcome missing = Run("HeskUSSdkMgr.inst:callSdkApi('Absent', nil) return 'went on'");
    EXPECT_TRUE(missing.ok);
    EXPECT_EQ(missing.text, "went on");
}

TEST_F(SdkBindings, EventParametersSetFromScriptsTravelInTheirOrder) {
    // AddParam and param:Add fill the same dictionary, and b stays ahead of a because the order is
    // that of insertion, not of the alphabet. Assigning a Lua table replaces the whole dictionary.
    // That table has a single key, as Lua fixes no order for several.
    ASSERT_TRUE(Run("local e = DramselUserEvent.New('login') e:AddParam('b', '1') "
                    "e.param:Add('a', '2') DramselSdkMgr.inst:UserEventUpload(e) "
                    "e.param = { z = 'x' } DramselSdkMgr.inst:UserEventUpload(e)")
                    .ok);
    EXPECT_EQ(TakeActivityCalls(),
              (std::vector<std::string>{R"(Event {"event":"login","params":{"b":"1","a":"2"}})",
                                        R"(Event {"event":"login","params":{"z":"x"}})"}));
}

TEST_F(SdkBindings, ScriptsDriveTheQueryAndReadTheProducts) {
    // The Lua table travels as one JSON array argument.
    ASSERT_TRUE(Run("DramselSdkMgr.inst:Query({'g1', 'g2'})").ok);
    EXPECT_EQ(TakeActivityCalls(), std::vector<std::string>{R"(Query ["g1","g2"])"});
    // The answer is a message of its own, and GetProduct finds the product once it has come. The
    // price in pricem is a 64-bit integer, which LuaJIT prints with LL.
    Deliver("OnQuery", R"([{"id":"g1","currenct":"EUR","price":"1","pricem":1000000}])");
    const Outcome product =
        Run("local p = DramselSdkMgr.inst:GetProduct('g1') return p.currenct .. ' ' .. "
            "tostring(p.pricem)");
    EXPECT_TRUE(product.ok) << product.text;
    EXPECT_EQ(product.text, "EUR 1000000LL");
}

// The script host pushes engine objects by their run-time type: the link arrives as a
// DramselSdkDeepLink object.
TEST_F(SdkBindings, DeepLinkReachesTheScriptFunctionAsAnObject) {
    // Replaces the fixture's hook, which just records calls as text, with one that runs the Lua
    // function. The base destructor clears it again, so it doesn't outlast this test.
    SdkHostHooks::Current().callFunction = [this](const std::string& name,
                                                  const std::vector<SdkHostHooks::Value>& args) {
        lua_State* L = state.L();
        lua_getglobal(L, name.c_str());
        // Arguments are pushed in order, and one that is not an object goes as nil to keep the
        // later ones in place.
        for (const auto& value : args) {
            if (const auto* object = std::get_if<std::shared_ptr<engine::Object>>(&value)) {
                engine::lua_detail::PushShared(L, *object);
            } else {
                lua_pushnil(L);
            }
        }
        // A successful call takes the function and its arguments off the stack and leaves no
        // result, so nothing has to be popped.
        ASSERT_EQ(lua_pcall(L, static_cast<int>(args.size()), 0, 0), 0) << lua_tostring(L, -1);
    };
    // The link is read inside the call and kept as text in the global "got", which the Run below
    // returns.
    Lua("function OnDeepLinking(link) got = link.page .. '/' .. link.arg .. '/' .. "
        "tostring(link:IsEmpty()) end");
    Deliver("OnDeepLinking", R"({"data":"x://h?page=shop&arg=12&"})");
    EXPECT_EQ(Run("return got").text, "shop/12/false");
}

}  // namespace
