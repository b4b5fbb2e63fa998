// The interface toolbox, the marquee text and the press triggers as scripts see them after the
// registry's pass: the marquee's constants read without a call into the host, a progress event
// made by a script that hears a held press, the children clearer chosen by argument count, the
// template test under both its names, the pull trigger's and the custom event classes, and the
// script examples of docs/ui.md's toolbox, marquee and press-trigger sections.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <memory>
#include <string>
#include <vector>

#include "host/callbacks/DelegateFactory.h"
#include "host/registry/LuaBinder.h"
#include "host/ui/marquee/ScrollText.h"
#include "host/ui/press/PressTriggers.h"
#include "host/ui/toolbox/UIUtil.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/lua/LuaClassTables.h"
#include "platform/lua/LuaState.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "tests/lua/ScriptChunks.h"
#include "tests/support/DocExamples.h"
#include "tests/ui/UiFixture.h"

namespace {

using engine::SceneObject;

// A counting stand-in for the host side of a read: a call hook that counts every C function the
// script enters, except the class tables' own index metamethod (the runtime looking a name up).
// A bound function, a static getter or any other glue is such a C function.
struct CallCounter {
    static inline int hostCalls = 0;
    static void Hook(lua_State* L, lua_Debug* ar) {
        if (lua_getinfo(L, "Sf", ar) == 0) {
            return;
        }
        if (ar->what != nullptr && std::string(ar->what) == "C" &&
            lua_tocfunction(L, -1) != &engine::lua_detail::ClassIndex) {
            ++hostCalls;
        }
        lua_pop(L, 1);
    }
};

class ToolboxBindingsTest : public engine::testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        UIUtil::ResetForTests();
        DelegateFactory::Init();
        state_ = std::make_unique<engine::LuaState>();
        LuaBinder::Bind(state_.get());
    }
    void TearDown() override {
        state_.reset();
        UIUtil::ResetForTests();
        UiTest::TearDown();
    }
    engine::lua_test::ScriptChunks Chunks() { return {*state_, "=toolbox"}; }
    void Run(const std::string& chunk) { Chunks().Run(chunk); }
    std::string Eval(const std::string& expression) { return Chunks().Eval(expression); }

    // The host calls a chunk makes, by the counting hook.
    int HostCallsOf(const std::string& chunk) {
        CallCounter::hostCalls = 0;
        lua_sethook(state_->L(), &CallCounter::Hook, LUA_MASKCALL, 0);
        Run(chunk);
        lua_sethook(state_->L(), nullptr, 0, 0);
        return CallCounter::hostCalls;
    }
    // The type of the member `name` as the class table `className` keeps it.
    std::string StoredMemberType(const char* className, const char* name) {
        lua_State* L = state_->L();
        lua_getglobal(L, className);
        lua_pushlightuserdata(L, const_cast<char*>(&engine::lua_detail::kMembersKey));
        lua_rawget(L, -2);
        lua_getfield(L, -1, name);
        std::string type = luaL_typename(L, -1);
        lua_pop(L, 3);
        return type;
    }

    std::unique_ptr<engine::LuaState> state_;
};

TEST_F(ToolboxBindingsTest, MarqueeConstantsAreReadWithoutAHostCall) {
    engine::Canvas* canvas = MakeCanvas();
    auto* window = MakeRect("Window", canvas->transform(), {200, 40});
    auto* label = MakeRect<engine::Text>("Label", window, {200, 40});
    auto* marquee = label->sceneObject()->AddComponent<ScrollText>();
    Chunks().SetGlobal("marquee", marquee);
    Run("out = {}");

    // The stand-in sees a bound function of the class...
    EXPECT_EQ(HostCallsOf("marquee:SetMaskEnable(false)"), 1);
    // ...and nothing behind the three constants: they are numbers in the class table, so the
    // lookup runs no getter either.
    EXPECT_EQ(HostCallsOf("out[1], out[2], out[3] = ScrollText.SPEED, ScrollText.DELAY_TIME, "
                          "ScrollText.PADDING"),
              0);
    EXPECT_EQ(Eval("out[1] .. ' ' .. out[2] .. ' ' .. out[3]"), "10 0.5 4");
    for (const char* name : {"SPEED", "DELAY_TIME", "PADDING"}) {
        EXPECT_EQ(StoredMemberType("ScrollText", name), "number") << name;
    }
    EXPECT_EQ(StoredMemberType("ScrollText", "Vertical"), "userdata");  // an accessor
    EXPECT_NE(Chunks().ErrorOf("ScrollText.SPEED = 20").find("SPEED"), std::string::npos);
    EXPECT_EQ(Eval("ScrollText.SPEED"), "10");

    // The instance members reach the label's marquee.
    Run("marquee.Vertical = true; marquee:SetText('hello')");
    EXPECT_TRUE(marquee->Vertical);
    EXPECT_EQ(label->text(), "hello");
    EXPECT_EQ(Eval("marquee.Vertical and marquee == marquee"), "true");
    EXPECT_NE(Eval("tostring(marquee)").find("ScrollText"), std::string::npos);
}

