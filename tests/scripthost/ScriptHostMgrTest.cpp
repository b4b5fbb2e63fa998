// The script host over a script bundle packed by gamehost-pack: name mapping, the start order,
// script failures, host-to-script calls, Close, the singleton rule and the ABI choice.
#include <gmock/gmock.h>

#include <filesystem>
#include <thread>

#include "host/shell/scripthost/ReflectionHelp.h"
#include "host/shell/scripthost/ScriptHostTexts.h"
#include "host/shell/scripthost/SysInfoUtil.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Log.h"
#include "platform/lua/LuaException.h"
#include "platform/lua/LuaLooper.h"
#include "platform/lua/LuaState.h"
#include "tests/scripthost/ScriptHostFixture.h"

namespace {

using namespace scripthost_test;
using engine::LuaLogLevel;
using engine::RuntimePlatform;
using ::testing::Contains;
using ::testing::HasSubstr;
namespace texts = scripthost_texts;

// ---- Name mapping ------------------------------------------------

struct Mapping {
    // The name as a script would request it, with or without the .lua ending and with dots or
    // slashes between folders.
    const char* name;
    RuntimePlatform platform;
    bool use32;
    // The full asset path expected inside the bundle, compared character by character.
    const char* asset;
};

class NameMappingTest : public testing::TestWithParam<Mapping> {};

TEST_P(NameMappingTest, MapsToTheBundleAsset) {
    const Mapping& m = GetParam();
    EXPECT_EQ(LuaScriptMgr::MapScriptName(m.name, m.platform, m.use32), m.asset);
}

// The cases pin the order of the rewriting. Every ".lua" is cut, not just the ending, so
// "config.luadata.lua" becomes "configdata"; then dots turn into slashes, letters become lower
// case and ".lua.bytes" is added. The cut is case-sensitive: "MAIN.LUA" keeps its ending, which
// turns into a folder step and gives "main/lua.lua.bytes". The Windows editor shares the Android
// folders.
INSTANTIATE_TEST_SUITE_P(
    Names, NameMappingTest,
    testing::Values(Mapping{"main.lua", RuntimePlatform::Android, false,
                            "assets/luabuilds/Android/arm64/main.lua.bytes"},
                    Mapping{"Framework.Util.Timer", RuntimePlatform::Android, false,
                            "assets/luabuilds/Android/arm64/framework/util/timer.lua.bytes"},
                    Mapping{"Framework/Util/Timer", RuntimePlatform::Android, false,
                            "assets/luabuilds/Android/arm64/framework/util/timer.lua.bytes"},
                    Mapping{"config.luadata.lua", RuntimePlatform::Android, false,
                            "assets/luabuilds/Android/arm64/configdata.lua.bytes"},
                    Mapping{"MAIN.LUA", RuntimePlatform::Android, false,
                            "assets/luabuilds/Android/arm64/main/lua.lua.bytes"},
                    Mapping{"main.lua", RuntimePlatform::Android, true,
                            "assets/luabuilds/Android/normal/main.lua.bytes"},
                    Mapping{"main.lua", RuntimePlatform::WindowsEditor, false,
                            "assets/luabuilds/Android/arm64/main.lua.bytes"},
                    Mapping{"main.lua", RuntimePlatform::OSXPlayer, true,
                            "assets/luabuilds/luavm/main.lua.bytes"},
                    Mapping{"main.lua", RuntimePlatform::IPhonePlayer, true,
                            "assets/luabuilds/iOS/x86/main.lua.bytes"},
                    Mapping{"main.lua", RuntimePlatform::IPhonePlayer, false,
                            "assets/luabuilds/iOS/x64/main.lua.bytes"}));

// The exception is caught by hand because its exact text matters, not just its type. FAIL covers
// the path where nothing is thrown.
TEST(NameMapping, OtherPlatformsAreRefused) {
    try {
        LuaScriptMgr::MapScriptName("main.lua", RuntimePlatform::LinuxPlayer, false);
        FAIL() << "no failure";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), texts::kUnsupportedPlatform);
    }
}

// ---- The host over a packed bundle -------------------------------

// Scripts report to the test through this global table, read back with InvokeFunction.
const char* kMain =
    "order = order or {}\n"
    "order[#order + 1] = UpdateBeat ~= nil and 'main-after-start' or 'main-before-start'\n"
    "beats = 0\n"
    "UpdateBeat:Add(function() beats = beats + 1 end)\n"
    "function count(...) return select('#', ...) end\n"
    "function first(...) local a = ...; return a end\n"
    "function report() return table.concat(order, ',') .. ';' .. beats end\n"
    "function fail() error('boom') end\n"
    "function record(...) last = select('#', ...) end\n"
    "function last_count() return last end\n";

