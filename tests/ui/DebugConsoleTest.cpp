// The debug console over a console panel read from a template, and the frame-rate panel.
#include <gmock/gmock.h>

#include <nlohmann/json.hpp>

#include "host/shell/debug/DebugMgr.h"
#include "host/shell/debug/DebugMgrCacheWipe.h"
#include "host/shell/debug/DebugTexts.h"
#include "host/shell/debug/ShowFps.h"
#include "platform/assets/ObjectTreeReader.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/ExecuteEvents.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "tests/ui/UiFixture.h"

namespace engine::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The overlay canvas with the console's scroll view and the frame-rate panel, as the start
// scene holds them.
constexpr const char* kOverlay = R"({
  "name": "Overlay", "tag": "OverlayCanvas",
  "components": [{"type": "Canvas"}, {"type": "GraphicRaycaster"}],
  "children": [
    {"name": "UIDebug",
     "components": [
       {"type": "RectTransform", "fields": {"sizeDelta": [600, 400]}},
       {"type": "Image"},
       {"type": "ScrollRect", "fields": {"horizontal": false, "movementType": 2,
                                         "content": {"$ref": "Overlay/UIDebug/logs#RectTransform"}}}],
     "children": [
       {"name": "logs", "components": [
         {"type": "RectTransform", "fields": {"anchorMin": [0, 1], "anchorMax": [1, 1],
                                              "pivot": [0.5, 1], "sizeDelta": [0, 2000]}},
         {"type": "Text"}]},
       {"name": "auto_scroll_toggle", "components": [{"type": "RectTransform"}, {"type": "Toggle"}]},
       {"name": "ctrls", "components": [{"type": "RectTransform"}], "children": [
         {"name": "clear_button", "components": [{"type": "RectTransform"}, {"type": "Button"}]},
         {"name": "hide_button", "components": [{"type": "RectTransform"}, {"type": "Button"}]},
         {"name": "pause_toggle", "components": [{"type": "RectTransform"}, {"type": "Toggle"}]}]},
       {"name": "clear_button", "components": [{"type": "RectTransform"}, {"type": "Button"}]}]},
    {"name": "UIOverlay", "components": [{"type": "RectTransform"}], "children": [
      {"name": "FpsPanel", "active": false,
       "components": [{"type": "RectTransform"}, {"type": "Text"}]}]}]
})";

// Builds the overlay from the template first and adds the console after it, so the panel is in the
// scene when the console starts to work on it. The tests then log through Log and compare the
// console's buffer with the text shown in the logs label.
class DebugConsoleTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The template names its components by type, so they must be registered before the tree is
        // built.
        UiToolkit::RegisterComponents();
        // The count of runs is static and would otherwise carry over from an earlier test.
        DebugMgrCacheWipe::ResetRuns();
        auto scene = SceneManager::GetActiveScene();
        if (!scene) {
            scene = SceneManager::CreateScene("Start");
        }
        auto tree = BuildObjectTree(nlohmann::json::parse(kOverlay), "overlay");
        // A plain pointer, good for as long as the scene that adopts the tree keeps it.
        overlay_ = tree.get();
        scene->Adopt(tree);
        console_ = SceneObject::Create("Console")->AddComponent<DebugMgr>();
        logs_ = Find<Text>("UIDebug/logs");
    }
    // The registry is cleared after the base fixture has finished its own teardown.
    void TearDown() override {
        UiTest::TearDown();
        ComponentRegistry::Clear();
    }

    // Returns null for an unknown path. Click below has no such check and needs a path that
    // exists.
    template <class T>
    T* Find(const char* path) const {
        Transform* found = overlay_->transform()->Find(path);
        return found ? found->sceneObject()->GetComponent<T>() : nullptr;
    }
    // Hands the click straight to the object's handlers, without a ray or a frame, so neither the
    // position nor the overlap of the buttons matters.
    void Click(const char* path) const {
        PointerEventData data(nullptr);
        ExecuteEvents::Execute(overlay_->transform()->Find(path)->sceneObject(), data,
                               &ExecuteEvents::pointerClickHandler);
    }

    SceneObject* overlay_ = nullptr;
    DebugMgr* console_ = nullptr;
    Text* logs_ = nullptr;
};

TEST_F(DebugConsoleTest, EntriesAreTypedAndAnExceptionEndsWithoutLineBreak) {
    ASSERT_EQ(DebugMgr::Inst(), console_);
    Log::Info("one");
    Log::Warning("two");
    Log::Error("three");
    Log::Exception("four", "at somewhere");
    Log::Info("five");
    EXPECT_EQ(
        console_->buffer(),
        "Log: one\nWarning: two\nError: three\n<color=red>Exception: four</color>Log: five\n");
    EXPECT_THAT(console_->buffer(), Not(HasSubstr("somewhere"))) << "no stack traces";
}

