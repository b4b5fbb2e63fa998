// A real script drives the storage component against s3rver, an object store of its own that
// checks the key id, the header form, the date (real clock) and the signature with its own
// secret "S3RVER"; tokens are the loopback storage server's to check.
#include <gtest/gtest.h>
#include <lua.hpp>

#include "OSSFixture.h"
#include "S3rverProcess.h"
#include "host/callbacks/DelegateFactory.h"
#include "host/registry/LuaBinder.h"
#include "platform/lua/LuaException.h"
#include "platform/lua/LuaState.h"

namespace {

using namespace storage_test;

// Lua chunks drive the bound storage component against a separate object store process, and the
// tests read the outcome back from Lua globals. The constructor publishes the endpoint, the source
// files and the save paths as globals, so they exist before a test's first chunk. Callbacks in a
// chunk write their result as text into a global; one that may arrive later starts as "waiting",
// and Await steps until that text changes. The C++ side then compares the text, the saved files
// and the log.
class S3rverTest : public OSSFixture {
protected:
    S3rverTest() : s3rver(Path("s3rver-data"), "bkt") {
        DelegateFactory::Init();
        state = std::make_unique<engine::LuaState>();
        LuaBinder::Bind(state.get());
        SetText("endpoint", s3rver.endpoint());
        SetText("png", folder.Write("pic.png", PngOf(256, 128)));
        SetText("text", folder.Write("note.txt", "no picture"));
        SetText("save1", Path("save1.png").string());
        SetText("save2", Path("save2.png").string());
        SetText("save3", Path("save3.png").string());
    }
    // The Lua state closes here, while the server process object and the base fixture still exist.
    ~S3rverTest() override { state.reset(); }

    void SetText(const char* name, const std::string& value) {
        lua_pushlstring(state->L(), value.data(), value.size());
        lua_setglobal(state->L(), name);
    }
    void Run(const std::string& chunk) { state->DoString(chunk, "=s3rver"); }
    // Gives strings and numbers as text and everything else as "nil", booleans included, which is
    // why the chunks store tostring(ok). The text is copied before the pop because Lua guarantees
    // the pointer only while the value is on the stack.
    std::string Global(const char* name) {
        lua_getglobal(state->L(), name);
        const char* text = lua_tostring(state->L(), -1);
        std::string value = text ? text : "nil";
        lua_pop(state->L(), 1);
        return value;
    }
    // The global must already hold "waiting": one that was never set reads "nil" and ends the wait
    // at once.
    bool Await(const char* name) {
        return StepUntil([&] { return Global(name) != "waiting"; });
    }

    S3rverProcess s3rver;
    std::unique_ptr<engine::LuaState> state;
};

TEST_F(S3rverTest, AScriptUploadsDownloadsAndDeletesThroughTheComponent) {
    Run(R"(
        s = OSSStarter.ins
        s:InitWithArgs(endpoint, "S3RVER", "S3RVER", "S3RVERTOKEN")
        s:UpdateLoad("bkt", "a b/c+ü.png", png, function(ok) up1 = tostring(ok) end)
        up2 = "waiting"
        s:AsynUpdateLoad("bkt", "x.png", png, function(ok) up2 = tostring(ok) end)
    )");
    // Read without Await, so the blocking upload has to call back before the chunk returns.
    EXPECT_EQ(Global("up1"), "true");
    ASSERT_TRUE(Await("up2"));
    EXPECT_EQ(Global("up2"), "true");

    // The second callback joins seen[1] to its own text, so it relies on the first having run;
    // otherwise joining nil raises an error and sprites stays "waiting".
    Run(R"(
        sprites = "waiting"
        local seen = {}
        local function check(ok, sprite)
            if not ok then return "failed" end
            local r, p = sprite.rect, sprite.pivot
            return string.format("%dx%d@%g,%g/%g", r.width, r.height, p.x, p.y,
                                 sprite.pixelsPerUnit)
        end
        s:GetSprite("bkt", "a b/c+ü.png", save1, true, 7, 9, function(ok, sprite)
            seen[1] = check(ok, sprite)
        end)
        s:GetSprite("bkt", "x.png", save2, true, 1, 1, function(ok, sprite)
            seen[2] = check(ok, sprite)
            sprites = seen[1] .. " " .. seen[2]
        end)
    )");
    ASSERT_TRUE(Await("sprites"));
    // Both sprites have the picture's own 256x128 size, although the first call passed 7, 9 and
    // the second 1, 1.
    EXPECT_EQ(Global("sprites"), "256x128@0,0/100 256x128@0,0/100");
    EXPECT_EQ(ReadText(Path("save1.png")), PngOf(256, 128));
    EXPECT_EQ(ReadText(Path("save2.png")), PngOf(256, 128));

    Run(R"(
        s:DeleteObject("bkt", "x.png", function(ok) del1 = tostring(ok) end)
        s:DeleteObject("bkt", "never-there.png", function(ok) del2 = tostring(ok) end)
        fresh, cached, notimage = "waiting", "waiting", "waiting"
        s:GetTexture("bkt", "x.png", save2, true, 1, 1, function(ok, tex)
            fresh = tostring(ok) .. " " .. tostring(tex)
        end)
        s:GetTexture("bkt", "x.png", save2, false, 1, 1, function(ok, tex)
            cached = tostring(ok) .. " " .. tostring(tex ~= nil)
        end)
        s:UpdateLoad("bkt", "note.txt", text, function(ok) end)
        s:GetTexture("bkt", "note.txt", save3, true, 1, 1, function(ok, tex)
            notimage = tostring(ok) .. " " .. tostring(tex)
        end)
    )");
    EXPECT_EQ(Global("del1"), "true");
    // Deleting a key that was never stored also reports success.
    EXPECT_EQ(Global("del2"), "true");
    ASSERT_TRUE(Await("fresh") && Await("cached") && Await("notimage"));
    EXPECT_EQ(Global("fresh"), "false nil");
    // The object is already deleted, so this texture comes from something kept locally, while the
    // call passing true fails.
    EXPECT_EQ(Global("cached"), "true true");
    // The upload of note.txt is no picture, so its texture request ends in false and no texture.
    EXPECT_EQ(Global("notimage"), "false nil");
}

TEST_F(S3rverTest, AnUnknownKeyIdIsRefusedAndTheBlockingUploadLogs) {
    Run(R"(
        s = OSSStarter.ins
        s:InitWithArgs(endpoint, "NOBODY", "S3RVER", "")
        s:UpdateLoad("bkt", "y.png", png, function(ok) up = tostring(ok) end)
    )");
    // The refusal reaches the script as false in the callback, with one exception in the log.
    EXPECT_EQ(Global("up"), "false");
    EXPECT_EQ(log.exceptions(), 1);
    EXPECT_TRUE(log.Contains("InvalidAccessKeyId")) << log.text();
}

}  // namespace
