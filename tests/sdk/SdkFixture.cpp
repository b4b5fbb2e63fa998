/*
 * Gives each SDK test its own world: settings in a temporary package, fresh managers, a scripted
 * activity in place of the Java one, and host hooks tied to the test's Lua state. A test delivers
 * messages to the GameMain object or calls a manager. What reaches the activity or the scripts is
 * recorded and read back as plain text through the Take methods, which also empty the record.
 * Managers and hooks are global, so they are reset both before and after each test.
 */
#include "tests/sdk/SdkFixture.h"

#include <cmath>
#include <sstream>

#include "host/patch/version/NetConst.h"
#include "platform/android/Player.h"

namespace sdk_test {
namespace {

// Writes a value as a Lua literal would look, so the kinds stay apart in expected calls: the
// number 99 gives 99 and the text gives "99" in quotes.
std::string Describe(const SdkHostHooks::Value& value) {
    struct Visitor {
        std::string operator()(std::monostate) const { return "nil"; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(double d) const {
            std::ostringstream out;
            out << d;
            return out.str();
        }
        std::string operator()(const std::string& s) const { return "\"" + s + "\""; }
        std::string operator()(const std::shared_ptr<engine::Object>& o) const {
            // A null object also ends as "<object>", since the cast of a null pointer is null.
            if (auto* link = dynamic_cast<DramselSdkDeepLink*>(o.get())) {
                return "link(" + link->page.value_or("<null>") + "," +
                       link->arg.value_or("<null>") + ")";
            }
            return "<object>";
        }
    };
    return std::visit(Visitor{}, value);
}

}  // namespace

// The settings are written before the package is opened, and the managers are reset so that the
// next inst() reads them. The activity has to be scripted before a test makes its first call.
SdkTest::SdkTest() {
    temp.Write("pkg/resources/Settings/Edition.asset",
               std::string(R"({"gatewayHost": "gateway.edition.test",
                   "proxyGatewayAddress": "192.0.2.10", "gameHomePage": "https://www.edition.test/",
                   "publisherWebHost": "https://publisher.test", "sdkKeyOffset": )") +
                   std::to_string(kKeyOffset) + R"(, "sdkSandboxKey": ")" + kSandboxKey + "\"}");
    engine::Package::Open(temp.path() + "/pkg");
    NetConst::Reset();
    VersionMgr::ResetStatics();
    DramselSdkMgr::Reset();
    VorrentaSdkMgr::Reset();
    HeskUSSdkMgr::Reset();
    HeskJPSdkMgr::Reset();
    FreeConnectMgr::Reset();
    engine::UrlOpener::Clear();
    activity = android::accountsdk::InstallScriptedActivity(QuietScript());
    android::JavaCallRecord::Clear();

    // The script host's calls, on this test's state: dropped until loaded, errors kept out.
    SdkHostHooks& hooks = SdkHostHooks::Current();
    hooks.callFunction = [this](const std::string& name,
                                const std::vector<SdkHostHooks::Value>& args) {
        // Calls made while loaded is false are lost, not queued, so setting it later doesn't bring
        // them back.
        if (!loaded) {
            return;
        }
        std::string text = name + "(";
        for (size_t i = 0; i < args.size(); ++i) {
            text += (i ? ", " : "") + Describe(args[i]);
        }
        scriptCalls.push_back(text + ")");
    };
    // Runs a real Lua function without arguments. The result stays nil if the function is not
    // defined, raises an error, or returns something other than a boolean, number or text.
    hooks.invokeFunction = [this](const std::string& name) -> SdkHostHooks::Value {
        lua_State* L = state.L();
        const int top = lua_gettop(L);
        lua_getglobal(L, name.c_str());
        SdkHostHooks::Value result;
        if (lua_isfunction(L, -1) && lua_pcall(L, 0, 1, 0) == 0) {
            switch (lua_type(L, -1)) {
                case LUA_TBOOLEAN:
                    result = lua_toboolean(L, -1) != 0;
                    break;
                case LUA_TNUMBER:
                    result = static_cast<double>(lua_tonumber(L, -1));
                    break;
                case LUA_TSTRING:
                    result = std::string(lua_tostring(L, -1));
                    break;
                default:
                    break;
            }
        }
        // Puts the stack back to its height at entry on each path, whether a result, an error
        // message or a non-function was left on it.
        lua_settop(L, top);
        return result;
    };
    hooks.gameLoaded = [this] { return loaded; };
    hooks.getwayType = [] { return NetConst::getwayType(); };