TEST_F(DebugConsoleTest, BufferPast8000CharactersKeepsTheLast7000) {
    // "Log: " takes 5 characters and the line break 1, so the entry is one past the limit of
    // 8,000.
    const std::string message(8001 - 6, 'x');  // "Log: " + message + "\n" is 8,001 long
    Log::Info(message);
    const std::string entry = "Log: " + message + "\n";
    ASSERT_EQ(console_->buffer().size(), 7000u);
    // 8,001 - 7,000 = 1,001 characters are cut from the front, the "Log: " mark among them.
    EXPECT_EQ(console_->buffer(), entry.substr(1001));
    EXPECT_EQ(logs_->text(), console_->buffer());

    // Characters, not bytes: two-byte letters are never cut in half.
    Log::Info(std::string(6000, 'a') + "\xc3\xa9\xc3\xa9\xc3\xa9");
    const std::string& kept = console_->buffer();
    size_t characters = 0;
    // A byte of the form 10xxxxxx continues a UTF-8 character, so counting the others counts
    // characters. Three letters of two bytes make the kept text 7,003 bytes long for 7,000
    // characters.
    for (unsigned char c : kept)
        characters += (c & 0xC0) != 0x80;
    EXPECT_EQ(characters, 7000u);
    // The kept text must not begin with a continuation byte, which would mean the cut went through
    // a character.
    EXPECT_NE(static_cast<unsigned char>(kept[0]) & 0xC0, 0x80);
}

TEST_F(DebugConsoleTest, ExceptionPausesTheDisplayUntilTheToggleGoesOff) {
    Log::Info("before");
    Log::Exception("broken");
    auto* pause = Find<Toggle>("UIDebug/ctrls/pause_toggle");
    // The exception sets the pause through the toggle, so the panel shows the state and the user
    // can end it there.
    EXPECT_TRUE(pause->isOn());
    EXPECT_TRUE(console_->paused());
    EXPECT_THAT(logs_->text(), HasSubstr("Exception: broken")) << "the exception itself is shown";
    Log::Info("after");
    // Pausing holds back the display alone: entries still reach the buffer.
    EXPECT_THAT(console_->buffer(), HasSubstr("Log: after"));
    EXPECT_THAT(logs_->text(), Not(HasSubstr("after")));
    // Switching the pause off copies the whole buffer to the label, including what was logged
    // meanwhile.
    pause->set_isOn(false);
    EXPECT_FALSE(console_->paused());
    EXPECT_EQ(logs_->text(), console_->buffer());
}

TEST_F(DebugConsoleTest, TenthPressOfTheHiddenButtonWipesAndLogs) {
    for (int press = 1; press <= 9; ++press) {
        Click("UIDebug/clear_button");
    }
    EXPECT_EQ(DebugMgrCacheWipe::runs(), 0);
    Click("UIDebug/clear_button");
    EXPECT_EQ(DebugMgrCacheWipe::runs(), 1);
    // The note about the wipe goes through the normal log, so it turns up in the console as well
    // as in the lines the fixture collects.
    EXPECT_THAT(console_->buffer(), HasSubstr(std::string("Log: ") + DebugTexts::kCacheCleared));
    EXPECT_THAT(logLines, ::testing::Contains(HasSubstr(DebugTexts::kCacheCleared)));
    // Counting starts over after a wipe: presses 11 to 19 do nothing and the 20th runs it again.
    for (int press = 11; press <= 19; ++press) {
        Click("UIDebug/clear_button");
    }
    EXPECT_EQ(DebugMgrCacheWipe::runs(), 1);
    Click("UIDebug/clear_button");
    EXPECT_EQ(DebugMgrCacheWipe::runs(), 2);
}

TEST_F(DebugConsoleTest, ClearHideAndActiveWorkOnTheShownText) {
    Log::Info("kept");
    // This is the button under ctrls, which empties buffer and label. The one of the same name
    // directly under UIDebug is the hidden button of the test above.
    Click("UIDebug/ctrls/clear_button");
    EXPECT_EQ(console_->buffer(), "");
    EXPECT_EQ(logs_->text(), "");

    Log::Info("again");
    Click("UIDebug/ctrls/hide_button");
    EXPECT_FALSE(Find<ScrollRect>("UIDebug")->sceneObject()->activeSelf());
    Log::Info("while hidden");
    // Hiding empties the label, and entries logged while hidden go to the buffer alone.
    EXPECT_EQ(logs_->text(), "");
    EXPECT_EQ(console_->buffer(), "Log: again\nLog: while hidden\n");

    // Brings the panel back, refills the label from the buffer and scrolls to the newest line at
    // the bottom.
    console_->Active();
    EXPECT_TRUE(Find<ScrollRect>("UIDebug")->sceneObject()->activeSelf());
    EXPECT_EQ(logs_->text(), console_->buffer());
    EXPECT_NEAR(Find<ScrollRect>("UIDebug")->verticalNormalizedPosition(), 0.0f, 1e-5f);
    EXPECT_EQ(console_->DebugPanel(), Find<ScrollRect>("UIDebug")->transform());
}

