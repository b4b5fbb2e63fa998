// The text effects as scripts see them after the registry's pass: a typewriter driven from a real
// script frame by frame, the font refresh's bare table, and engine.RichText's sprite list,
// listeners, click handler and read-only height.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/callbacks/DelegateFactory.h"
#include "host/registry/LuaBinder.h"
#include "host/ui/text/RichText.h"
#include "host/ui/text/Typewriter.h"
#include "host/ui/text/UIFontDirty.h"
#include "platform/assets/Sprite.h"
#include "platform/lua/LuaState.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Text.h"
#include "tests/lua/ScriptChunks.h"
#include "tests/support/DocExamples.h"
#include "tests/ui/UiFixture.h"

namespace {

// Each test runs a fresh, fully bound Lua state over the UI fixture. Components are made in C++
// and handed to scripts as globals; chunks then act on them, and the checks read both sides, the
// C++ object directly and the script's view through Eval.
class TextEffectBindingsTest : public engine::testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        DelegateFactory::Init();
        state_ = std::make_unique<engine::LuaState>();
        LuaBinder::Bind(state_.get());
        canvas_ = MakeCanvas();
    }
    void TearDown() override {
        // The Lua state goes first, while the base fixture is still up; the base teardown runs
        // after it.
        state_.reset();
        UiTest::TearDown();
    }
    // A new helper is built on each call, but over the same state, so globals set by one chunk are
    // there for the next.
    engine::lua_test::ScriptChunks Chunks() { return {*state_, "=texteffects"}; }
    void Run(const std::string& chunk) { Chunks().Run(chunk); }
    std::string Eval(const std::string& expression) { return Chunks().Eval(expression); }
    std::string ErrorOf(const std::string& chunk) { return Chunks().ErrorOf(chunk); }

    std::unique_ptr<engine::LuaState> state_;
    engine::Canvas* canvas_ = nullptr;
};

TEST_F(TextEffectBindingsTest, ScriptTypesATextFrameByFrame) {
    auto* text = MakeRect<engine::Text>("Line", canvas_->transform(), {200, 30});
    text->set_text("hey");
    auto* typewriter = text->sceneObject()->AddComponent<Typewriter>();
    Chunks().SetGlobal("tw", typewriter);
    Run(R"(
        ended = 0
        tw.endFunc = function() ended = ended + 1 end
        tw:setSpeed(0.05)
        tw:Play()
    )");
    EXPECT_EQ(Eval("tw.isStart"), "false");
    // Typing already began with Play, so this only checks that a script's write reaches the C++
    // field.
    Run("tw.isStart = true");
    EXPECT_TRUE(typewriter->isStart);
    std::string shown;
    // Four frames for three characters: the extra frame repeats "hey", which shows that nothing is
    // appended after the end and that the end function is not called again.
    for (int i = 0; i < 4; ++i) {
        StepFrame(0.05f);
        shown += text->text() + "|";
    }
    EXPECT_EQ(shown, "h|he|hey|hey|");
    EXPECT_EQ(Eval("ended"), "1");
    EXPECT_EQ(Eval("tw.endFunc ~= nil"), "true");
    EXPECT_EQ(Eval("tw == tw"), "true");
    EXPECT_NE(Eval("tostring(tw)").find("Typewriter"), std::string::npos) << Eval("tostring(tw)");
    EXPECT_EQ(Eval("Typewriter.New"), "nil");

    // This object has no Text beside the typewriter, so Play throws, and the exception has to
    // reach the script as an error message.
    auto* bare = engine::SceneObject::Create("Bare")->AddComponent<Typewriter>();
    Chunks().SetGlobal("bare", bare);
    EXPECT_NE(ErrorOf("bare:Play()"), "");
}