    // Deliver addresses its messages to this name, so the two must agree.
    entry = engine::SceneObject::Create("GameMain");
    entry->AddComponent<DramselSdkCallback>();
}

SdkTest::~SdkTest() {
    // The hooks hold a pointer to this test, so they go first, before later steps could call into
    // it.
    SdkHostHooks::Current() = SdkHostHooks{};
    android::JavaClass::UnregisterAll();
    DramselSdkMgr::Reset();
    VorrentaSdkMgr::Reset();
    HeskUSSdkMgr::Reset();
    HeskJPSdkMgr::Reset();
    FreeConnectMgr::Reset();
    NetConst::Reset();
    VersionMgr::ResetStatics();
    engine::UrlOpener::Clear();
    // Closed here, while the temporary directory still exists: members are destroyed after this
    // body.
    engine::Package::Close();
}

// An empty entry accepts a call and answers nothing. A method without an entry throws
// NoSuchMethodError, so a test that uses another name must add it with Answer.
android::accountsdk::AccountSdkScript SdkTest::QuietScript() {
    android::accountsdk::AccountSdkScript script;
    for (const char* method : {"Init",
                               "Login",
                               "Logout",
                               "Event",
                               "Pay",
                               "Share",
                               "Delete",
                               "Query",
                               "BindFaceBook",
                               "BindApple",
                               "BindGoogle",
                               "BindPhone",
                               "UnbindFaceBook",
                               "UnbindApple",
                               "UnbindGoogle",
                               "UnbindPhone",
                               "UnbindGameCenter",
                               "InitGameSdkProxy",
                               "logout",
                               "createRole",
                               "chooseServer",
                               "enterServer",
                               "levelUp",
                               "ShowPrivate",
                               "ShowLicence",
                               "pay",
                               "onBackPressed",
                               "GetFreeHost",
                               "Service",
                               "OpenWebContainer"}) {
        script[method] = {};
    }
    // The caller needs a number back, so this method can't have an empty entry.
    script["Getkey"].answer = 5;
    return script;
}

// A message that no component takes fails the test, with the method's name in the output, but the
// test goes on.
void SdkTest::Deliver(const std::string& method, const std::string& text) {
    EXPECT_TRUE(android::TextMessages::Deliver("GameMain", method, text)) << method;
}

// Text and 32-bit integer arguments are each added after one space, so Getkey with 17 reads
// "Getkey 17". Arguments of other kinds leave no trace in the text.
std::vector<std::string> SdkTest::TakeActivityCalls() {
    std::vector<std::string> calls;
    for (const auto& call : activity->TakeCalls()) {
        std::string text = call.method;
        for (const android::JavaValue& arg : call.args) {
            if (const auto* s = std::get_if<std::string>(&arg)) {
                text += " " + *s;
            } else if (const auto* i = std::get_if<int32_t>(&arg)) {
                text += " " + std::to_string(*i);
            }
        }
        calls.push_back(text);
    }
    return calls;
}

std::vector<std::string> SdkTest::TakeScriptCalls() {
    std::vector<std::string> calls;
    // The swap leaves the member empty, so the next take returns just the calls made since this
    // one.
    calls.swap(scriptCalls);
    return calls;
}

// Keeps the order in which the lines were logged and leaves them in place, so repeated reads give
// the same texts until the log is cleared.
std::vector<std::string> SdkTest::Texts(const std::string& level) const {
    std::vector<std::string> texts;
    for (const auto& line : lines) {
        if (line.level == level) {
            texts.push_back(line.text);
        }
    }
    return texts;
}

// Each step stands for a thirtieth of a second, so 30 frames advance the loop by one second
// without waiting.
void SdkTest::Frames(int count) {
    for (int i = 0; i < count; ++i) {
        engine::FrameLoop::Step(1.0f / 30);
    }
}

}  // namespace sdk_test
