// The extended controls as scripts see them after the registry's pass: ButtonExtend's sprite
// sets as boxed values that reach the host when written, its grey flag and pointer-down event
// from injected taps; the toggle companion's events; an LSlider script callback that fails and
// is logged while the drag goes on; engine.OSlider's value, direction and sprites; the examples
// of docs/ui.md's extended-controls section.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/callbacks/DelegateFactory.h"
#include "host/registry/LuaBinder.h"
#include "host/ui/controls/ExtendedControls.h"
#include "host/ui/controls/OSlider.h"
#include "platform/assets/Sprite.h"
#include "platform/lua/LuaLog.h"
#include "platform/lua/LuaState.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Image.h"
#include "platform/ui/Toggle.h"
#include "tests/lua/ScriptChunks.h"
#include "tests/support/DocExamples.h"
#include "tests/ui/UiFixture.h"

namespace {

using namespace engine;

// Builds a small scene of controls, hands them to a Lua state as globals, and checks what Lua
// chunks do to them from both sides: through Lua expressions and directly on the C++ objects.
// SetUp makes the scene before a test body starts; the tests then alternate Run, Eval or ErrorOf
// with injected touches and stepped frames. Globals set in one chunk stay visible in later chunks
// of the same test because they live in the fixture's single Lua state. Log lines at warning level
// gather in warnings, where the failing-callback test reads them.
std::shared_ptr<Sprite> MakeSprite(int size) {
    return Sprite::Of(std::make_shared<Texture2D>(size, size));
}

class ControlBindingsTest : public engine::testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The lambda captures this, so TearDown has to replace the writer before the fixture is
        // gone. The text arrives as a view, and emplace_back copies it into a string that outlives
        // the call.
        LuaLog::SetWriter([this](LuaLogLevel level, std::string_view text) {
            if (level == LuaLogLevel::Warning) {
                warnings.emplace_back(text);
            }
        });
        DelegateFactory::Init();
        state_ = std::make_unique<LuaState>();
        LuaBinder::Bind(state_.get());
        eventSystem_ = MakeEventSystem();
        canvas_ = MakeCanvas();

        // A button on the left, a 200-long slider and an OSlider on the right, three toggles.
        auto* picture = MakeRect<Image>("Button", canvas_->transform(), {100, 100}, {-250, 0});
        button = picture->sceneObject()->AddComponent<ButtonExtend>();
        button->set_targetGraphic(picture);
        // On a screen centred at (400, 300), a 200-wide rect at offset (0, 150) covers x from 400
        // - 100 to 400 + 100 with its middle at y 450; the drag test's touch positions rest on
        // this.
        slider = MakeSlider<LSlider>("LSlider", {0, 150});
        oslider = MakeSlider<OSlider>("OSlider", {0, -150});
        RectTransform* group = MakeRect("Toggles", canvas_->transform(), {10, 200}, {300, 0});
        for (int i = 0; i < 3; ++i) {
            toggles.push_back(
                MakeRect<Toggle>("Toggle" + std::to_string(i), group, {10, 10}, {0, 40.0f * i}));
        }
        // The middle toggle has index 1, so an offset added to the index can be told apart from an
        // index that simply starts at 0.
        toggleEvent = toggles[1]->sceneObject()->AddComponent<UIToggleEvent>();
        sprite = MakeSprite(2);
        Chunks().SetGlobal("button", button);
        Chunks().SetGlobal("slider", slider);
        Chunks().SetGlobal("oslider", oslider);
        Chunks().SetGlobal("toggleEvent", toggleEvent);
        Chunks().SetGlobal("toggle", toggles[1]);
        Chunks().SetGlobal("sprite", sprite.get());
        StepFrame();
    }
    void TearDown() override {
        // The Lua state goes first, while the controls its globals name have not yet been through
        // the base's teardown.
        state_.reset();
        LuaLog::SetWriter({});
        UiTest::TearDown();
    }

    template <class S>
    S* MakeSlider(std::string name, Vector2 at) {
        auto* picture = MakeRect<Image>(std::move(name), canvas_->transform(), {200, 20}, at);
        auto* made = picture->sceneObject()->AddComponent<S>();
        made->set_targetGraphic(picture);
        // Anchors (0, 0) to (1, 1) with size 0 stretch the area over the full slider, so a touch
        // maps to the value without a margin: (x - left) / width.
        RectTransform* area = MakeRect("Fill Area", made->transform(), {0, 0}, {}, {0, 0}, {1, 1});
        // The fill starts at the left edge with pivot x 0; the direction test relies on that 0
        // becoming 1 when the layout is mirrored.
        auto* fill = MakeRect<Image>("Fill", area, {0, 0}, {}, {0, 0}, {0, 1}, {0, 0.5f});
        made->set_fillRect(dynamic_cast<RectTransform*>(fill->transform()));
        return made;
    }

    void Run(const std::string& chunk) { Chunks().Run(chunk); }
    std::string Eval(const std::string& expression) { return Chunks().Eval(expression); }
    std::string ErrorOf(const std::string& chunk) { return Chunks().ErrorOf(chunk); }
    // A new helper wraps the same state at each call, so what carries over between calls is what
    // the Lua state holds. The leading '=' makes Lua show the rest of the chunk name as it stands
    // in error messages.
    lua_test::ScriptChunks Chunks() { return {*state_, "=controls"}; }

    std::unique_ptr<LuaState> state_;
    std::shared_ptr<SceneObject> eventSystem_;
    Canvas* canvas_ = nullptr;
    ButtonExtend* button = nullptr;
    LSlider* slider = nullptr;
    OSlider* oslider = nullptr;
    std::vector<Toggle*> toggles;
    UIToggleEvent* toggleEvent = nullptr;
    std::shared_ptr<Sprite> sprite;
    std::vector<std::string> warnings;
};