TEST_F(TextEffectBindingsTest, FontRefreshHasItsTypeAndBaseOnly) {
    auto* dirty = engine::SceneObject::Create("Fonts")->AddComponent<UIFontDirty>();
    Chunks().SetGlobal("fd", dirty);
    EXPECT_EQ(Eval("fd == fd"), "true");
    EXPECT_EQ(Eval("fd.sceneObject.name"), "Fonts");  // the component's base
    EXPECT_EQ(Eval("fd.enabled"), "true");
    // Its own fields are not published.
    const std::string missing = ErrorOf("assert(fd.isDirty == nil)");
    EXPECT_TRUE(missing.empty() || missing.find("isDirty") != std::string::npos) << missing;
    EXPECT_EQ(Eval("UIFontDirty.New"), "nil");
}

TEST_F(TextEffectBindingsTest, RichTextSpritesListenersAndHeight) {
    auto* rich = MakeRect<RichText>("Rich", canvas_->transform(), {100, 50});
    rich->set_fontSize(10);
    rich->set_text("one");
    // The script receives a bare pointer to the sprite, so this local has to hold it until the
    // test ends.
    auto sprite = engine::Sprite::Of(std::make_shared<engine::Texture2D>(4, 4));
    Chunks().SetGlobal("rt", rich);
    Chunks().SetGlobal("sprite", sprite.get());
    Run(R"(
        rt:AddSprite("a", sprite)
        rt:AddSprite("b", sprite)
        rt:UpdateSpriteList()
        heard = 0
        rt:AddListener(function(a, b) heard = heard + 1 end)
        rt:OnPointerClick(engine.PointerEventData.New(engine.EventSystem.current))
    )");
    ASSERT_EQ(rich->inspectorSpriteList.size(), 2u);
    EXPECT_EQ(rich->inspectorSpriteList[0].name, "a");
    // The lookup returns the very object the script passed in, not an equal copy.
    EXPECT_EQ(rich->FindSprite("b"), sprite.get());
    EXPECT_FALSE(rich->listeners().empty());
    EXPECT_EQ(Eval("heard"), "0") << "a click picks nothing yet";
    EXPECT_EQ(Eval("rt.inspectorSpriteList.Length"), "2");
    // One line at font size 10 gives 10; the rect's height of 50 plays no part.
    EXPECT_EQ(Eval("rt.preferredHeight"), "10");
    EXPECT_EQ(Eval("rt.text"), "one");  // the toolkit text's members
    EXPECT_NE(ErrorOf("rt.preferredHeight = 1").find("preferredHeight is read-only"),
              std::string::npos)
        << ErrorOf("rt.preferredHeight = 1");

    // The list is assigned to itself while it still holds two entries, which exercises the setter;
    // only then is it cleared.
    Run("rt.inspectorSpriteList = rt.inspectorSpriteList; rt:ClearSprite(); "
        "rt:RemoveAllListeners()");
    EXPECT_TRUE(rich->inspectorSpriteList.empty());
    EXPECT_EQ(rich->FindSprite("a"), nullptr);
    EXPECT_TRUE(rich->listeners().empty());
    EXPECT_EQ(Eval("RichText"), "nil") << "published in the engine's table only";
    EXPECT_EQ(Eval("engine.RichText.New"), "nil");
}

// The script example of docs/ui.md's text-effects section runs as it stands.
TEST_F(TextEffectBindingsTest, DocsExampleRuns) {
    auto* text = MakeRect<engine::Text>("Doc", canvas_->transform(), {200, 30});
    text->set_text("ok");
    // The documented script names tw, rt and sprite without creating them, so these globals must
    // be set before the block runs.
    Chunks().SetGlobal("tw", text->sceneObject()->AddComponent<Typewriter>());
    Chunks().SetGlobal("rt", MakeRect<RichText>("DocRich", canvas_->transform(), {100, 50}));
    auto sprite = engine::Sprite::Of(std::make_shared<engine::Texture2D>(2, 2));
    Chunks().SetGlobal("sprite", sprite.get());
    const auto blocks =
        test_support::FencedBlocks(GAMEHOST_SOURCE_DIR "/docs/ui.md", "lua", "Text effects");
    // A fatal check, because blocks[0] is read next and a missing section would leave the vector
    // empty.
    ASSERT_EQ(blocks.size(), 1u);
    Run(blocks[0]);
    StepFrame(0.05f);
    StepFrame(0.05f);
    EXPECT_EQ(text->text(), "ok");
}

}  // namespace
