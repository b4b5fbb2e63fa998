// The interface toolkit as scripts drive it: listeners added by scripts and fired by simulated
// touches, values and their change events, rect layout written and read back, results that may
// be missing, callbacks adapted between the host's and the script-facing signatures, and value
// records written back to their owner.
#include <gtest/gtest.h>

#include "platform/core/Quaternion.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "tests/bindings_toolkit/ToolkitBindingFixture.h"

namespace toolkit_testing {
namespace {

using engine::Vector2;

// An overlay canvas with a 200 x 100 button in the middle of the screen and an event system.
class ButtonBindingTest : public ToolkitBindingTest {
protected:
    // The base set-up has to run first, since it makes the engine and script state that the rest
    // uses. The button is centred on the 800 x 600 screen, so its 200 x 100 area spans x 300 to
    // 500 and y 250 to 350.
    void SetUp() override {
        ToolkitBindingTest::SetUp();
        MakeEventSystem();
        auto* canvas = MakeCanvas();
        button_ = MakeRect<engine::Button>("Ok", canvas->transform(), {200, 100});
        button_->sceneObject()->AddComponent<engine::Image>();
        SetGlobal("button", button_);
        StepFrame();  // the event system picks its input module
    }

    // Null until SetUp has run; the fixture holds it as a plain pointer and does not delete it.
    engine::Button* button_ = nullptr;
};

// The tap at (400, 300) is the button's centre, while (100, 100) lies left of its edge at x 300,
// so the second tap must leave the count at 1.
TEST_F(ButtonBindingTest, ScriptListenerRunsOnATapOverTheButtonOnly) {
    Run("clicks = 0 "
        "button.onClick:AddListener(function() clicks = clicks + 1 end)");
    Tap(0, {400, 300});
    EXPECT_EQ(Eval("clicks"), "1");
    Tap(0, {100, 100});  // beside the button
    EXPECT_EQ(Eval("clicks"), "1");

    // The script writes the flag and the host reads it back. The listener stays attached, so an
    // unchanged count shows that the button itself held back the click.
    Run("button.interactable = false");
    EXPECT_FALSE(button_->interactable());
    Tap(0, {400, 300});
    EXPECT_EQ(Eval("clicks"), "1");
}

// The event is a local of the chunk, so once the chunk ends only the button's property still leads
// to it. Adding 10 instead of 1 makes the count show that this listener ran exactly once.
TEST_F(ButtonBindingTest, ReplacedEventKeepsTheScriptsListenersAndNullIsRefused) {
    Run("clicks = 0 "
        "local event = engine.Button.ButtonClickedEvent.New() "
        "event:AddListener(function() clicks = clicks + 10 end) "
        "button.onClick = event");
    Tap(0, {400, 300});
    EXPECT_EQ(Eval("clicks"), "10");
    // Refusing nil must also leave the property as it was, so the host checks that the button
    // still has an event after the error.
    EXPECT_NE(ErrorOf("button.onClick = nil"), "");
    EXPECT_NE(button_->onClick(), nullptr);
}

// Only a real change made through isOn is noticed. The first write records "true", the repeated
// write records nothing, and SetIsOnWithoutNotify turns the toggle off silently, so the list holds
// one entry.
TEST_F(ToolkitBindingTest, ToggleValueAndItsChangeEvent) {
    auto* toggle = MakeRect<engine::Toggle>("Sound", MakeCanvas()->transform(), {40, 40});
    SetGlobal("toggle", toggle);
    Run("changes = {} "
        "toggle.onValueChanged:AddListener(function(on) changes[#changes + 1] = tostring(on) end) "
        "toggle.isOn = true "
        "toggle.isOn = true "  // no change, no notice
        "toggle:SetIsOnWithoutNotify(false)");
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(Eval("table.concat(changes, ',')"), "true");
    // Because the silent call did turn the toggle off, this host-side write is a change again and
    // adds the second "true".
    toggle->set_isOn(true);
    EXPECT_EQ(Eval("table.concat(changes, ',')"), "true,true");
    EXPECT_EQ(Eval("toggle.isOn"), "true");
    // Lua would treat 1 as true, but the binding takes only a real boolean and names both types in
    // its error.
    EXPECT_NE(ErrorOf("toggle.isOn = 1").find("boolean expected, got number"), std::string::npos);
    EXPECT_EQ(ErrorOf("toggle.onValueChanged = nil"), "a toggle's value event cannot be null");
}

TEST_F(ToolkitBindingTest, ToggleGroupCallsWithAndWithoutTheirDefaults) {
    auto* canvas = MakeCanvas();
    auto* a = MakeRect<engine::Toggle>("A", canvas->transform(), {40, 40});
    auto* b = MakeRect<engine::Toggle>("B", canvas->transform(), {40, 40});
    auto* group = a->sceneObject()->AddComponent<engine::ToggleGroup>();
    auto* stranger = MakeRect<engine::Toggle>("C", canvas->transform(), {40, 40});
    SetGlobal("a", a);
    SetGlobal("b", b);
    SetGlobal("group", group);
    SetGlobal("stranger", stranger);
    // Switching off is allowed before the toggles join, so that the group may later be left with
    // no active toggle. Both toggles are then turned on in turn, which makes the group switch A
    // off.
    Run("group.allowSwitchOff = true a.group = group b.group = group "
        "a.isOn = true b.isOn = true");
    EXPECT_FALSE(a->isOn());  // the group let only the last one stay on
    EXPECT_EQ(Eval("group:GetFirstActiveToggle() == b"), "true");
    // A starts off here, so turning it on gives the one expected notice. The two group calls pass
    // false for their callback argument, so A's later switch to off goes unreported and the count
    // stays 1.
    Run("notices = 0 a.onValueChanged:AddListener(function() notices = notices + 1 end) "
        "a.isOn = true group:NotifyToggleOn(a, false) group:SetAllTogglesOff(false)");
    EXPECT_EQ(Eval("notices"), "1");
    EXPECT_FALSE(a->isOn());
    EXPECT_EQ(Eval("group:AnyTogglesOn()"), "false");
    // This call leaves out the second argument and so uses its default. The toggle never joined
    // the group, and the error names it.
    EXPECT_NE(ErrorOf("group:NotifyToggleOn(stranger)").find("Toggle C"), std::string::npos);
    EXPECT_EQ(ErrorOf("group:NotifyToggleOn(a, false, 1)"),
              "invalid arguments to method: engine.ToggleGroup.NotifyToggleOn");
}

TEST_F(ToolkitBindingTest, RectTransformRoundTrip) {
    auto* canvas = MakeCanvas();
    auto* rect = MakeRect("Panel", canvas->transform(), {100, 100});
    SetGlobal("rect", rect);
    // The anchors span the full width along the bottom edge, and the pivot is the top left corner.
    // Width is 800 - 20 = 780, and height is 0 + 60 = 60 because both anchors share the same y.
    Run("rect.anchorMin = Vector2(0, 0) rect.anchorMax = Vector2(1, 0) "
        "rect.pivot = Vector2(0, 1) rect.sizeDelta = Vector2(-20, 60) "
        "rect.anchoredPosition = Vector2(10, -5)");
    EXPECT_EQ(rect->anchorMax(), Vector2(1, 0));
    EXPECT_EQ(rect->pivot(), Vector2(0, 1));
    EXPECT_EQ(rect->anchoredPosition(), Vector2(10, -5));
    // The canvas is the screen: 800 wide, so the stretched rect is 780 wide.
    EXPECT_EQ(Eval("rect.rect.width"), "780");
    EXPECT_EQ(Eval("rect.rect.height"), "60");
    EXPECT_EQ(Eval("tostring(rect.anchoredPosition)"), "(10.00, -5.00)");
    // offsetMin is the anchored position less size delta times pivot: x is 10 - (-20 * 0) = 10 and
    // y is -5 - 60 * 1 = -65.
    EXPECT_EQ(Eval("tostring(rect.offsetMin)"), "(10.00, -65.00)");
    // The anchors stay put, so the size delta must absorb the difference: 300 - 800 = -500.
    Run("rect:SetSizeWithCurrentAnchors(engine.RectTransform.Axis.Horizontal, 300)");
    EXPECT_EQ(rect->rect().width, 300.0f);
    EXPECT_EQ(Eval("rect.sizeDelta.x"), "-500");
    EXPECT_EQ(Eval("rect:GetWorldCorners().Length"), "4");
    // A bare number is refused for an enum parameter; the script has to pass the Axis object.
    EXPECT_NE(ErrorOf("rect:SetSizeWithCurrentAnchors(0, 300)").find("Axis expected"),
              std::string::npos);
}

TEST_F(ToolkitBindingTest, ScreenPointInRectangleIsNilWhenTheRayMissesThePlane) {
    auto* rect = MakeRect("Panel", MakeCanvas()->transform(), {100, 100});
    SetGlobal("rect", rect);
    // Kept as one expression so that the same call is evaluated before and after the rotation.
    const char* local =
        "engine.RectTransformUtility.ScreenPointToLocalPointInRectangle(rect, Vector2(420, 310), "
        "nil)";
    // The panel's centre is at (400, 300), so the screen point (420, 310) is (20, 10) in local
    // terms. That is within the half size of 50, which is why the containment check below is true.
    EXPECT_EQ(Eval(local), "(20.00, 10.00)");
    EXPECT_EQ(Eval("engine.RectTransformUtility.RectangleContainsScreenPoint(rect, "
                   "Vector2(420, 310))"),
              "true");
    // Turned 90 degrees about y, the panel's plane runs along the viewing ray and is never
    // crossed. The script must then get nil, not a zero vector that could pass for a real point.
    rect->set_rotation(engine::Quaternion::Euler(0, 90, 0));  // edge-on to the screen
    EXPECT_EQ(Eval(local), "nil");
}

TEST_F(ToolkitBindingTest, ValidationCallbackFromAScriptFunctionFiltersTypedText) {
    auto* field = MakeRect<engine::InputField>("Name", MakeCanvas()->transform(), {200, 40});
    SetGlobal("field", field);
    // Digits are dropped and letters raised to capitals; the text so far arrives as a string.
    Run("seen = {} field.onValidateInput = function(text, index, c) "
        "  seen[#seen + 1] = text .. ':' .. index "
        "  if c >= 48 and c <= 57 then return 0 end "
        "  if c >= 97 and c <= 122 then return c - 32 end "
        "  return c end "
        "field.characterLimit = 3 "
        "field:ActivateInputField()");
    // Traced: "a" sees an empty text and becomes "A", "1" sees "A" and is dropped, "b" sees "A"
    // again and becomes "B", "c" sees "AB" and becomes "C". The limit of 3 is then reached, so "d"
    // never gets to the callback and four calls are recorded.
    field->Append("a1bcd");
    EXPECT_EQ(field->text(), "ABC");
    EXPECT_EQ(Eval("table.concat(seen, ' ')"), ":0 A:1 A:1 AB:2");
    EXPECT_EQ(Eval("field.onValidateInput ~= nil"), "true");
    // Assigning nil empties the host's callback, so no script function remains to be asked about
    // typed text.
    Run("field.onValidateInput = nil");
    EXPECT_TRUE(field->onValidateInput.empty());
}

TEST_F(ToolkitBindingTest, StaticCallbackOfTheCanvasUpdateAndItsConstructor) {
    // The constructor takes a function and a self table, which is handed over as the first
    // argument. The counter lives in that table, so a rising count shows that each update passes
    // the same table.
    Run("rendered = 0 "
        "engine.Canvas.willRenderCanvases = engine.Canvas.WillRenderCanvases("
        "  function(self) self.n = (self.n or 0) + 1 rendered = self.n end, {}) "
        "engine.Canvas.ForceUpdateCanvases()");
    EXPECT_EQ(Eval("rendered"), "1");
    engine::Canvas::ForceUpdateCanvases();
    EXPECT_EQ(Eval("rendered"), "2");
    // The callback belongs to the class and not to one canvas, so the script detaches its function
    // by assigning nil to the static property.
    Run("engine.Canvas.willRenderCanvases = nil");
    EXPECT_TRUE(engine::Canvas::willRenderCanvases().empty());
}

TEST_F(ToolkitBindingTest, EventTriggerEntriesTakeEffectWhenWrittenBack) {
    auto* trigger = MakeRect<engine::EventTrigger>("Cover", MakeCanvas()->transform(), {50, 50});
    SetGlobal("trigger", trigger);
    // A plain script table is accepted where the property takes a list of entries. The entry takes
    // effect through the final assignment.
    Run("local entry = engine.EventTrigger.Entry.New() "
        "entry.eventID = engine.EventTriggerType.PointerDown "
        "local list = trigger.triggers "
        "assert(list.Length == 0) "
        "trigger.triggers = {entry}");
    ASSERT_EQ(trigger->triggers().size(), 1u);
    EXPECT_EQ(trigger->triggers()[0].eventID, engine::EventTriggerType::PointerDown);
    // The list that is read back is indexed from 0, unlike the script table it was written from.
    EXPECT_EQ(Eval("trigger.triggers[0].eventID == engine.EventTriggerType.PointerDown"), "true");

    EXPECT_EQ(ErrorOf("local entry = engine.EventTrigger.Entry.New() entry.callback = nil "
                      "trigger.triggers = {entry}"),
              "an event trigger entry needs its callback event");
    EXPECT_EQ(trigger->triggers().size(), 1u);
}

}  // namespace
}  // namespace toolkit_testing