// Adds readers for values that scripts return. Each turns a result of the wrong type into a marker
// no correct script would return, so a failed call shows up as a plain mismatch.
class ScriptHostTest : public ScriptHostFixture {
protected:
    // StartLua's pieces ran through the bundle: the order table as text, and the beats counted.
    std::string Report() {
        auto value = host->InvokeFunction("report");
        auto* text = std::get_if<std::string>(&value);
        return text ? *text : "<none>";
    }
    // Lua numbers arrive as double. The callers ask for counts, which cannot be negative, so -1
    // clearly means that no number came back.
    double Number(const std::string& function, const LuaScriptMgr::Args& args) {
        auto value = host->InvokeFunction(function, args);
        auto* number = std::get_if<double>(&value);
        return number ? *number : -1;
    }
};

TEST_F(ScriptHostTest, StartRunsStartScriptMainAndTrailerThenTheLooper) {
    // The trailer appends to the table that main.lua creates, so the report shows both that it ran
    // and that it ran second.
    PackScripts({{"main.lua", kMain}, {"destory.lua", "destroyed = true"}},
                "order[#order + 1] = 'trailer'");
    MakeHost();
    LoadAndPrepare();
    EXPECT_THAT(Lines(LuaLogLevel::Info), Contains(texts::kUseBundle));
    EXPECT_THAT(luaLines,
                Contains(testing::Pair(LuaLogLevel::Info, HasSubstr(texts::kRegisterCost))));
    EXPECT_TRUE(host->statePrepared.load());
    // Preparation alone does not load the game; only StartLua sets this flag.
    EXPECT_FALSE(host->gameLoaded);
    // Nothing registered the binder yet: preparation logs it and goes on.
    EXPECT_THAT(engineErrors, Contains(HasSubstr("cannot find type LuaBinder in  gamehost")));
    EXPECT_THAT(engineErrors, Contains(HasSubstr("cannot find type DelegateFactory in  gamehost")));

    host->StartLua();
    EXPECT_TRUE(host->gameLoaded);
    ASSERT_TRUE(host->luaLooper);
    EXPECT_THAT(Lines(LuaLogLevel::Info), Contains(HasSubstr("Do main.lua cost time: ")));
    engine::FrameLoop::Step(1.0f / 30.0f);
    engine::FrameLoop::Step(1.0f / 30.0f);
    // "main-after-start" means UpdateBeat already existed when main.lua ran, so the start script
    // came first. The 2 is one beat for each of the two frames stepped since StartLua.
    EXPECT_EQ(Report(), "main-after-start,trailer;2");
}

TEST_F(ScriptHostTest, ABundleWithoutTrailerRunsOnlyMain) {
    PackScripts({{"main.lua", kMain}});
    MakeHost();
    LoadAndPrepare();
    host->StartLua();
    // The count stays 0 because no frame is stepped after StartLua, and beats come only from
    // frames.
    EXPECT_EQ(Report(), "main-after-start;0");
}

// An error in main.lua leaves StartLua as an exception, and everything after it is skipped: the
// trailer, the looper and the loaded flag.
TEST_F(ScriptHostTest, AFailingMainLeavesTheGameUnloaded) {
    PackScripts({{"main.lua", "error('main broke')"}}, "broken_trailer_ran = true");
    MakeHost();
    LoadAndPrepare();
    try {
        host->StartLua();
        FAIL() << "no failure";
    } catch (const engine::LuaException& error) {
        EXPECT_THAT(error.what(), HasSubstr("main broke"));
    }
    EXPECT_FALSE(host->gameLoaded);
    EXPECT_FALSE(host->luaLooper);
    // A global that was never assigned reads as nil, so this holds only if the trailer was
    // skipped. It also shows that the state can still run code after the failure.
    host->luaState->DoString("assert(broken_trailer_ran == nil)");
}

// Here main.lua succeeds and the trailer throws, which places the trailer before both the looper
// and the loaded flag.
TEST_F(ScriptHostTest, AFailingTrailerStopsBeforeTheLooper) {
    PackScripts({{"main.lua", kMain}}, "error('trailer broke')");
    MakeHost();
    LoadAndPrepare();
    EXPECT_THROW(host->StartLua(), engine::LuaException);
    EXPECT_FALSE(host->gameLoaded);
    EXPECT_FALSE(host->luaLooper);
}

