// The version query from a script in real LuaJIT, against a loopback gateway the test starts:
// the script points the first gateway at it and gets the first entry's version.
#include <gtest/gtest.h>

#include <string>

#include "host/callbacks/DelegateFactory.h"
#include "host/registry/LuaBinder.h"
#include "platform/lua/LuaState.h"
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
    ASSERT_TRUE(engine::testing::PollUntil([&] { return Global("got") != "nil"; },
                                           [] { engine::FrameLoop::Step(1.0f / 30); },
                                           std::chrono::seconds(20)));
    EXPECT_EQ(Global("got"), "1 2 3");
}

}  // namespace
}  // namespace update_test
