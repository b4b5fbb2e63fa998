// The script-callable constructors and the per-type checks and pushes.
#include <gtest/gtest.h>

#include "tests/callbacks/CallbackFixture.h"

using namespace callbacks;

namespace {

// Adds nothing to the fixture; it exists so that the plain tests and the parameterized error cases
// share one suite name and one script state setup.
class CallbackConstructorTest : public CallbackFixture {};

// One failing constructor call: `call` is pasted into a script as an expression, and `message`
// only has to occur somewhere in the error, so a position prefix in front of it does no harm.
struct CtorError {
    const char* call;
    const char* message;
};

class CallbackConstructorErrorTest : public CallbackConstructorTest,
                                     public ::testing::WithParamInterface<CtorError> {};

TEST_P(CallbackConstructorErrorTest, BadArgumentsRaiseTheArgumentError) {
    // The inner function delays the call until pcall runs it, so the error ends up in the script
    // global `message` instead of leaving Run as a host exception.
    Run(std::string("ok, message = pcall(function() return ") + GetParam().call + " end)");
    Run("assert(not ok)");
    lua_getglobal(L(), "message");
    // The text is copied before the pop, because the pointer from lua_tostring is only good while
    // the string is still on the stack.
    const std::string message = lua_tostring(L(), -1);
    lua_pop(L(), 1);
    EXPECT_NE(message.find(GetParam().message), std::string::npos) << message;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CallbackConstructorErrorTest,
    ::testing::Values(CtorError{"CameraMgr.ListenerCall()", "function expected, got no value"},
                      CtorError{"CameraMgr.ListenerCall(1)", "function expected, got number"},
                      CtorError{"System.Action_int(function() end, 'x')",
                                "table expected, got string"}));

TEST_F(CallbackConstructorTest, NilGivesTheSharedDoNothingCallbackAndSelfComesFirst) {
    Run("a = CameraMgr.ListenerCall(nil) b = CameraMgr.ListenerCall(nil)");
    const auto a = Callback<CameraMgr_ListenerCall>("a");
    const auto b = Callback<CameraMgr_ListenerCall>("b");
    // Two separate constructor calls with nil compare equal, and the result is not empty: it holds
    // an entry that does nothing, which is why it can be called.
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a.empty());
    EXPECT_NO_THROW(a(1.5f));

    // `select('#', ...)` counts trailing and embedded nils, which the length of a table would not
    // do reliably. An explicit nil as second argument still counts as a self value: withNil(8)
    // calls f(nil, 8) and gives n = 2, while plain(7) calls f(7) and gives n = 1. The extra 99 is
    // ignored.
    Run("seen = {} function f(...) seen = {n = select('#', ...), ...} end "
        "plain = System.Action_int(f) withNil = System.Action_int(f, nil, 99) "
        "s = {} withSelf = System.Action_int(f, s)");
    Callback<System_Action_int>("plain")(7);
    Run("assert(seen.n == 1 and seen[1] == 7)");
    Callback<System_Action_int>("withNil")(8);
    Run("assert(seen.n == 2 and seen[1] == nil and seen[2] == 8)");
    Callback<System_Action_int>("withSelf")(9);
    Run("assert(seen.n == 2 and seen[1] == s and seen[2] == 9)");
}

// The check goes by the callback type, not by its parameter list, so a callback from one row is
// refused where the other row's type is wanted, in both directions.
TEST_F(CallbackConstructorTest, RowsWithTheSameSignatureAreDifferentTypes) {
    Run("six = System.Action_int(function() end) "
        "thirtyOne = engine.Events.EventAction_int(function() end)");
    using Six = engine::LuaStack<System_Action_int>;
    using ThirtyOne = engine::LuaStack<engine_Events_EventAction_int>;
    lua_getglobal(L(), "six");
    EXPECT_TRUE(Six::Test(L(), -1));
    EXPECT_FALSE(ThirtyOne::Test(L(), -1));
    lua_pop(L(), 1);
    lua_getglobal(L(), "thirtyOne");
    EXPECT_FALSE(Six::Test(L(), -1));
    EXPECT_TRUE(ThirtyOne::Test(L(), -1));
    lua_pop(L(), 1);
}

TEST_F(CallbackConstructorTest, CheckTakesNilAndItsOwnTypeOnly) {
    // A stale handle: a callback object that another object's finalizer kept after its own
    // finalizer gave the host callback back.
    Run("function MakeStale(make) "
        "  stale = nil "
        "  local function arm() "
        "    local keep = {make()} "
        "    getmetatable(newproxy(true)).__gc = function() stale = keep[1] end "
        "  end "
        "  arm() collectgarbage() collectgarbage() "
        "  assert(type(stale) == 'userdata') "
        "  assert(not pcall(function() stale(true) end)) "
        "  return stale "
        "end");
    // Each `value` is a script expression and `taken` is whether Test accepts it as a
    // WebCam_TakeCallback. A live callback of another type is refused, yet a stale handle is taken
    // even when it was made as System.Action_int.
    const struct {
        const char* value;
        bool taken;
    } cases[] = {{"nil", true},
                 {"WebCam.TakeCallback(function() end)", true},
                 {"MakeStale(function() return WebCam.TakeCallback(function() end) end)", true},
                 {"MakeStale(function() return System.Action_int(function() end) end)", true},
                 {"DRTool.DRScreenShoter.TakeCallback(function() end)", false},
                 {"function() end", false},
                 {"{}", false},
                 {"1", false},
                 {"'text'", false},
                 {"true", false}};
    for (const auto& c : cases) {
        // Going through a global lets the script evaluate the expression; for "nil" the global
        // stays unset and lua_getglobal pushes nil, which is the value to test.
        Run(std::string("value = ") + c.value);
        lua_getglobal(L(), "value");
        EXPECT_EQ(engine::LuaStack<WebCam_TakeCallback>::Test(L(), -1), c.taken) << c.value;
        lua_pop(L(), 1);
    }
}

// A default-constructed callback has no entries and reaches the script as nil. This differs from
// the do-nothing callback that a constructor gives for nil, which has one entry.
TEST_F(CallbackConstructorTest, PushOfNoCallbackIsNil) {
    SetGlobal("none", System_Action_int());
    Run("assert(none == nil)");
}

}  // namespace