TEST_F(ScriptHostTest, AMissingScriptIsWarnedAndNotRun) {
    PackScripts({{"main.lua", kMain}});
    MakeHost();
    LoadAndPrepare();
    // A prepared state is enough for this call; StartLua is not needed. The missing file does not
    // throw here: the lookup warns with the mapped path and the run logs an error with the name as
    // given.
    host->DoFile("nothere.lua");
    EXPECT_THAT(Lines(LuaLogLevel::Warning),
                Contains("Can not found: assets/luabuilds/Android/arm64/nothere.lua.bytes at "
                         "bundle."));
    EXPECT_THAT(Lines(LuaLogLevel::Error), Contains(HasSubstr("cannot open nothere.lua")));
}

struct CallCase {
    // How many values the host puts into the array.
    int values;
    // How many arguments the Lua function sees; a double because Lua returns its numbers that way.
    double counted;
};

class CallFunctionTest : public ScriptHostTest, public testing::WithParamInterface<CallCase> {};

TEST_P(CallFunctionTest, SpreadsUpToNineValues) {
    PackScripts({{"main.lua", kMain}});
    MakeHost();
    LoadAndPrepare();
    host->StartLua();
    std::vector<LuaScriptMgr::Value> values;
    for (int i = 0; i < GetParam().values; ++i) {
        values.emplace_back(static_cast<double>(i));
    }
    // CallFunction hands nothing back, so the script stores the count and a second call fetches
    // it. InvokeFunction returns its count directly, so both routes are checked with the same
    // values.
    host->CallFunction("record", values);
    EXPECT_EQ(Number("last_count", std::nullopt), GetParam().counted);
    EXPECT_EQ(Number("count", values), GetParam().counted);
}

// Nine is the last size that is spread into separate arguments. Ten values arrive as one table, so
// select('#', ...) gives 1.
INSTANTIATE_TEST_SUITE_P(Counts, CallFunctionTest,
                         testing::Values(CallCase{0, 0}, CallCase{1, 1}, CallCase{9, 9},
                                         CallCase{10, 1}));

TEST_F(ScriptHostTest, CallsWithoutArraysAndBeforeTheGameIsLoaded) {
    PackScripts({{"main.lua", kMain}});
    MakeHost();
    LoadAndPrepare();
    // Prepared but not started: CallFunction drops, InvokeFunction still calls.
    host->luaState->DoString("function early() return 'early' end");
    host->CallFunction("early");
    auto early = host->InvokeFunction("early");
    EXPECT_EQ(std::get<std::string>(early), "early");
    // main.lua has not run yet, so "report" does not exist and the result is empty rather than an
    // exception.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(host->InvokeFunction("report")));

    host->StartLua();
    // An empty array spreads into no arguments at all; it does not arrive as an empty table.
    host->CallFunction("record", std::vector<LuaScriptMgr::Value>{});
    EXPECT_EQ(Number("last_count", std::nullopt), 0);
    host->CallFunction("record", std::vector<LuaScriptMgr::Value>{true, std::string("x")});
    EXPECT_EQ(Number("last_count", std::nullopt), 2);
    // The count was 2 before this call, so reading 0 proves that the call went through and passed
    // nothing.
    host->CallFunction("record");
    EXPECT_EQ(Number("last_count", std::nullopt), 0);
    // The array of ten arrives whole.
    std::vector<LuaScriptMgr::Value> ten(10, std::string("v"));
    host->luaState->DoString("function len(t) return #t end");
    EXPECT_EQ(Number("len", ten), 10);
    // Failures are logged and go no further.
    host->CallFunction("fail");
    EXPECT_TRUE(std::holds_alternative<std::monostate>(host->InvokeFunction("fail")));
    EXPECT_THAT(Lines(LuaLogLevel::Error), Contains(HasSubstr("boom")));
}

// ---- Preparation -------------------------------------------------

class PreparationTest : public ScriptHostTest {
protected:
    // Registrations outlive a test, and some handlers here capture its locals by reference. Left
    // in place, they would be called by the next preparation with dangling references, and would
    // hide the missing-type errors other tests expect. A class that was never registered is
    // unregistered here too.
    void TearDown() override {
        ReflectionHelp::Unregister(texts::kBinderClass);
        ReflectionHelp::Unregister(texts::kDelegateClass);
        ScriptHostTest::TearDown();
    }
};

