// The script-file reader: bundle mode, search paths, the require/dofile name rules, empty and
// missing files, and the trailer-chunk loader.
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "platform/lua/LuaException.h"
#include "platform/lua/LuaFileUtils.h"
#include "platform/lua/LuaState.h"
#include "platform/lua/ScriptLibClear.h"
#include "tests/lua/LuaTestSupport.h"

namespace engine {
namespace {

using lua_test::Evaluate;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Checks which names reach the script-file reader and what becomes of the bytes it returns. Bundle
// tests install a loader callback that notes the names it is asked for, so exact names and request
// counts can be compared; search-path tests write real files into a temporary folder. The reader
// is one shared instance, so it is replaced before and after each test. The last tests hand source
// or bytecode straight to scriptlib_clear, which leaves a callable chunk or a message on the
// stack.
LuaFileUtils::Bytes BytesOf(std::string_view text) {
    return LuaFileUtils::Bytes(text.begin(), text.end());
}

class ReaderTest : public ::testing::Test {
protected:
    void SetUp() override { LuaFileUtils::SetInstance(nullptr); }
    // The bundle loader captures the fixture, so it must be gone before the fixture is; the state
    // is closed first, while the reader it loads from is still in place.
    void TearDown() override {
        state_.Dispose();
        LuaFileUtils::SetInstance(nullptr);
    }

    // Bundle mode over an in-memory set of files; every asked name is recorded.
    void UseBundle(std::map<std::string, std::string> files) {
        LuaFileUtils& reader = LuaFileUtils::Instance();
        reader.useBundle = true;
        reader.bundleLoader = [this, files = std::move(files)](
                                  const std::string& name) -> std::optional<LuaFileUtils::Bytes> {
            asked_.push_back(name);
            auto it = files.find(name);
            if (it == files.end()) {
                // An absent file and an empty one differ: no value means not found, while zero
                // bytes run as an empty chunk.
                return std::nullopt;
            }
            return BytesOf(it->second);
        };
    }

    lua_State* L() { return state_.L(); }