TEST_F(ControlBindingsTest, SpriteStatesAreBoxedValuesThatReachTheButtonWhenWritten) {
    Run(R"(
        local state = engine.SpriteState.New()
        state.pressedSprite = sprite
        button.overrideSpriteState = state
        state.disabledSprite = sprite          -- the button holds its own copy
        local read = button.externalSpriteState
        read.highlightedSprite = sprite        -- a read is a copy too
        assert(button.overrideSpriteState.pressedSprite == sprite)
    )");
    EXPECT_EQ(button->overrideSpriteState.pressedSprite.get(), sprite.get());
    EXPECT_EQ(button->overrideSpriteState.disabledSprite.get(), nullptr);
    EXPECT_EQ(button->externalSpriteState.highlightedSprite.get(), nullptr);
    // Changing one sprite of a set takes a read, a change and a write back, since a change to the
    // copy alone does not reach the button.
    Run("local s = button.externalSpriteState s.disabledSprite = sprite "
        "button.externalSpriteState = s");
    EXPECT_EQ(button->externalSpriteState.disabledSprite.get(), sprite.get());
    EXPECT_NE(ErrorOf("button.overrideSpriteState = 3"), "") << "a wrong value is refused";

    Run(R"(
        button.grayOnDisabled = true
        button.externalNativeSize = false
        assert(button.grayOnDisabled and not button.externalNativeSize)
        assert(button == button and tostring(button):find("Button"))
        assert(button.onClick ~= nil and button.interactable)   -- the toolkit button's members
    )");
    EXPECT_TRUE(button->grayOnDisabled());
    EXPECT_FALSE(button->externalNativeSize);
}

TEST_F(ControlBindingsTest, PointerDownEventsHeardFromScriptsOnlyWhileUsable) {
    Run(R"(
        downs = 0
        button.onPointerDown:AddListener(function() downs = downs + 1 end)
    )");
    // The button sits 250 left of the screen's centre, so its middle is at (400 - 250, 300).
    Tap(0, {150, 300});
    EXPECT_EQ(Eval("downs"), "1");
    Run("button.interactable = false");
    Tap(0, {150, 300});
    EXPECT_EQ(Eval("downs"), "1");
    // The event read back may be written again; nil or a foreign event is refused.
    Run("button.onPointerDown = button.onPointerDown");
    EXPECT_NE(ErrorOf("button.onPointerDown = nil"), "");
    // A plain event is refused although it is an event too, and the message has to name the type
    // that is wanted.
    EXPECT_NE(ErrorOf("button.onPointerDown = engine.Events.Event.New()")
                  .find("ButtonExtend.ButtonPointerDownEvent"),
              std::string::npos);
}

