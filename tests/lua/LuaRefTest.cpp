// References to script functions and tables, protected calls, the delayed-release list and
// calls of global functions by name.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/lua/LuaBoundary.h"
#include "platform/lua/LuaLog.h"
#include "platform/lua/LuaRef.h"
#include "platform/lua/LuaState.h"
#include "platform/lua/LuaTexts.h"
#include "tests/lua/LuaTestSupport.h"

namespace engine {
namespace {

// Exercises the C++ handles to script functions and tables. A handle owns a registry number and a
// count of holders; the number is freed when the count reaches 0, when the last shared_ptr goes or
// when the state closes, and a handle still held is then inert. A call goes through BeginPCall,
// Push for arguments, PCall, Check for results in order and EndPCall, or through Invoke, which
// does it all. Tests compare the stack top to show that failing calls leave nothing behind either.
class RefTest : public ::testing::Test {
protected:
    lua_State* L() { return state_.L(); }
    // The value stays in the global result until the next call here, so a function outlives its
    // released handle, and asking for the expression result reads the same function again.
    std::shared_ptr<LuaFunction> Function(const std::string& expression) {
        state_.DoString("result = " + expression);
        lua_getglobal(L(), "result");
        auto function = state_.ToFunction(L(), -1);
        lua_pop(L(), 1);
        return function;
    }
    LuaState state_;
};

TEST_F(RefTest, TheSameScriptValueGivesTheSameReference) {
    state_.DoString("f = function() end h = function() end t = {}");
    lua_getglobal(L(), "f");
    auto first = state_.ToFunction(L(), -1);
    auto second = state_.ToFunction(L(), -1);
    lua_pop(L(), 1);
    ASSERT_TRUE(first);
    EXPECT_EQ(first, second);
    EXPECT_GE(first->reference(), 1);
    EXPECT_EQ(first->holders(), 1);  // a read takes no count of its own
    lua_getglobal(L(), "h");
    auto other = state_.ToFunction(L(), -1);
    lua_getglobal(L(), "t");
    auto table = state_.ToTable(L(), -1);
    EXPECT_EQ(state_.ToFunction(L(), -1), nullptr);  // a table is not a function
    lua_pop(L(), 2);
    EXPECT_NE(other->reference(), first->reference());
    EXPECT_TRUE(table->present());
}

// AddRef makes two holders: the first Dispose goes from 2 to 1 and keeps the number, the second
// reaches 0 and frees it, the third does nothing.
TEST_F(RefTest, TheLastHolderFreesTheReference) {
    auto function = Function("function() return 1 end");
    function->AddRef();
    const int number = function->reference();
    function->Dispose();
    EXPECT_TRUE(function->present());
    function->Dispose();
    EXPECT_FALSE(function->present());
    EXPECT_LE(function->reference(), 0);
    function->Dispose();  // nothing more once released
    // The freed number no longer holds the function.
    lua_rawgeti(L(), LUA_REGISTRYINDEX, number);
    EXPECT_FALSE(lua_isfunction(L(), -1));
    lua_pop(L(), 1);
    // Reading the script value again makes a new, present reference.
    auto again = Function("result");
    EXPECT_TRUE(again->present());
    EXPECT_NE(again, function);
}

TEST_F(RefTest, DroppingTheLastOwnerFreesTheNumber) {
    auto function = Function("function() end");
    const int number = function->reference();
    function.reset();
    lua_rawgeti(L(), LUA_REGISTRYINDEX, number);
    // A freed registry slot may hold a free-list number, so the check is for no function rather
    // than for nil.
    EXPECT_FALSE(lua_isfunction(L(), -1));
    lua_pop(L(), 1);
}

// A released reference counts as null, so two released ones are equal though they came from
// different functions. Live references to different functions are not.
TEST_F(RefTest, EqualityOfReferences) {
    auto f = Function("function() end");
    auto g = Function("function() end");
    auto released = Function("function() end");
    auto alsoReleased = Function("function() end");
    released->Dispose();
    alsoReleased->Dispose();
    EXPECT_TRUE(LuaRef::Equals(f.get(), f.get()));
    EXPECT_FALSE(LuaRef::Equals(f.get(), g.get()));
    EXPECT_TRUE(LuaRef::Equals(nullptr, released.get()));
    EXPECT_TRUE(LuaRef::Equals(released.get(), alsoReleased.get()));
    EXPECT_TRUE(LuaRef::Equals(nullptr, nullptr));
    EXPECT_FALSE(LuaRef::Equals(f.get(), nullptr));
    EXPECT_FALSE(LuaRef::Equals(released.get(), f.get()));
}

// Each Check takes the next result from the left: 42, then two, then true. Invoke reads only the
// first, 3 for the arguments 1 and 2, and drops the rest.
TEST_F(RefTest, ACallReadsItsResultsInOrder) {
    auto function = Function("function(a, b) return a + b, 'two', true end");
    function->BeginPCall();
    function->Push(40);
    function->Push(2);
    EXPECT_EQ(function->argumentCount(), 2);
    function->PCall();
    EXPECT_EQ(function->Check<int>(), 42);
    EXPECT_EQ(function->Check<std::string>(), "two");
    EXPECT_TRUE(function->Check<bool>());
    function->EndPCall();
    EXPECT_EQ(lua_gettop(L()), 0);
    EXPECT_EQ((function->Invoke<int>(1, 2)), 3);
}

// The second Check asks for a result that does not exist. It throws and closes the call itself, so
// no EndPCall follows.
TEST_F(RefTest, AFailingReadEndsTheCall) {
    auto function = Function("function() return 1 end");
    function->BeginPCall();
    function->PCall();
    EXPECT_EQ(function->Check<int>(), 1);
    try {
        function->Check<bool>();
        FAIL();
    } catch (const LuaArgumentError& error) {
        EXPECT_STREQ(error.what(), "boolean expected, got no value");
    }
    EXPECT_FALSE(function->callOpen());
    EXPECT_EQ(lua_gettop(L()), 0);
    // Results of the wrong kind: the type error, nothing falls back.
    auto returnsNil = Function("function() return nil end");
    EXPECT_THROW(returnsNil->Invoke<bool>(), LuaArgumentError);
    // Fractions are cut toward zero, so 3.9 gives 3 and -3.9 gives -3, and a numeric string is
    // converted.
    EXPECT_EQ((Function("function() return 3.9 end")->Invoke<int>()), 3);
    EXPECT_EQ((Function("function() return -3.9 end")->Invoke<int>()), -3);
    EXPECT_EQ((Function("function() return '12' end")->Invoke<int>()), 12);
    EXPECT_EQ(lua_gettop(L()), 0);
}

// n is an upvalue that survives the error: the first call makes it 1 and fails, the second returns
// 2.
TEST_F(RefTest, AScriptErrorBecomesAnExceptionWithItsTraceback) {
    state_.DoString(
        "local n = 0 function failing() n = n + 1 if n == 1 then error('boom') end return n end");
    auto function = state_.GetFunction("failing");
    // The failed call must restore the stack to the height it found, 1 here, not clear it.
    lua_pushinteger(L(), 99);  // something of the caller's on the stack
    try {
        function->Call();
        FAIL();
    } catch (const LuaException& error) {
        EXPECT_NE(std::string(error.what()).find("boom"), std::string::npos) << error.what();
        EXPECT_NE(error.traceback().find("stack traceback:"), std::string::npos);
        EXPECT_NE(error.traceback().find("chunk:1"), std::string::npos) << error.traceback();
    }
    EXPECT_EQ(lua_gettop(L()), 1);
    // The function works again afterwards.
    EXPECT_EQ(function->Invoke<int>(), 2);
    EXPECT_EQ(lua_gettop(L()), 1);
}

TEST_F(RefTest, BeginningACallOnAReleasedFunctionRaises) {
    auto function = Function("function() end");
    function->Dispose();
    try {
        function->BeginPCall();
        FAIL();
    } catch (const LuaException& error) {
        EXPECT_EQ(error.what(), std::string(lua_texts::kFunctionDisposed));
    }
    EXPECT_EQ(lua_gettop(L()), 0);
    EXPECT_FALSE(function->callOpen());
}

// A host function that calls back into the same script function: the calls nest.
std::shared_ptr<LuaFunction> g_countdown;
// Calls the same LuaFunction object while its outer call is still open, then adds 1 to what came
// back.
int HostCountdown(lua_State* L) {
    const int n = static_cast<int>(lua_tonumber(L, 1));
    const int below = g_countdown->Invoke<int>(n - 1);
    lua_pushnumber(L, below + 1);
    return 1;
}

// Pushing 5 goes down to countdown(0), which returns 0, and five host calls add 1 each on the way
// up, giving 5. A nested call that overwrote the outer one's state would spoil the final Check.
TEST_F(RefTest, NestedCallsOfOneFunctionKeepTheirOwnState) {
    lua_register(L(), "host", &LuaGuard<&HostCountdown>);
    state_.DoString("function countdown(n) if n == 0 then return 0 end return host(n) end");
    g_countdown = state_.GetFunction("countdown");
    g_countdown->BeginPCall();
    g_countdown->Push(5);
    g_countdown->PCall();
    EXPECT_EQ(g_countdown->Check<int>(), 5);
    g_countdown->EndPCall();
    EXPECT_EQ(lua_gettop(L()), 0);
    g_countdown.reset();
}

TEST_F(RefTest, DelayedReleaseWaitsForTheFlush) {
    auto function = Function("function() return 7 end");
    state_.DelayDispose(function);
    EXPECT_EQ(state_.delayedReleaseCount(), 1u);
    EXPECT_TRUE(function->present());
    EXPECT_EQ(function->Invoke<int>(), 7);
    state_.FlushDelayedReleases();
    EXPECT_FALSE(function->present());
    EXPECT_EQ(state_.delayedReleaseCount(), 0u);
}

// The handle goes in as the script table itself, so self.n finds 4. After Dispose, indexing the
// argument raises a script error.
TEST_F(RefTest, ASelfTableReferenceIsPushedAsItsTable) {
    state_.DoString("t = {n = 4} function get(self) return self.n end");
    lua_getglobal(L(), "t");
    auto table = state_.ToTable(L(), -1);
    lua_pop(L(), 1);
    EXPECT_EQ(state_.GetFunction("get")->Invoke<int>(table), 4);
    table->Dispose();
    // A released table arrives as nil.
    EXPECT_THROW(state_.GetFunction("get")->Invoke<int>(table), LuaException);
}

TEST_F(RefTest, GlobalFunctionsByDottedName) {
    std::vector<std::string> warnings;
    // The writer holds a reference to the local vector, so it is removed before the test ends.
    LuaLog::SetWriter([&warnings](LuaLogLevel level, std::string_view text) {
        if (level == LuaLogLevel::Warning)
            warnings.emplace_back(text);
    });
    state_.DoString("a = {b = {c = function() return 5 end}}");
    auto function = state_.GetFunction("a.b.c");
    ASSERT_TRUE(function);
    EXPECT_EQ(function->Invoke<int>(), 5);
    EXPECT_EQ(state_.GetFunction("a.b.c"), function);
    EXPECT_EQ(state_.GetFunction("a.x.c"), nullptr);
    EXPECT_EQ(state_.GetFunction("a.b"), nullptr);
    // Passing false suppresses the warning, so only the two names before it are expected in the
    // list; a.b is there because it exists but is a table.
    EXPECT_EQ(state_.GetFunction("quiet", false), nullptr);
    LuaLog::SetWriter(nullptr);
    EXPECT_EQ(warnings, (std::vector<std::string>{"script function a.x.c does not exist",
                                                  "script function a.b does not exist"}));
}

// A plain TEST, because the state has to be destroyed while the handle is still held. The last
// Dispose must not touch the closed state.
TEST(RefLifetimeTest, ReferencesBecomeInertWhenTheStateCloses) {
    auto state = std::make_unique<LuaState>();
    state->DoString("function f() return 1 end");
    auto function = state->GetFunction("f");
    ASSERT_TRUE(function->present());
    state.reset();
    EXPECT_FALSE(function->present());
    EXPECT_EQ(function->state(), nullptr);
    EXPECT_THROW(function->BeginPCall(), LuaException);
    function->Dispose();
}

}  // namespace
}  // namespace engine