TEST_F(DebugConsoleTest, AutoScrollKeepsTheNewestLineInView) {
    console_->set_AutoScroll(true);
    EXPECT_TRUE(Find<Toggle>("UIDebug/auto_scroll_toggle")->isOn());
    auto* view = Find<ScrollRect>("UIDebug");
    // Starts from the top so that the entry has to move the view; the logs are 2,000 high in a
    // view of 400, which leaves room to scroll.
    view->set_verticalNormalizedPosition(1.0f);
    Log::Info("newest");
    EXPECT_NEAR(view->verticalNormalizedPosition(), 0.0f, 1e-5f);
}

TEST_F(DebugConsoleTest, SecondConsoleWarnsAndDoesNothing) {
    // The first console stays the instance. The second one warns and does not listen, so an entry
    // is not taken in twice.
    auto* second = SceneObject::Create("Console2")->AddComponent<DebugMgr>();
    EXPECT_EQ(DebugMgr::Inst(), console_);
    EXPECT_THAT(logLines, ::testing::Contains(HasSubstr(DebugTexts::kSingleton)));
    Log::Info("once");
    EXPECT_EQ(second->buffer(), "");
    EXPECT_THAT(console_->buffer(), HasSubstr("Log: once\n"));
}

TEST_F(DebugConsoleTest, DestroyedConsoleStopsListening) {
    // Destroys the component while the overlay with its buttons and toggles stays, so neither a
    // log entry nor a click may still lead to the console.
    Object::DestroyImmediate(console_);
    EXPECT_EQ(DebugMgr::Inst(), nullptr);
    Log::Info("nobody hears this");  // no listener left on a freed console
    Click("UIDebug/ctrls/clear_button");
}

// The colour is eight hex digits without the leading #, which the panel puts in front itself.
struct RateCase {
    float rate;
    const char* color;
};

class RateColorTest : public ::testing::TestWithParam<RateCase> {};

TEST_P(RateColorTest, ThresholdsAreExclusive) {
    EXPECT_STREQ(ShowFps::ColorOf(GetParam().rate), GetParam().color);
}

// A rate exactly on a threshold belongs to the band below: 30.5 gives 00ff00ff but 30 gives
// 00ffffff, and the same holds at 20 and at 10.
INSTANTIATE_TEST_SUITE_P(Thresholds, RateColorTest,
                         ::testing::Values(RateCase{60.0f, "00ff00ff"}, RateCase{30.5f, "00ff00ff"},
                                           RateCase{30.0f, "00ffffff"}, RateCase{20.5f, "00ffffff"},
                                           RateCase{20.0f, "ffff00ff"}, RateCase{10.5f, "ffff00ff"},
                                           RateCase{10.0f, "ff0000ff"},
                                           RateCase{0.0f, "ff0000ff"}));

TEST_F(DebugConsoleTest, FrameRatePanelShowsMeanAndSlowestEveryInterval) {
    auto* fps = SceneObject::Create("Fps")->AddComponent<ShowFps>();
    auto* label = Find<Text>("UIOverlay/FpsPanel");
    ASSERT_TRUE(label->sceneObject()->activeSelf()) << "the panel is switched on";
    // Eight frames make 8 x 0.03125 = 0.25 s, half of the interval, so the label is still empty.
    // The step is a power of two, so the sum is exact.
    for (int frame = 0; frame < 8; ++frame) {
        StepFrame(0.03125f);  // 32 per second
    }
    // A rate is one over the frame's time, which a time of zero does not have.
    FrameLoop::Step(0.0f);  // a frame without time is skipped
    EXPECT_EQ(fps->frames, 8);
    EXPECT_EQ(label->text(), "");
    StepFrame(0.25f);  // the slowest: 4 per second; 0.5 s have passed
    // The mean is taken over the rates of the frames: (8 x 32 + 4) / 9 = 28.89. Frames over time
    // would give 9 / 0.5 = 18. Each of the two figures is coloured by its own rate.
    EXPECT_EQ(label->text(),
              "<color=#00ffffff>FPS:28.89</color>\n<color=#ff0000ff>Worst:4.00</color>");
    // Showing the figures starts the next interval with no frames counted and the full 0.5 s to
    // go.
    EXPECT_EQ(fps->frames, 0);
    EXPECT_FLOAT_EQ(fps->timeleft, 0.5f);
}

}  // namespace
}  // namespace engine::testing
