// The version query from a script in real LuaJIT, against a loopback gateway the test starts:
// the script points the first gateway at it and gets the first entry's version. And a whole
// start-up update started from a script against the loopback CDN, with callbacks the script made
// through the language library's callback constructors.
#include <gtest/gtest.h>

#include <string>

#include "host/callbacks/DelegateFactory.h"
#include "host/registry/LuaBinder.h"
#include "platform/lua/LuaState.h"
#include "tests/support/PacedFrames.h"
#include "tests/update/UpdateFixture.h"
#include "tools/loopback/Gateway.h"

namespace update_test {
namespace {

class ScriptVersionQuery : public UpdateTest {
protected:
    ~ScriptVersionQuery() override {
        if (gateway) {
            gateway->Stop();
        }
    }
    std::string Global(const char* name) {
        lua_getglobal(state.L(), name);
        const char* text = lua_tostring(state.L(), -1);
        std::string value = text != nullptr ? text : "nil";
        lua_pop(state.L(), 1);
        return value;
    }

    engine::LuaState state;
    std::unique_ptr<loopback::Gateway> gateway;
};

TEST_F(ScriptVersionQuery, FetchVersionCallsTheScriptWithTheFirstEntrysVersion) {
    Road();
    p10::sc_10801 reply;
    reply.set_gateway_ip("127.0.0.1");
    reply.set_gateway_port(7100);
    reply.set_url("https://home.update.test/");
    reply.add_version("$DEFAULT_RES$1$2$3");
    reply.set_is_ts(2);
    reply.set_timestamp(1700000000);
    reply.set_monday_0oclock_timestamp(1699833600);
    loopback::GatewayOptions options;
    options.modes = {loopback::GatewayMode::Parse("answer")};
    options.reply = reply;
    options.bound = std::chrono::seconds(60);
    gateway = std::make_unique<loopback::Gateway>(std::move(options));
    gateway->Start();

    DelegateFactory::Init();
    LuaBinder::Bind(&state);
    lua_pushinteger(state.L(), gateway->port());
    lua_setglobal(state.L(), "gatewayPort");
    state.DoString(R"(
        NetConst.INIT_GATEWAY_HOST = "127.0.0.1"
        NetConst.INIT_GATEWAY_PORT = gatewayPort
        VersionMgr.Inst:FetchVersion(function(v)
            got = v.major .. " " .. v.minor .. " " .. v.build
        end)
    )");
    // Paced by real time: the query's time-outs run on the virtual clock, the answer on loopback.
    ASSERT_TRUE(engine::testing::StepPacedUntil([&] { return Global("got") != "nil"; }));
    EXPECT_EQ(Global("got"), "1 2 3");
}

class ScriptHotfix : public ScriptVersionQuery {};

TEST_F(ScriptHotfix, StartHotfixRunsAWholeUpdateAndAnswersItsSizeQuestion) {
    Road();
    DelegateFactory::Init();
    LuaBinder::Bind(&state);
    lua_pushstring(state.L(), kDefaultEntry);
    lua_setglobal(state.L(), "defaultEntry");
    lua_pushstring(state.L(), kCharEntry);
    lua_setglobal(state.L(), "charEntry");
    state.DoString(R"(
        errors, asked, completes, reports = 0, "", 0, 0
        local S = System
        DramSel.CarvoskRuntime.Carvosk.Inst:StartHotfix({ defaultEntry, charEntry },
            S.Action_DramSel_CarvoskRuntime_Carvosk_CHECK_UPDATE_ERROR(function(code)
                errors = errors + 1
            end),
            S.Action_long_long_System_Action_bool(function(total, minimal, answer)
                asked = tostring(total)
                answer(true)
            end),
            S.Action_string_int_int(function(path, done, all) reports = reports + 1 end),
            S.Action(function() completes = completes + 1 end))
    )");
    auto number = [&](const char* name) {
        lua_getglobal(state.L(), name);
        const double value = lua_tonumber(state.L(), -1);
        lua_pop(state.L(), 1);
        return value;
    };
    ASSERT_TRUE(engine::testing::PollUntil(
        [&] { return number("completes") + number("errors") > 0; },
        [] { engine::FrameLoop::Step(1.0f / 30); }, std::chrono::seconds(30)));
    EXPECT_EQ(number("errors"), 0);
    EXPECT_EQ(number("completes"), 1);
    EXPECT_NE(Global("asked"), "");
    EXPECT_TRUE(carvosk->updateComplete);
}

}  // namespace
}  // namespace update_test