TEST_F(PreparationTest, RegisteredEntryPointsRunInOrderWithTheState) {
    PackScripts({{"main.lua", kMain}});
    std::vector<std::string> calls;
    // The entry points have to be registered before Init, since preparation looks them up by
    // class, method and argument types.
    ReflectionHelp::Register(
        texts::kBinderClass, texts::kBinderMethod, {typeid(engine::LuaState*)},
        [&](const std::any&, const std::vector<std::any>& args) -> std::any {
            lua_State* L = std::any_cast<engine::LuaState*>(args[0])->L();
            // The stack was emptied after the native modules were opened.
            const bool empty = lua_gettop(L) == 0;
            // "pb" is a table only once the native modules are open, so finding it here shows that
            // binding comes after them.
            lua_getglobal(L, "pb");
            calls.push_back(empty && lua_istable(L, -1) ? "bind" : "bind-unprepared");
            // Drops the global pushed above, so the stack is handed back as empty as it was found.
            lua_settop(L, 0);
            return {};
        });
    ReflectionHelp::Register(texts::kDelegateClass, texts::kDelegateMethod, {},
                             [&](const std::any&, const std::vector<std::any>&) -> std::any {
                                 calls.push_back("delegates");
                                 return {};
                             });
    MakeHost();
    LoadAndPrepare();
    // The vector is read only after LoadAndPrepare has waited for the worker, so no handler is
    // still writing to it.
    EXPECT_EQ(calls, (std::vector<std::string>{"bind", "delegates"}));
    EXPECT_THAT(engineErrors, testing::Not(Contains(HasSubstr("cannot find type"))));
}

// The binder throws on the worker. The exception must not escape the thread; it ends up as a
// logged error, and the state stays out of reach.
TEST_F(PreparationTest, AFailingStepLeavesTheStateUnpreparedAndPostsNothing) {
    ReflectionHelp::Register(texts::kBinderClass, texts::kBinderMethod, {typeid(engine::LuaState*)},
                             [](const std::any&, const std::vector<std::any>&) -> std::any {
                                 throw std::runtime_error("binding broke");
                             });
    MakeHost();
    bool prepared = false;
    host->Init([&] { prepared = true; });
    while (host->isPreparing()) {
        std::this_thread::yield();
    }
    // The flag is expected to stay false, so this uses up all 100 frames and would catch a
    // completion that arrives late.
    StepUntil(prepared);
    EXPECT_FALSE(prepared);
    EXPECT_FALSE(host->statePrepared.load());
    EXPECT_EQ(host->GetState(), nullptr);
    // The logged text is the exception's message with a line break added.
    EXPECT_THAT(Lines(LuaLogLevel::Error), Contains("binding broke\n"));
}

TEST(ReflectionHelpTest, AMethodIsFoundOnlyForTheArgumentTypes) {
    std::vector<std::string> errors;
    // No fixture restores the log here. The writer captures a local vector, so it has to be
    // cleared before the test returns.
    engine::Log::SetWriter([&](engine::LogType type, std::string_view line) {
        if (type == engine::LogType::Error) {
            errors.emplace_back(line);
        }
    });
    ReflectionHelp::Register("Calc, tests", "Twice", {typeid(int)},
                             [](const std::any&, const std::vector<std::any>& args) -> std::any {
                                 return std::any_cast<int>(args[0]) * 2;
                             });
    // The braces build a list holding one int, which matches the registered type, and 21 doubled
    // gives 42.
    EXPECT_EQ(std::any_cast<int>(ReflectionHelp::CallMethod("Calc, tests", "Twice", {}, {21})), 42);
    // A double does not match the registered int and nothing is converted, so the lookup fails and
    // the result is empty. A wrong method name and a wrong class name fail the same way.
    EXPECT_FALSE(ReflectionHelp::CallMethod("Calc, tests", "Twice", {}, {2.0}).has_value());
    EXPECT_FALSE(ReflectionHelp::CallMethod("Calc, tests", "Half", {}, {1}).has_value());
    EXPECT_FALSE(ReflectionHelp::CallMethod("Calc", "Twice", {}, {1}).has_value());
    ReflectionHelp::Unregister("Calc, tests");
    engine::Log::SetWriter({});
    ASSERT_EQ(errors.size(), 3u);
    // The class string is split at the comma and the space after it is kept, which explains the
    // two spaces in the message. Wrong argument types and a wrong method are reported in the same
    // words as a missing type. "Calc" has no comma, so nothing follows "in " in the third message.
    EXPECT_THAT(errors[0], HasSubstr("cannot find type Calc in  tests"));
    EXPECT_THAT(errors[1], HasSubstr("cannot find type Calc in  tests"));
    EXPECT_THAT(errors[2], HasSubstr("cannot find type Calc in "));
}

