// The storage component as scripts see it after the registry's pass, in a real script state:
// InitWithArgs by count, the read-only mode, the enum field, the template's two names, and an
// upload whose script function is called back on the main thread.
#include <gtest/gtest.h>
#include <lua.hpp>

#include "OSSFixture.h"
#include "host/callbacks/DelegateFactory.h"
#include "host/registry/LuaBinder.h"
#include "platform/lua/LuaException.h"
#include "platform/lua/LuaState.h"

namespace {

using namespace storage_test;

class OSSScriptTest : public OSSFixture {
protected:
    OSSScriptTest() {
        DelegateFactory::Init();
        state = std::make_unique<engine::LuaState>();
        LuaBinder::Bind(state.get());
        SetText("endpoint", server.endpoint());
        SetText("credentials", server.credentialUrl("?ticket=T"));
        SetText("upload", folder.Write("up.png", PngOf(4, 4)));
    }
    ~OSSScriptTest() override { state.reset(); }

    void SetText(const char* name, const std::string& value) {
        lua_pushlstring(state->L(), value.data(), value.size());
        lua_setglobal(state->L(), name);
    }
    void Run(const std::string& chunk) { state->DoString(chunk, "=oss"); }
    std::string ErrorOf(const std::string& chunk) {
        try {
            Run(chunk);
        } catch (const engine::LuaException& error) {
            const std::string text = error.what();
            return text.substr(0, text.find('\n'));
        }
        return "";
    }
    std::string Global(const char* name) {
        lua_getglobal(state->L(), name);
        const char* text = lua_tostring(state->L(), -1);
        std::string value = text ? text : "nil";
        lua_pop(state->L(), 1);
        return value;
    }

    std::unique_ptr<engine::LuaState> state;
};

TEST_F(OSSScriptTest, InitWithArgsChoosesItsFormByCount) {
    Run("OSSStarter.ins:InitWithArgs(endpoint, credentials)");
    EXPECT_TRUE(log.Contains("endpoint:" + server.endpoint() + " - url:" +
                             server.credentialUrl()))
        << log.text();
    ASSERT_EQ(server.log().size(), 1u);
    EXPECT_EQ(server.log()[0].target, "/credentials?ticket=T");

    Run("OSSStarter.ins:InitWithArgs(endpoint, 'AKIDMARKER', 'SECRETMARKER', 'TOKENMARKER')");
    EXPECT_TRUE(log.Contains("endpoint:" + server.endpoint())) << log.text();
    EXPECT_EQ(ErrorOf("OSSStarter.ins:InitWithArgs('a', 'b', 'c')"),
              "invalid arguments to method: OSSStarter.InitWithArgs");
    for (const std::string& line : log.lines()) {
        EXPECT_EQ(line.find("MARKER"), std::string::npos) << line;
    }
}

TEST_F(OSSScriptTest, VariablesReadAsPublished) {
    auto tpl = engine::SceneObject::Create("Template");
    starter->templateObject = engine::HandleOf(tpl.get());
    Run(R"(
        local s = OSSStarter.ins
        assert(s.initMode == 2)
        assert(type(s._initMode) == "userdata")
        assert(s.prefab ~= nil and s.prefab == s.templateObject)
        assert(s.debug == true)
        s.debug = false
        mode = s.initMode
    )");
    EXPECT_FALSE(starter->debug);
    EXPECT_EQ(Global("mode"), "2");
    EXPECT_NE(ErrorOf("OSSStarter.ins.initMode = 1"), "");
    EXPECT_EQ(starter->initMode(), 2);
    engine::Object::DestroyImmediate(tpl.get());
}

TEST_F(OSSScriptTest, AnUploadCallsTheScriptFunctionOnTheMainThread) {
    InitMarkers();
    Run(R"(
        result = "waiting"
        OSSStarter.ins:AsynUpdateLoad("bkt", "x.png", upload, function(ok)
            result = tostring(ok)
        end)
    )");
    ASSERT_TRUE(StepUntil([&] { return Global("result") != "waiting"; }));
    EXPECT_EQ(Global("result"), "true");
    EXPECT_EQ(server.Object("bkt", "x.png"), PngOf(4, 4));
}

}  // namespace
