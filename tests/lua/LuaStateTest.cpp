// The script state: module tables, static-library tables, the logger, running code, the main
// state, and the error boundary.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Dispatcher.h"
#include "platform/lua/LuaBinding.h"
#include "platform/lua/LuaBoundary.h"
#include "platform/lua/LuaLog.h"
#include "platform/lua/LuaState.h"
#include "tests/lua/LuaTestSupport.h"

namespace engine {
namespace {

// The tests share a script state made anew for each one and an Eval that turns a result or an
// error into text. They open modules, bind classes and static libraries, run scripts and then
// check the text together with the stack height and the count of open modules. Each BeginModule
// needs its EndModule, innermost first, except after a failed one.
class StateTest : public ::testing::Test {
protected:
    lua_State* L() { return state_.L(); }
    std::string Eval(const std::string& expression) {
        return lua_test::Evaluate(L(), expression).text;
    }
    LuaState state_;
};

TEST_F(StateTest, ModuleTablesAreMadeOrContinued) {
    state_.BeginModule(nullptr);
    state_.BeginModule("Outer");
    state_.BeginModule("Inner");
    // The nameless outermost module counts as open, giving 3, but adds nothing to the path, which
    // lists only Outer and Inner.
    EXPECT_EQ(state_.openModules(), 3);
    EXPECT_EQ(state_.ModulePath(), "Outer.Inner");
    EXPECT_THROW(state_.RegConstant("unused", 1), LuaException);  // no variables in modules
    state_.EndModule();
    state_.EndModule();
    state_.EndModule();
}

TEST_F(StateTest, ModuleTablesHoldFunctionsAndContinueExistingTables) {
    // The table exists before the module opens; finding kept afterwards shows that BeginModule
    // continued it instead of replacing it.
    state_.DoString("Outer = {kept = 1}");
    state_.BeginModule(nullptr);
    state_.BeginModule("Outer");
    // A lambda without captures converts to a plain Lua C function. Its return value is the number
    // of results left on the stack.
    state_.RegFunction("f", [](lua_State* L) {
        lua_pushliteral(L, "f");
        return 1;
    });
    state_.EndModule();
    state_.EndModule();
    EXPECT_EQ(state_.openModules(), 0);
    EXPECT_EQ(Eval("Outer.kept"), "1");
    EXPECT_EQ(Eval("Outer.f()"), "f");
    EXPECT_EQ(lua_gettop(L()), 0);
}

TEST_F(StateTest, AModuleNameHoldingAnotherValueFails) {
    state_.DoString("Taken = 5");
    state_.BeginModule(nullptr);
    state_.BeginModule("Fine");
    state_.EndModule();
    try {
        // The failure also closes the module opened with nullptr and restores the stack, so the
        // test makes no EndModule call after it. The finished module Fine stays.
        state_.BeginModule("Taken");
        FAIL();
    } catch (const LuaException& error) {
        EXPECT_STREQ(error.what(), "create table Taken fail");
    }
    EXPECT_EQ(lua_gettop(L()), 0);
    EXPECT_EQ(state_.openModules(), 0);
    EXPECT_EQ(Eval("type(Fine)"), "table");
}

// A class of a namespace: its texts carry the dotted path.
struct Downloader {
    int F(int a) { return a; }
    int F(const std::string&) { return -1; }
};
// SelfFn binds a free function that receives the object as its first parameter. The two functions
// differ in their second parameter, so the script argument selects one: 3 goes through F1 and
// returns 3, 'x' goes through F2 and returns -1.
int F1(Downloader& d, int a, int) {
    return d.F(a);
}
int F2(Downloader& d, const std::string& s, int) {
    return d.F(s);
}

TEST_F(StateTest, ClassNamesCarryTheirModulePath) {
    state_.BeginModule(nullptr);
    state_.BeginModule("DramSel");
    state_.BeginModule("CarvoskRuntime");
    bind::Class<Downloader>(state_, "DownloadMgr")
        .Function<bind::SelfFn<&F1>, bind::SelfFn<&F2>>("UpdateF")
        .New<bind::Ctor<>>()
        .ToString()
        .End();
    state_.EndModule();
    state_.EndModule();
    state_.EndModule();
    state_.DoString("d = DramSel.CarvoskRuntime.DownloadMgr.New()");
    EXPECT_EQ(Eval("d:UpdateF(3, 0)"), "3");
    EXPECT_EQ(Eval("d:UpdateF('x', 0)"), "-1");
    // A boolean fits neither overload, and the error names the full dotted path.
    EXPECT_EQ(lua_test::FirstLine(Eval("d:UpdateF(true, 0)")),
              "invalid arguments to method: DramSel.CarvoskRuntime.DownloadMgr.UpdateF");
    EXPECT_EQ(lua_test::FirstLine(Eval("DramSel.CarvoskRuntime.DownloadMgr.New(1)")),
              "invalid arguments to ctor method: DramSel.CarvoskRuntime.DownloadMgr.New");
    EXPECT_EQ(Eval("tostring(d)"), "DramSel.CarvoskRuntime.DownloadMgr");
}

struct Tool {
    static inline int level = 3;
    // The const is what makes the bound field read-only; the test expects a script assignment to
    // it to fail.
    static inline const int limit = 9;
    static int Twice(int v) { return v * 2; }
    // The getter returns a fixed text and the setter writes to last, so the test can tell which of
    // the two a script access reached.
    static std::string Name() { return "tool"; }
    static void SetName(const std::string& name) { last = name; }
    static inline std::string last;
};

TEST_F(StateTest, StaticLibraries) {
    state_.BeginModule(nullptr);
    bind::StaticLib(state_, "Tool")
        .Function<bind::Fn<&Tool::Twice>>("Twice")
        .Field<&Tool::level>("level")
        .Field<&Tool::limit>("limit")
        .Property<&Tool::Name, &Tool::SetName>("name")
        .End();
    state_.EndModule();
    EXPECT_EQ(Eval("Tool.Twice(4)"), "8");
    // An assignment is a statement and cannot stand in an expression, so it is wrapped in a
    // function called on the spot.
    EXPECT_EQ(Eval("(function() Tool.level = 5 return Tool.level end)()"), "5");
    EXPECT_EQ(Tool::level, 5);
    EXPECT_EQ(Eval("Tool.limit"), "9");
    EXPECT_EQ(lua_test::FirstLine(Eval("(function() Tool.limit = 1 end)()")), "limit is read-only");
    state_.DoString("Tool.name = 'set'");
    EXPECT_EQ(Tool::last, "set");
    EXPECT_EQ(Eval("Tool.name"), "tool");
    // A name the library does not hold is an ordinary field of its table.
    EXPECT_EQ(Eval("(function() Tool.extra = 1 return rawget(Tool, 'extra') end)()"), "1");
}

TEST_F(StateTest, TheLoggerIsSharedWithScriptsAndSwitchable) {
    std::vector<std::pair<LuaLogLevel, std::string>> lines;
    // The writer refers to a local vector and the logger is shared by the process, so the writer
    // must be removed and logging switched on again before the test ends.
    LuaLog::SetWriter([&lines](LuaLogLevel level, std::string_view text) {
        lines.emplace_back(level, std::string(text));
    });
    state_.DoString("print('a', 1, nil, true)");
    LuaLog::Warning("careful");
    // Switching the logger off drops print output and warnings, but errors still reach the writer;
    // three lines are expected from five calls.
    LuaLog::SetEnabled(false);
    state_.DoString("print('dropped')");
    LuaLog::Warning("dropped");
    LuaLog::Error("always");
    LuaLog::SetEnabled(true);
    LuaLog::SetWriter(nullptr);
    const std::vector<std::pair<LuaLogLevel, std::string>> expected = {
        {LuaLogLevel::Info, "a\t1\tnil\ttrue"},
        {LuaLogLevel::Warning, "careful"},
        {LuaLogLevel::Error, "always"},
    };
    EXPECT_EQ(lines, expected);
}

TEST_F(StateTest, RunningCodeReportsFailuresAndRestoresTheStack) {
    // The value is a marker. Each failing run must leave the stack as it found it, so the height
    // at the end is still 1 and not 0.
    lua_pushinteger(L(), 1);
    try {
        state_.DoString("this is not lua");
        FAIL();
    } catch (const LuaException& error) {
        EXPECT_NE(std::string(error.what()).find("chunk"), std::string::npos) << error.what();
    }
    try {
        // The leading = makes Lua use the name as it stands, giving "script:1:" in the message.
        // Without a name the chunk is called "chunk", as the first case checks.
        state_.DoString("local function inner() error('deep') end inner()", "=script");
        FAIL();
    } catch (const LuaException& error) {
        EXPECT_EQ(std::string(error.what()), "script:1: deep");
        EXPECT_NE(error.traceback().find("inner"), std::string::npos) << error.traceback();
    }
    try {
        // An error value need not be text; a table gets a substitute message naming its type.
        state_.DoString("error({})");
        FAIL();
    } catch (const LuaException& error) {
        EXPECT_EQ(std::string(error.what()), "(error object is a table value)");
    }
    EXPECT_EQ(lua_gettop(L()), 1);
}

TEST(StateLifetimeTest, TheFirstStateIsTheMainState) {
    // The main state is process-wide, so this stops the test at once if some other state is still
    // alive.
    ASSERT_EQ(LuaState::Main(), nullptr);
    auto first = std::make_unique<LuaState>();
    auto second = std::make_unique<LuaState>();
    EXPECT_EQ(LuaState::Main(), first.get());
    EXPECT_EQ(LuaState::From(second->L()), second.get());
    // A coroutine has its own lua_State pointer, and From must still lead to the state that
    // created it. The pop drops the stack's reference to the thread.
    lua_State* thread = lua_newthread(first->L());
    EXPECT_EQ(LuaState::From(thread), first.get());
    lua_pop(first->L(), 1);
    // Main becomes null and does not pass to the second state, which can still be found from its
    // own pointer.
    first.reset();
    EXPECT_EQ(LuaState::Main(), nullptr);
    EXPECT_EQ(LuaState::From(second->L()), second.get());
}

struct Held : Object {};

TEST(StateLifetimeTest, DisposingReleasesTheHostObjects) {
    auto object = std::make_shared<Held>();
    LuaState state;
    LuaStack<std::shared_ptr<Held>>::Push(state.L(), object);
    lua_setglobal(state.L(), "held");
    // One reference is the local variable and the other belongs to the userdata. Dispose releases
    // the second, and a repeated Dispose must do no harm.
    EXPECT_EQ(object.use_count(), 2);
    state.Dispose();
    EXPECT_TRUE(state.disposed());
    EXPECT_EQ(object.use_count(), 1);
    state.Dispose();
}

// The boundary: a C++ exception thrown with live C++ objects in the glue's frames; their
// destructors run before the script error is raised.
int g_destroyed = 0;
struct Tracker {
    std::vector<int> memory = std::vector<int>(64, 1);
    ~Tracker() { ++g_destroyed; }
};
struct Thrower {
    // The tracker is alive when the exception leaves, so its destructor counts only if the C++
    // stack really unwinds. Raising the Lua error with a long jump from inside could skip it.
    static void Throw(const std::string& text) {
        Tracker tracker;
        throw std::runtime_error(text + " with a long enough text to live on the heap");
    }
    // An int is not a std::exception and carries no message, so the boundary reports a fixed text.
    static void ThrowUnknown() { throw 5; }
};

TEST_F(StateTest, TheBoundaryLeavesEveryCppScopeBeforeRaising) {
    state_.BeginModule(nullptr);
    bind::StaticLib(state_, "Thrower")
        .Function<bind::Fn<&Thrower::Throw>>("Throw")
        .Function<bind::Fn<&Thrower::ThrowUnknown>>("ThrowUnknown")
        .End();
    state_.EndModule();
    g_destroyed = 0;
    // Each round creates one Tracker, so the counter must reach exactly 3. pcall returns false and
    // then the message; select(2, ...) keeps the message.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Eval("select(2, pcall(Thrower.Throw, 'failed'))"),
                  "failed with a long enough text to live on the heap");
    }
    EXPECT_EQ(g_destroyed, 3);
    EXPECT_EQ(Eval("select(2, pcall(Thrower.ThrowUnknown))"), "unknown host failure");
    // A script error raised inside a protected call from host code comes back as a LuaException.
    state_.DoString("function callThrower() Thrower.Throw('again') end");
    EXPECT_THROW(state_.GetFunction("callThrower")->Call(), LuaException);
    EXPECT_EQ(lua_gettop(L()), 0);
}

