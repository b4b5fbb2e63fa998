// The raise path of the error boundary: host failures name the script position of the call, a
// raise on a coroutine after a failed call on the main stack keeps the JIT's record of the
// running thread current, and a script error meeting the guard inside a C++ catch block passes.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/lua/LuaBoundary.h"
#include "platform/lua/LuaException.h"
#include "platform/lua/LuaRef.h"
#include "platform/lua/LuaState.h"
#include "tests/lua/LuaTestSupport.h"

namespace engine {
namespace {

int Fail(lua_State*) {
    throw std::runtime_error("the host refused");
}

// Runs its argument on the main stack as host code does with a script callback; the
// callback's error comes back as a C++ exception and leaves as this call's script error.
int CallBack(lua_State* L) {
    LuaState::From(L)->ToFunction(L, 1)->Call();
    return 0;
}

int RaiseDirectly(lua_State* L) {
    return luaL_error(L, "raised by the glue itself");
}

class ErrorPathTest : public ::testing::Test {
protected:
    void SetUp() override {
        lua_register(state_.L(), "hostfail", LuaGuard<&Fail>);
        lua_register(state_.L(), "callback", LuaGuard<&CallBack>);
        lua_register(state_.L(), "raisedirectly", LuaGuard<&RaiseDirectly>);
    }
    std::string Eval(const std::string& expression) {
        return lua_test::Evaluate(state_.L(), expression).text;
    }
    LuaState state_;
};

TEST_F(ErrorPathTest, HostFailuresNameTheScriptPositionOfTheCall) {
    try {
        state_.DoString("local x = 1\nhostfail()\n", "@main.lua");
        FAIL();
    } catch (const LuaException& error) {
        EXPECT_EQ(std::string(error.what()), "main.lua:2: the host refused");
    }
    // Called by pcall itself there is no script line to name.
    EXPECT_EQ(Eval("select(2, pcall(hostfail))"), "the host refused");
    // A script error passing back through host code keeps its own position only.
    state_.DoString("function failing() error('boom') end", "@cb.lua");
    EXPECT_EQ(Eval("select(2, pcall(function() callback(failing) end))"), "cb.lua:1: boom");
}

// 300 failed callbacks inside a coroutine, each followed by a hot loop whose trace exits: with
// the JIT on, the stale record of the running thread crashed the next trace exit.
TEST_F(ErrorPathTest, AFailedCallbackInACoroutineLeavesTheJitOnTheCoroutine) {
    state_.DoString(R"(
        jit.on()
        local co = coroutine.wrap(function()
            local sum = 0
            for i = 1, 300 do
                if not pcall(callback, function() error('boom') end) then sum = sum + i end
                local t = 0
                for j = 1, 100 do if j % 7 == 0 then t = t + 2 else t = t - 1 end end
                sum = sum + t + 72
            end
            return sum
        end)
        coroutineSum = co()
    )");
    EXPECT_EQ(Eval("coroutineSum"), "49350");
}

// Host code that runs a script while it handles a failure: a script error raised in glue then
// meets the guard inside a C++ catch block, where a catch-all would end the process.
TEST_F(ErrorPathTest, AScriptErrorInsideACppCatchBlockReachesTheScript) {
    try {
        throw std::runtime_error("being handled");
    } catch (const std::exception&) {
        EXPECT_EQ(Eval("select(2, pcall(raisedirectly))"), "raised by the glue itself");
        EXPECT_EQ(Eval("select(2, pcall(hostfail))"), "the host refused");
    }
}

}  // namespace
}  // namespace engine