TEST_F(ControlBindingsTest, ToggleCompanionRaisesTheIndexAndTheInvertedValue) {
    Run(R"(
        heard = {}
        toggleEvent.toggleSelectedOfIndexOffset = 1
        toggleEvent.onToggleSelectedOfIndex:AddListener(function(i) heard[#heard + 1] = "index " .. i end)
        toggleEvent.onValueChangedInverse:AddListener(function(v) heard[#heard + 1] = tostring(v) end)
        toggleEvent:Rebind()
        toggle.isOn = true
        toggle.isOn = false
    )");
    // Turning the toggle on raises the inverse event with false, then the index event with 1 + 1 =
    // 2. Turning it off raises just the inverse event, with true, so no second index appears.
    EXPECT_EQ(Eval("table.concat(heard, ',')"), "false,index 2,true");
    Run("toggleEvent.onValueChangedInverse = engine.Toggle.ToggleEvent.New()");
    EXPECT_NE(ErrorOf("toggleEvent.onValueChangedInverse = nil"), "");
    EXPECT_NE(ErrorOf("toggleEvent.onToggleSelectedOfIndex = engine.Events.Event_int.New()"), "");
    EXPECT_EQ(Eval("toggleEvent == toggleEvent"), "true");
}

TEST_F(ControlBindingsTest, AFailingSliderScriptCallbackIsLoggedAndTheDragGoesOn) {
    Run(R"(
        changes, downs = 0, 0
        slider.onValueChanged:AddListener(function() changes = changes + 1 end)
        slider:AddPointDownFunc(function(e) downs = downs + 1 end)
        slider:AddDragFunc(function(e) error("drag handler broke at " .. e.position.x) end)
    )");
    // The slider spans x 300..500 at y 450.
    Input::BeginTouch(0, {350, 450});
    // Press, move and release each get a frame of their own, so the event system handles them one
    // after another.
    StepFrame();
    Input::MoveTouch(0, {450, 450});
    StepFrame();
    Input::EndTouch(0);
    StepFrame();
    EXPECT_EQ(Eval("downs"), "1");
    // The touch ends at x 450 on a slider spanning 300 to 500: (450 - 300) / 200 = 0.75. The value
    // arrives there although the drag handler raised an error.
    EXPECT_NEAR(slider->value(), 0.75f, 1e-5f);
    // One warning, because the touch moved in a single frame; neither the press nor the release
    // calls the drag handler. The assertion stops the test before warnings[0] is read from an
    // empty list.
    ASSERT_EQ(warnings.size(), 1u);
    // rfind with start position 0 can match only at the beginning, so this is a prefix test.
    EXPECT_EQ(warnings[0].rfind("OnDrag:", 0), 0u) << warnings[0];
    EXPECT_NE(warnings[0].find("drag handler broke at 450"), std::string::npos) << warnings[0];

    // The drag has already raised changes, so the count is reset first; a 0 afterwards then
    // belongs to SetValueWithoutEvent alone.
    Run("changes = 0 slider:SetValueWithoutEvent(0.1) slider:RemoveDragFunc()");
    EXPECT_EQ(Eval("changes"), "0");
    EXPECT_FLOAT_EQ(slider->value(), 0.1f);
    EXPECT_TRUE(Eval("tostring(slider)").find("LSlider") != std::string::npos);
}

TEST_F(ControlBindingsTest, OSliderValueDirectionAndSpritesFromScripts) {
    Run(R"(
        assert(engine.OSlider ~= nil and OSlider == nil)
        heard = {}
        oslider.onValueChanged:AddListener(function(v) heard[#heard + 1] = v end)
        oslider.maxValue = 10
        oslider.wholeNumbers = true
        oslider.value = 3.6
        oslider.fullSprite = sprite
        assert(oslider.fullSprite == sprite and oslider.ObliqueSprite == nil)
        oslider:SetDirection(engine.Slider.Direction.RightToLeft, true)
        assert(oslider.direction == engine.Slider.Direction.RightToLeft)
        oslider.normalizedValue = 1
        oslider:Rebuild(engine.CanvasUpdate.Prelayout)
        oslider:LayoutComplete()
        oslider:GraphicUpdateComplete()
        for _, name in ipairs({"Left", "Right", "Up", "Down"}) do
            assert(oslider["FindSelectableOn" .. name](oslider) ~= oslider)
        end
        assert(oslider.interactable and oslider == oslider)
    )");
    // With whole numbers on, 3.6 becomes 4; normalizedValue 1 on the range 0 to 10 gives 10.
    // Neither the new maximum nor the change of direction adds an entry, as the value stays the
    // same through both.
    EXPECT_EQ(Eval("table.concat(heard, ',')"), "4,10");
    EXPECT_EQ(oslider->direction(), OSlider::Direction::RightToLeft);
    auto* fill = oslider->fillRect();
    EXPECT_FLOAT_EQ(fill->pivot().x, 1.0f) << "mirrored with the rect layouts";
    // The value stands at its maximum here, and the fill's Image shows the sprite given as
    // fullSprite.
    EXPECT_EQ(fill->sceneObject()->GetComponent<Image>()->sprite(), sprite.get());

    Run("oslider:SetDirection(engine.Slider.Direction.LeftToRight, false)");
    EXPECT_FLOAT_EQ(fill->pivot().x, 1.0f) << "left as it is without them";
    // The float event is refused even though the slider's own event also passes a number; the
    // event read from the slider itself is accepted below.
    EXPECT_NE(ErrorOf("oslider.onValueChanged = engine.Events.Event_float.New()"), "");
    Run("oslider.onValueChanged = oslider.onValueChanged");
}

TEST_F(ControlBindingsTest, TheExamplesOfThePageRun) {
    const std::vector<std::string> blocks =
        test_support::FencedBlocks(GAMEHOST_SOURCE_DIR "/docs/ui.md", "lua", "Extended controls");
    // The blocks run in one Lua state in page order, so a later example can see globals that an
    // earlier one set.
    for (const std::string& block : blocks) {
        EXPECT_NO_THROW(Run(block)) << block;
    }
    // Without this check an empty list would pass, since the loop would have nothing to run.
    EXPECT_GE(blocks.size(), 1u);
}

}  // namespace