// ---- Close -------------------------------------------------------

bool g_destroyed = false;

TEST_F(ScriptHostTest, CloseRunsDestroyScriptOnlyWhenPrepared) {
    // The destroy script calls a function that does not exist yet; the test registers it before
    // closing.
    PackScripts({{"main.lua", kMain}, {"destory.lua", "mark()"}});
    g_destroyed = false;
    MakeHost();
    LoadAndPrepare();
    host->StartLua();
    // Lua takes a plain C function here, so the lambda cannot capture anything and reports through
    // the namespace-level flag. It is registered on the live state, which Close then uses for the
    // destroy script before disposing it.
    lua_register(host->luaState->L(), "mark", [](lua_State*) {
        g_destroyed = true;
        return 0;
    });
    host->Close();
    EXPECT_TRUE(g_destroyed);
    EXPECT_EQ(host->luaState, nullptr);
    EXPECT_FALSE(host->gameLoaded);
    EXPECT_FALSE(host->statePrepared.load());
    EXPECT_FALSE(host->luaLooper);
    const size_t lines = luaLines.size();
    host->Close();  // nothing left to do
    // An unchanged line count shows that the second Close neither ran the destroy script again nor
    // logged anything.
    EXPECT_EQ(luaLines.size(), lines);
}

// The bundle is loaded but Init is never called. If Close ran the destroy script anyway, its error
// would show up in the log.
TEST_F(ScriptHostTest, CloseBeforePreparationRunsNoDestroyScript) {
    PackScripts({{"main.lua", kMain}, {"destory.lua", "error('must not run')"}});
    MakeHost();
    bool loaded = false;
    host->Load([&] { loaded = true; });
    StepUntil(loaded);
    host->Close();
    EXPECT_EQ(host->luaState, nullptr);
    EXPECT_TRUE(Lines(LuaLogLevel::Error).empty());
    // With the state gone, a call gives an empty result instead of touching a null pointer.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(host->InvokeFunction("report")));
}

// ---- Singleton and ABI -------------------------------------------

TEST_F(ScriptHostTest, ASecondHostStaysInert) {
    MakeHost();
    auto other = engine::SceneObject::Create("other");
    // The first host already holds the singleton, so this one only logs a warning and never gets a
    // Lua state.
    auto* second = other->AddComponent<LuaScriptMgr>();
    EXPECT_THAT(Lines(LuaLogLevel::Warning), Contains(texts::kSingleton));
    EXPECT_EQ(LuaScriptMgr::Inst(), host);
    EXPECT_EQ(second->luaState, nullptr);
    second->Close();
    // Closing the inert host must leave the first host's state alone.
    EXPECT_NE(host->luaState, nullptr);
}

struct AbiCase {
    // Folder names to create under the package's lib directory.
    std::vector<std::string> folders;
    const char* abi;
    // Whether the host should choose the 32-bit script set.
    bool use32;
};

class AbiTest : public ScriptHostTest, public testing::WithParamInterface<AbiCase> {};

TEST_P(AbiTest, PicksTheScriptSet) {
    // Setup already made lib/arm64, which would add a folder to every case, so the directory is
    // emptied first.
    std::filesystem::remove_all(package.path() / "lib");
    for (const auto& folder : GetParam().folders) {
        std::filesystem::create_directories(package.path() / "lib" / folder);
    }
    EXPECT_EQ(SysInfoUtil::GetAndroidAbi(), GetParam().abi);
    // The host is made only after the folders are in place, because its choice of script set
    // depends on them.
    MakeHost();
    EXPECT_EQ(host->UseLua32, GetParam().use32);
}

// A single folder names the ABI; two folders or none give "unknown". Of the named ones here, arm64
// selects the 64-bit set while x86_64 selects the 32-bit one. For "unknown" the pointer size of
// the running process decides: 8 bytes gives false, 4 gives true.
INSTANTIATE_TEST_SUITE_P(
    Packages, AbiTest,
    testing::Values(AbiCase{{"arm64"}, "arm64", false}, AbiCase{{"x86_64"}, "x86_64", true},
                    AbiCase{{"arm64", "armeabi"}, "unknown", sizeof(void*) == 4},
                    AbiCase{{}, "unknown", sizeof(void*) == 4}));

}  // namespace