// The script examples of docs/lua.md run as they stand.
TEST(DocsTest, TheLuaExamplesRun) {
    std::ifstream file(std::string(GAMEHOST_SOURCE_DIR) + "/docs/lua.md");
    ASSERT_TRUE(file) << "docs/lua.md";
    std::string line;
    std::ostringstream block;
    bool inBlock = false;
    int blocks = 0;
    while (std::getline(file, line)) {
        if (!inBlock && line == "```lua") {
            inBlock = true;
            // Clears the text of the previous example. Each block then runs in a new state, so an
            // example cannot depend on globals set by an earlier one.
            block.str({});
        } else if (inBlock && line == "```") {
            inBlock = false;
            ++blocks;
            LuaState state;
            EXPECT_NO_THROW(state.DoString(block.str(), "=docs")) << block.str();
        } else if (inBlock) {
            block << line << '\n';
        }
    }
    // Guards against an empty pass: if the fences in the document stopped matching, no block would
    // run and nothing else here would fail.
    EXPECT_GE(blocks, 4);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

int DisposeFromScript(lua_State* L) {
    LuaState::From(L)->Dispose();
    return 0;
}

// Host code that a script calls may dispose the state (destroying the component that owns it):
// the running call must not lose its stack under it.
class DisposeDuringACall : public ::testing::Test {
protected:
    // The dispatcher queue is shared by the process, so it is emptied before and after each test
    // to keep the pending counts meaningful.
    void SetUp() override { Dispatcher::Clear(); }
    void TearDown() override { Dispatcher::Clear(); }
};

TEST_F(DisposeDuringACall, WaitsForTheOutermostCallThenRuns) {
    LuaState state;
    lua_register(state.L(), "disposeme", LuaGuard<&DisposeFromScript>);
    // The dispose request comes from a nested call, and the script then keeps allocating a table
    // and 1000 strings. Reaching done = 1000 shows that the state stayed usable until the
    // outermost call returned.
    state.DoString(
        "local function inner() disposeme() end\n"
        "inner()\n"
        "local after = {}\n"
        "for i = 1, 1000 do after[i] = tostring(i) end\n"
        "done = #after\n");
    ASSERT_FALSE(state.disposed());
    EXPECT_TRUE(state.disposePending());
    EXPECT_EQ(lua_test::Evaluate(state.L(), "done").text, "1000");
    // The postponed Dispose sits in the dispatcher queue and takes effect only when that queue
    // runs.
    Dispatcher::RunPending();
    EXPECT_TRUE(state.disposed());
    EXPECT_FALSE(state.disposePending());
}

// With no script call running there is nothing to wait for, so the state is disposed directly and
// nothing is posted.
TEST_F(DisposeDuringACall, OutsideACallItRunsAtOnce) {
    LuaState state;
    state.Dispose();
    EXPECT_TRUE(state.disposed());
    EXPECT_EQ(Dispatcher::PendingCount(), 0u);
}

TEST_F(DisposeDuringACall, AStateDestroyedBeforeThePostedDisposeIsLeftAlone) {
    auto state = std::make_unique<LuaState>();
    lua_register(state->L(), "disposeme", LuaGuard<&DisposeFromScript>);
    state->DoString("disposeme()");
    // The dispose request is still queued when its state goes away, so the queued work has to
    // notice that before it uses the state.
    state.reset();
    Dispatcher::RunPending();  // must not touch the destroyed state
    EXPECT_EQ(Dispatcher::PendingCount(), 0u);
}

}  // namespace
}  // namespace engine