TEST_F(ToolboxBindingsTest, AScriptMadeProgressEventHearsAHeldPress) {
    auto* trigger = SceneObject::Create("Press")->AddComponent<UILongPressTrigger>();
    Chunks().SetGlobal("trigger", trigger);
    Run(R"(
        heard, longPresses = {}, 0
        local progress = UILongPressTrigger.LongPressProgressEvent.New()
        assert(tostring(progress):find("LongPressProgressEvent", 1, true))
        progress:AddListener(function(value) heard[#heard + 1] = value end)
        trigger.onLongPressProgress = progress
        trigger.onLongPressed:AddListener(function() longPresses = longPresses + 1 end)
        trigger.longPressThreshold = 0.5
        trigger:OnPointerDown(engine.PointerEventData.New(engine.EventSystem.current))
    )");
    for (int i = 0; i < 6; ++i) {
        StepFrame(0.1f);
    }
    EXPECT_EQ(trigger->longPressThreshold, 0.5f);
    EXPECT_EQ(Eval("longPresses"), "1");
    EXPECT_EQ(Eval("heard[#heard]"), "1");
    EXPECT_EQ(Eval("#heard >= 4 and heard[1] < heard[#heard]"), "true");

    // The pull trigger's event class is made and listened to the same way.
    Run(R"(
        local pull = UIPullToRefreshTrigger.PullEvent.New()
        pulled = nil
        pull:AddListener(function(value) pulled = value end)
        pull:Invoke(0.25)
        local custom = UIEventTrigger.UICustomEvent.New()
        custom:AddListener(function(text) said = text end)
        custom:Invoke("top")
    )");
    EXPECT_EQ(Eval("pulled"), "0.25");
    EXPECT_EQ(Eval("said"), "top");
}

TEST_F(ToolboxBindingsTest, ClearChildrenIsChosenByArgumentCount) {
    SceneObject* root = SceneObject::Create("Root").get();
    for (const char* name : {"icon_1", "label", "icon_2", "frame"}) {
        SceneObject::Create(name)->transform()->SetParent(root->transform(), false);
    }
    Chunks().SetGlobal("go", root);
    auto names = [root] {
        engine::Object::ProcessDestroyQueue();
        std::vector<std::string> left;
        for (const auto& child : root->children()) {
            left.push_back(child->name());
        }
        return left;
    };
    Run("UIUtil.ClearChildren(go, { 'icon' })");
    EXPECT_EQ(names(), (std::vector<std::string>{"icon_1", "icon_2"}));
    Run("UIUtil.ClearChildren(go)");
    EXPECT_TRUE(names().empty());
}

TEST_F(ToolboxBindingsTest, IsPrefabAndIsTemplateAgree) {
    auto scene = engine::SceneManager::CreateScene("Built", "", 0);
    engine::SceneManager::SetActiveScene(scene);
    auto live = SceneObject::Create("Hero");
    auto detached = SceneObject::CreateDetached("Template");
    Chunks().SetGlobal("live", live.get());
    Chunks().SetGlobal("template", detached.get());
    EXPECT_EQ(Eval("UIUtil.IsPrefab(live)"), "false");
    EXPECT_EQ(Eval("UIUtil.IsPrefab(template)"), "true");
    EXPECT_EQ(Eval("UIUtil.IsTemplate(live) == UIUtil.IsPrefab(live) and "
                   "UIUtil.IsTemplate(template) == UIUtil.IsPrefab(template)"),
              "true");
    EXPECT_EQ(Eval("UIUtil.IsPrefab(nil) == UIUtil.IsTemplate(nil)"), "true");
    EXPECT_EQ(Eval("UIUtil.IsSceneObject(live)"), "true");
    EXPECT_NE(Eval("tostring(UIUtil.New())").find("UIUtil"), std::string::npos);
}

// The script examples of docs/ui.md's sections on the toolbox, the marquee and the triggers run
// as they stand.
TEST_F(ToolboxBindingsTest, DocExamplesRun) {
    SceneObject* list = SceneObject::Create("List").get();
    for (const char* name : {"icon_1", "label"}) {
        SceneObject::Create(name)->transform()->SetParent(list->transform(), false);
    }
    engine::Canvas* canvas = MakeCanvas();
    auto* window = MakeRect("Window", canvas->transform(), {50, 40});
    auto* label = MakeRect<engine::Text>("Label", window, {50, 40});
    Chunks().SetGlobal("list", list);
    Chunks().SetGlobal("panel", canvas->sceneObject());
    Chunks().SetGlobal("go", list);
    Chunks().SetGlobal("marquee", label->sceneObject()->AddComponent<ScrollText>());
    auto* trigger = SceneObject::Create("Press")->AddComponent<UILongPressTrigger>();
    Chunks().SetGlobal("trigger", trigger);
    int blocks = 0;
    for (const char* section : {"Interface toolbox", "Marquee text", "Press triggers"}) {
        for (const std::string& block :
             test_support::FencedBlocks(GAMEHOST_SOURCE_DIR "/docs/ui.md", "lua", section)) {
            Run(block);
            ++blocks;
        }
    }
    EXPECT_EQ(blocks, 3);
    engine::Object::ProcessDestroyQueue();
    ASSERT_EQ(list->children().size(), 1u);
    EXPECT_EQ(list->children()[0]->name(), "icon_1");
    EXPECT_EQ(label->text(), "A notice longer than its window");
    EXPECT_FALSE(trigger->onLongPressProgress->empty());
}

}  // namespace
