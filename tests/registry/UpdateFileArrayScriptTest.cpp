// A named set of a group's files fetched from a script in real LuaJIT, against a loopback CDN
// the test starts: the script's progress, finish and complete functions are called as the
// files arrive.
#include <gtest/gtest.h>

#include <string>

#include "host/callbacks/DelegateFactory.h"
#include "host/registry/LuaBinder.h"
#include "platform/lua/LuaStack.h"
#include "platform/lua/LuaState.h"
#include "tests/patch/GroupDownloadFixture.h"

namespace groups_test {
namespace {

// Lets a Lua script ask a download group for two of its three files and checks what the script was
// told. The fixture prepares the Lua state, the test hands the group over as the global mgr, and
// the script's callbacks write into Lua globals that Eval reads back while RunUntil waits for the
// last event.
class ScriptFileArray : public GroupDownloadTest {
protected:
    ScriptFileArray() {
        DelegateFactory::Init();
        LuaBinder::Bind(&state);
    }
    // The tostring call turns nil into the text "nil", so lua_tostring has a string to return; it
    // is copied because Lua owns the memory.
    std::string Eval(const std::string& expression) {
        state.DoString("__eval = tostring(" + expression + ")");
        lua_getglobal(state.L(), "__eval");
        std::string text = lua_tostring(state.L(), -1);
        lua_pop(state.L(), 1);
        return text;
    }

    engine::LuaState state;
};

TEST_F(ScriptFileArray, NamedFilesArriveWithTheScriptsProgressFinishAndComplete) {
    const HashFields a = Offer("ui/a", Bytes(100, 'a'));
    const HashFields b = Offer("ui/b", Bytes(200, 'b'));
    const HashFields rest = Offer("ui/rest", "rest");
    StartCdn(1);
    DownloadMgr* group = ReadyGroup({rest, a, b});
    Addresses(group, Bases());
    engine::LuaStack<DownloadMgr*>::Push(state.L(), group);
    lua_setglobal(state.L(), "mgr");
    state.DoString(R"(
        events, reports = {}, 0
        mgr:UpdateFileArray({ "ui/a", "ui/b" },
            function(path, file, done, total) reports = reports + 1 end,
            function(path, size) events[#events + 1] = "finish " .. path .. " " .. size end,
            function(name, total) events[#events + 1] = "complete " .. name .. " " .. total end,
            function(path, code) events[#events + 1] = "error " .. path .. " " .. code end)
    )");
    ASSERT_TRUE(RunUntil([&] {
        // Before the first event #events is 0 and events[0] is nil, so this reads "nil" and the
        // wait goes on; an error event ends it early.
        const std::string last = Eval("events[#events]");
        return last.starts_with("complete") || last.starts_with("error");
    }));
    EXPECT_EQ(Eval("table.concat(events, ', ')"),
              "finish ui/b 200, finish ui/a 100, complete DEFAULT_RES 300");
    EXPECT_NE(Eval("reports"), "0");
    // Joins the count and the first path: one file is left, ui/rest, which the script did not
    // name.
    EXPECT_EQ(Eval("mgr.toUpdate.Count .. mgr.toUpdate[0][0]"), "1ui/rest");
}

}  // namespace
}  // namespace groups_test