    LuaState state_;
    std::vector<std::string> asked_;
};

// require turns the dots into slashes and adds no extension, so a.b is asked for as a/b. The
// second require is answered from the modules already loaded.
TEST_F(ReaderTest, BundleRequirePassesSlashedNameWithoutExtension) {
    UseBundle({{"a/b", "return { answer = 42 }"}});
    auto outcome = Evaluate(L(), "require('a.b').answer");
    ASSERT_TRUE(outcome.ok) << outcome.text;
    EXPECT_EQ(outcome.text, "42");
    EXPECT_THAT(asked_, ElementsAre("a/b"));
    // Loaded once: a second require asks nothing.
    EXPECT_TRUE(Evaluate(L(), "require('a.b')").ok);
    EXPECT_THAT(asked_, ElementsAre("a/b"));
}

TEST_F(ReaderTest, BundleMissingModuleGivesRequireErrorWithItsName) {
    UseBundle({});
    auto outcome = Evaluate(L(), "require('game.missing.part')");
    EXPECT_FALSE(outcome.ok);
    EXPECT_THAT(outcome.text, HasSubstr("module 'game.missing.part' not found"));
    EXPECT_THAT(outcome.text, HasSubstr("game/missing/part"));
    EXPECT_THAT(asked_, ElementsAre("game/missing/part"));
}

// File runs are not cached like modules: Main.lua is read and run twice, so ran is 2. The list of
// names at the end shows DoFile, dofile and loadfile each asking once for none.lua.
TEST_F(ReaderTest, BundleFileRunsPassTheNameUnchanged) {
    UseBundle({{"Main.lua", "ran = (ran or 0) + 1"}, {"empty.lua", ""}});
    state_.DoFile("Main.lua");
    EXPECT_TRUE(Evaluate(L(), "dofile('Main.lua')").ok);
    EXPECT_EQ(Evaluate(L(), "ran").text, "2");
    // An empty file is an empty chunk; a missing one cannot be opened.
    EXPECT_NO_THROW(state_.DoFile("empty.lua"));
    EXPECT_EQ(Evaluate(L(), "select('#', dofile('empty.lua'))").text, "0");
    try {
        state_.DoFile("none.lua");
        ADD_FAILURE() << "a missing file ran";
    } catch (const LuaException& error) {
        EXPECT_STREQ(error.what(), "cannot open none.lua");
    }
    EXPECT_EQ(Evaluate(L(), "dofile('none.lua')").text, "cannot open none.lua");
    EXPECT_EQ(Evaluate(L(), "select(2, loadfile('none.lua'))").text, "cannot open none.lua");
    EXPECT_THAT(asked_, ElementsAre("Main.lua", "Main.lua", "empty.lua", "empty.lua", "none.lua",
                                    "none.lua", "none.lua"));
    EXPECT_EQ(lua_gettop(L()), 0);
}

// A C++ exception from the loader must arrive as a script error, and so must a syntax error in the
// bytes it returned.
TEST_F(ReaderTest, BundleLoaderFailuresAndBrokenChunksAreScriptErrors) {
    LuaFileUtils::Instance().useBundle = true;
    LuaFileUtils::Instance().bundleLoader =
        [](const std::string& name) -> std::optional<LuaFileUtils::Bytes> {
        if (name == "broken") {
            return BytesOf("return (");
        }
        throw std::runtime_error("Do not support this platform.");
    };
    auto thrown = Evaluate(L(), "require('anything')");
    EXPECT_FALSE(thrown.ok);
    EXPECT_THAT(thrown.text, HasSubstr("Do not support this platform."));
    auto broken = Evaluate(L(), "require('broken')");
    EXPECT_FALSE(broken.ok);
    EXPECT_THAT(broken.text, HasSubstr("error loading module 'broken'"));
    // Bundle mode without a loader: nothing can be opened.
    LuaFileUtils::Instance().bundleLoader = nullptr;
    EXPECT_THROW(state_.DoFile("main.lua"), LuaException);
}

// Plain Lua 5.1 lists four searchers, two of them for native libraries; a length of 2 fits a list
// without those.
TEST_F(ReaderTest, RequireDoesNotReachNativeLibraries) {
    UseBundle({});
    lua_getglobal(L(), "package");
    lua_getfield(L(), -1, "loaders");
    EXPECT_EQ(lua_objlen(L(), -1), 2u);
    lua_settop(L(), 0);
}

// The start script and the framework scripts come through the reader like any game script, so
// a bundle must carry them under these names.
TEST_F(ReaderTest, StartScriptReadsTheFrameworkThroughTheReader) {
    const std::string folder = std::string(GAMEHOST_SOURCE_DIR) + "/platform/lua/scripts/";
    LuaFileUtils::Instance().useBundle = true;
    LuaFileUtils::Instance().bundleLoader =
        [this, folder](const std::string& name) -> std::optional<LuaFileUtils::Bytes> {
        asked_.push_back(name);
        // Names come with or without the extension: luaruntime/event becomes luaruntime/event.lua,
        // and a name already ending in .lua is kept. The length test keeps a bare .lua from
        // counting as a name with an extension.
        const std::string file = name.size() > 4 && name.ends_with(".lua") ? name : name + ".lua";
        std::ifstream in(folder + file, std::ios::binary);
        if (!in) {
            return std::nullopt;
        }
        return LuaFileUtils::Bytes((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
    };
    state_.Start();
    EXPECT_THAT(asked_,
                ElementsAre(LuaState::kStartScript, "luaruntime/event", "luaruntime/coroutine"));
    EXPECT_EQ(Evaluate(L(),
                       "tostring(UpdateBeat) .. ' ' .. tostring(LateUpdateBeat) .. ' ' .. "
                       "tostring(FixedUpdateBeat)")
                  .text,
              "Event UpdateBeat Event LateUpdateBeat Event FixedUpdateBeat");
    EXPECT_EQ(Evaluate(L(), "type(coroutine.start)").text, "function");
}

TEST_F(ReaderTest, StartFailsWhenTheBundleLacksTheStartScript) {
    UseBundle({});
    EXPECT_THROW(state_.Start(), LuaException);
}

class SearchPathTest : public ReaderTest {
protected:
    void SetUp() override {
        ReaderTest::SetUp();
        // The test's name keeps tests running side by side in separate folders, and remove_all
        // clears what an interrupted run may have left.
        root_ = std::filesystem::temp_directory_path() /
                ("lua_reader_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                 "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root_);
        // mod/sub.lua exists in both folders, so the value returned tells which was searched
        // first; outside.lua lies beside them, reachable only by leaving a search folder.
        Write("first/mod/sub.lua", "return 'first'");
        Write("second/mod/sub.lua", "return 'second'");
        Write("second/other.lua", "return 'other'");
        Write("second/plain", "return 'plain'");
        Write("outside.lua", "return 'outside'");
        LuaFileUtils::Instance().AddSearchPath((root_ / "first").string());
        LuaFileUtils::Instance().AddSearchPath((root_ / "second").string());
        LuaFileUtils::Instance().AddSearchPath((root_ / "second").string());
    }
    void TearDown() override {
        ReaderTest::TearDown();
        std::filesystem::remove_all(root_);
    }
    void Write(const std::string& name, const std::string& text) {
        const auto path = root_ / name;
        std::filesystem::create_directories(path.parent_path());
        // The temporary stream closes at the end of the statement, so the file is complete before
        // a script reads it.
        std::ofstream(path) << text;
    }
    std::filesystem::path root_;
};

TEST_F(SearchPathTest, FoldersAreSearchedInOrderWithAndWithoutExtension) {
    EXPECT_EQ(LuaFileUtils::Instance().searchPaths().size(), 2u);
    EXPECT_EQ(Evaluate(L(), "require('mod.sub')").text, "first");
    EXPECT_EQ(Evaluate(L(), "require('other')").text, "other");
    EXPECT_EQ(Evaluate(L(), "dofile('other.lua')").text, "other");
    EXPECT_EQ(Evaluate(L(), "dofile('plain')").text, "plain");
    // With first gone the same file is found in second. The check uses dofile because require
    // would return its stored result from first.
    LuaFileUtils::Instance().RemoveSearchPath((root_ / "first").string());
    EXPECT_EQ(Evaluate(L(), "dofile('mod/sub.lua')").text, "second");
}

// outside.lua does exist one level up from the search folders, so the refusal is about the name.
// mod/../other.lua would resolve to a file inside second and is refused all the same.
TEST_F(SearchPathTest, NamesLeavingTheSearchFoldersAreRefused) {
    EXPECT_EQ(Evaluate(L(), "dofile('../outside.lua')").text, "cannot open ../outside.lua");
    const std::string absolute = (root_ / "outside.lua").string();
    EXPECT_EQ(Evaluate(L(), "dofile('" + absolute + "')").text, "cannot open " + absolute);
    EXPECT_EQ(LuaFileUtils::Instance().FindFile("mod/../other.lua"), "");
    EXPECT_NE(LuaFileUtils::Instance().FindFile("other.lua"), "");
}

// The trailer-chunk loader: 0 and a callable chunk, or a status and the message.
TEST_F(ReaderTest, TrailerChunkLoadsSourceAndBytecode) {
    // This sets trailer to 1, and the bytecode chunk below multiplies it by 10, so the final 10
    // proves that both ran, in that order.
    const std::string source = "trailer = (trailer or 0) + 1; return 'done'";
    ASSERT_EQ(scriptlib_clear(L(), source.data(), source.size()), 0);
    ASSERT_EQ(lua_type(L(), -1), LUA_TFUNCTION);
    ASSERT_EQ(lua_pcall(L(), 0, 1, 0), 0);
    EXPECT_STREQ(lua_tostring(L(), -1), "done");
    lua_settop(L(), 0);

    // The bytecode of the same chunk, as the script set may carry it.
    state_.DoString("dumped = string.dump(loadstring('trailer = trailer * 10'))");
    lua_getglobal(L(), "dumped");
    size_t size = 0;
    const char* bytes = lua_tolstring(L(), -1, &size);
    const std::string code(bytes, size);
    lua_settop(L(), 0);
    ASSERT_EQ(scriptlib_clear(L(), code.data(), code.size()), 0);
    ASSERT_EQ(lua_pcall(L(), 0, 0, 0), 0);
    EXPECT_EQ(Evaluate(L(), "trailer").text, "10");

    EXPECT_EQ(scriptlib_clear(L(), nullptr, 0), 0) << "an absent buffer is an empty chunk";
    lua_settop(L(), 0);
}

// Each failure leaves a string on the stack along with the status. A null buffer with a length of
// 4 is refused, unlike a null buffer of length 0, which is an empty chunk.
TEST_F(ReaderTest, TrailerChunkFailuresGiveStatusAndMessage) {
    const std::string broken = "return (";
    EXPECT_NE(scriptlib_clear(L(), broken.data(), broken.size()), 0);
    EXPECT_THAT(lua_tostring(L(), -1), HasSubstr("trailer"));
    lua_settop(L(), 0);
    const std::string truncated = "\x1bLJ\x02";
    EXPECT_NE(scriptlib_clear(L(), truncated.data(), truncated.size()), 0);
    EXPECT_EQ(lua_type(L(), -1), LUA_TSTRING);
    lua_settop(L(), 0);
    EXPECT_NE(scriptlib_clear(L(), nullptr, 4), 0);
    EXPECT_EQ(lua_type(L(), -1), LUA_TSTRING);
    lua_settop(L(), 0);
}

// LuaJIT's reader takes the header and the prototype lengths without looking for the end of its
// input: every cut of a real dump is refused before it reads, and the whole dump still loads.
TEST_F(ReaderTest, CutBytecodeIsRefusedBeforeLuaJitReadsIt) {
    // Stripping removes the debug information and changes the layout, so both forms are cut. The
    // dumped function holds a nested one and a table, which puts more than one prototype into the
    // bytes.
    for (const char* strip : {"true", "false"}) {
        ASSERT_EQ(luaL_dostring(L(), (std::string("return string.dump(function(a) local t = {a, "
                                                  "'x'} return function() return #t end end, ") +
                                      strip + ")")
                                         .c_str()),
                  0);
        size_t size = 0;
        const char* bytes = lua_tolstring(L(), -1, &size);
        // Copied before the stack is cleared, since the pointer belongs to the Lua string and
        // nothing else keeps that string alive.
        const std::string dump(bytes, size);
        lua_settop(L(), 0);
        // Starts at 1 because an empty chunk is valid, and stops one byte short of the full dump,
        // which is loaded below.
        for (size_t cut = 1; cut < dump.size(); ++cut) {
            const std::string part = dump.substr(0, cut);  // its own allocation: ASan sees overreads
            ASSERT_NE(scriptlib_clear(L(), part.data(), part.size()), 0) << cut;
            EXPECT_THAT(lua_tostring(L(), -1), HasSubstr("trailer: ")) << cut;
            lua_settop(L(), 0);
        }
        ASSERT_EQ(scriptlib_clear(L(), dump.data(), dump.size()), 0) << strip;
        ASSERT_EQ(lua_pcall(L(), 0, 1, 0), 0);
        EXPECT_EQ(lua_type(L(), -1), LUA_TFUNCTION);
        lua_settop(L(), 0);
    }
}

}  // namespace
}  // namespace engine
