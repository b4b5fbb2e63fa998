// The controls: toggles and their groups, the slider, the scroll rect, the input field, texts
// and fonts, and the forced canvas update.
#include <gmock/gmock.h>

#include "platform/render/Camera.h"
#include "platform/render/RenderTexture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "tests/ui/UiFixture.h"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Keeps the arguments of each call for later checks. They are stored decayed, so a listener taking
// const std::string& leaves a copied string here and no reference that could dangle after the
// call.
template <class... Args>
struct Recorded {
    std::vector<std::tuple<std::decay_t<Args>...>> calls;
    Callback<void(Args...)> callback() {
        // The functor captures this, so the recorder must stay at its address for as long as the
        // event may still call it. The tests keep it in a local or a fixture member and do not
        // move it.
        return Callback<void(Args...)>::FromFunctor(
            [this](Args... args) { calls.emplace_back(args...); }, this);
    }
};

class ControlsTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        MakeEventSystem();
        canvas_ = MakeCanvas();
    }
    // The group is set after the toggle exists, so joining it goes through set_group just as it
    // would at run time.
    Toggle* MakeToggle(std::string name, ToggleGroup* group) {
        auto* toggle = MakeRect<Toggle>(std::move(name), canvas_->transform(), {50, 50});
        toggle->set_group(group);
        return toggle;
    }
    Canvas* canvas_ = nullptr;
};

TEST_F(ControlsTest, ToggleNotifiesChangesOnlyAndCanBeSetSilently) {
    auto* toggle = MakeRect<Toggle>("Toggle", canvas_->transform(), {50, 50});
    Recorded<bool> changes;
    toggle->onValueChanged()->AddListener(changes.callback());
    // Two of these four calls are heard: the first switch to on and the last one. Setting on again
    // changes nothing, and the silent switch to off changes the state without an event, which is
    // why the last call counts as a change again.
    toggle->set_isOn(true);
    toggle->set_isOn(true);
    toggle->SetIsOnWithoutNotify(false);
    EXPECT_FALSE(toggle->isOn());
    toggle->set_isOn(true);
    EXPECT_EQ(changes.calls.size(), 2u);

    // A swapped event object: the old listeners stay with the old object.
    auto replacement = std::make_shared<Toggle::ToggleEvent>();
    Recorded<bool> fresh;
    replacement->AddListener(fresh.callback());
    toggle->set_onValueChanged(replacement);
    toggle->set_isOn(false);
    EXPECT_EQ(changes.calls.size(), 2u);
    ASSERT_EQ(fresh.calls.size(), 1u);
    EXPECT_FALSE(std::get<0>(fresh.calls[0]));
    // A null event object is refused, so the toggle keeps the replacement it was given before.
    EXPECT_THROW(toggle->set_onValueChanged(nullptr), ArgumentError);
}

TEST_F(ControlsTest, GroupKeepsOneToggleOnUnlessSwitchingOffIsAllowed) {
    auto group = SceneObject::Create("Group");
    auto* toggles = group->AddComponent<ToggleGroup>();
    Toggle* a = MakeToggle("A", toggles);
    Toggle* b = MakeToggle("B", toggles);
    Toggle* c = MakeToggle("C", toggles);
    // The group may not be empty of active toggles, so after this call A, the first one made, is
    // on.
    toggles->EnsureValidState();
    EXPECT_TRUE(a->isOn());

    Recorded<bool> aChanges;
    a->onValueChanged()->AddListener(aChanges.callback());
    // Switching B on makes the group switch A off. That goes through A's normal notification,
    // hence the single call recorded for it.
    b->set_isOn(true);
    EXPECT_FALSE(a->isOn());
    EXPECT_TRUE(b->isOn());
    EXPECT_THAT(toggles->ActiveToggles(), ElementsAre(b));
    ASSERT_EQ(aChanges.calls.size(), 1u);

    b->set_isOn(false);  // the last one on cannot be switched off
    EXPECT_TRUE(b->isOn());
    // Silent refers to the listeners alone: the group still reacts and switches B off to keep a
    // single toggle on.
    c->SetIsOnWithoutNotify(true);
    EXPECT_FALSE(b->isOn());

    // With this allowed, the last active toggle can go off and the group may have none on.
    toggles->set_allowSwitchOff(true);
    c->set_isOn(false);
    EXPECT_FALSE(toggles->AnyTogglesOn());
    auto* stranger = MakeRect<Toggle>("Stranger", canvas_->transform(), {50, 50});
    // A toggle that never joined the group may not announce itself to it.
    EXPECT_THROW(toggles->NotifyToggleOn(stranger), ArgumentError);
}

TEST_F(ControlsTest, TappingAToggleFlipsIt) {
    auto* toggle = MakeRect<Toggle>("Toggle", canvas_->transform(), {100, 100});
    // The Image gives the tap a graphic to hit; the toggle sits around the point (400, 300).
    toggle->sceneObject()->AddComponent<Image>();
    StepFrame();
    Tap(0, {400, 300});
    EXPECT_TRUE(toggle->isOn());
    // The state flips on each tap, so the second one brings the toggle back to off.
    Tap(0, {400, 300});
    EXPECT_FALSE(toggle->isOn());
}

TEST_F(ControlsTest, SliderClampsRoundsAndFollowsADrag) {
    auto* slider = MakeRect<Slider>("Slider", canvas_->transform(), {200, 20});
    slider->sceneObject()->AddComponent<Image>();
    // Anchored from (0, 0) to (1, 1) with no extra size, the area is exactly as large as the
    // slider, 200 wide. The fill's right anchor inside it is what shows the value.
    RectTransform* area = MakeRect("Fill Area", slider->transform(), {0, 0}, {}, {0, 0}, {1, 1});
    RectTransform* fill = MakeRect("Fill", area, {0, 0}, {}, {0, 0}, {0, 1});
    slider->set_fillRect(fill);
    slider->set_minValue(0.0f);
    slider->set_maxValue(10.0f);
    Recorded<float> changes;
    slider->onValueChanged()->AddListener(changes.callback());

    // Above the maximum of 10, so the value stops there.
    slider->set_value(25.0f);
    EXPECT_EQ(slider->value(), 10.0f);
    slider->set_wholeNumbers(true);
    // 3.4 becomes 3 in whole numbers. The fill then ends at 3 / 10 = 0.3 of its area.
    slider->set_value(3.4f);
    EXPECT_EQ(slider->value(), 3.0f);
    EXPECT_NEAR(fill->anchorMax().x, 0.3f, 1e-6f);
    slider->SetValueWithoutNotify(7.0f);
    // The clamped 10 and the rounded 3 were heard. Switching to whole numbers left 10 as it was,
    // and the silent 7 raises nothing.
    EXPECT_EQ(changes.calls.size(), 2u);

    // The pointer part needs frames between the touch calls: a touch is queued by Input and takes
    // effect when the next frame is stepped.
    StepFrame();
    Input::BeginTouch(0, {400 - 100 + 50, 300});  // a quarter along
    StepFrame();
    EXPECT_EQ(slider->value(), 3.0f);  // 2.5 rounds half to even
    // The slider spans x from 300 to 500, so 480 lies 180 of 200 along it: 0.9 of the range of 10
    // gives 9, and the fill ends at 0.9.
    Input::MoveTouch(0, {400 + 100 - 20, 300});
    StepFrame();
    Input::EndTouch(0);
    StepFrame();
    EXPECT_EQ(slider->value(), 9.0f);
    EXPECT_NEAR(fill->anchorMax().x, 0.9f, 1e-6f);
}

// Reversing the direction with the rect layouts mirrors everything below the slider on its axis
// (the slider's own rect stays); without them only the value's anchors follow. A change of
// axis leaves the rects.
TEST_F(ControlsTest, SliderDirectionReversalMirrorsItsRectsOnlyWithTheLayouts) {
    for (bool includeRectLayouts : {false, true}) {
        // Placed off centre at 30, so that a mirrored position of the slider itself would show up
        // as -30 in the check below.
        auto* slider = MakeRect<Slider>("Slider", canvas_->transform(), {200, 20}, {30, 0});
        RectTransform* area =
            MakeRect("Fill Area", slider->transform(), {-20, 0}, {-5, 0}, {0, 0}, {1, 1});
        RectTransform* fill = MakeRect("Fill", area, {10, 0}, {}, {0, 0}, {0, 1}, {0, 0.5f});
        // Fill and handle get different pivots, 0 and 0.25, because mirroring turns a pivot p into
        // 1 - p: the expected results are 1 and 0.75. A pivot of 0.5 would look the same before
        // and after.
        RectTransform* handle =
            MakeRect("Handle", area, {20, 0}, {3, 0}, {0, 0}, {0, 1}, {0.25f, 0.5f});
        slider->set_fillRect(fill);
        slider->set_handleRect(handle);
        slider->set_value(0.25f);

        slider->SetDirection(Slider::Direction::RightToLeft, includeRectLayouts);
        EXPECT_EQ(slider->direction(), Slider::Direction::RightToLeft);
        // Mirroring negates the anchored x of the rects below the slider, so -5 becomes 5 and 3
        // becomes -3.
        const float sign = includeRectLayouts ? -1.0f : 1.0f;
        EXPECT_FLOAT_EQ(area->anchoredPosition().x, -5.0f * sign) << includeRectLayouts;
        EXPECT_FLOAT_EQ(fill->pivot().x, includeRectLayouts ? 1.0f : 0.0f);
        EXPECT_FLOAT_EQ(handle->pivot().x, includeRectLayouts ? 0.75f : 0.25f);
        EXPECT_FLOAT_EQ(handle->anchoredPosition().x, 3.0f * sign);
        // The value's anchors follow the new direction either way.
        EXPECT_FLOAT_EQ(fill->anchorMin().x, 0.75f);
        // Counted from the right, a value of 0.25 fills the stretch from 1 - 0.25 = 0.75 up to 1,
        // and the handle stands at 0.75.
        EXPECT_FLOAT_EQ(fill->anchorMax().x, 1.0f);
        EXPECT_FLOAT_EQ(handle->anchorMin().x, 0.75f);
        auto* own = dynamic_cast<RectTransform*>(slider->transform());
        EXPECT_FLOAT_EQ(own->anchoredPosition().x, 30.0f);

        // Going from horizontal to vertical must not swap x and y of the pivots: the fill keeps
        // whatever x the first change left it with, and its y of 0.5.
        slider->SetDirection(Slider::Direction::BottomToTop, includeRectLayouts);
        EXPECT_FLOAT_EQ(fill->pivot().x, includeRectLayouts ? 1.0f : 0.0f) << "axis change";
        EXPECT_FLOAT_EQ(fill->pivot().y, 0.5f);
        // Each round builds its own slider, so the one with layouts starts from unmirrored rects.
        Object::DestroyImmediate(slider->sceneObject());
    }
}

// The slider is a canvas element: queued for a layout rebuild, the canvas update's pre-layout
// pass shows its value again; it leaves the queues when disabled.
TEST_F(ControlsTest, SliderRebuildsAsACanvasElement) {
    auto* slider = MakeRect<Slider>("Slider", canvas_->transform(), {200, 20});
    RectTransform* fill = MakeRect("Fill", slider->transform(), {0, 0}, {}, {0, 0}, {1, 1});
    slider->set_fillRect(fill);
    // The value puts the fill's right anchor at 0.5. The test then overwrites that anchor to see
    // whether the rebuild restores it.
    slider->set_value(0.5f);
    fill->set_anchorMax({1, 1});  // moved by someone else
    EXPECT_TRUE(CanvasUpdateRegistry::TryRegisterCanvasElementForLayoutRebuild(slider));
    Canvas::ForceUpdateCanvases();
    EXPECT_FLOAT_EQ(fill->anchorMax().x, 0.5f);

    fill->set_anchorMax({1, 1});
    EXPECT_TRUE(CanvasUpdateRegistry::TryRegisterCanvasElementForLayoutRebuild(slider));
    // Disabled after it was queued and before the update runs, so the update must no longer reach
    // it and the foreign anchor of 1 stays.
    slider->set_enabled(false);
    Canvas::ForceUpdateCanvases();
    EXPECT_FLOAT_EQ(fill->anchorMax().x, 1.0f) << "a disabled slider left the queue";
    // Called directly on the disabled slider; the test asks no more of them than that they return.
    slider->LayoutComplete();
    slider->GraphicUpdateComplete();
}

// A 100 x 100 view over a 100 x 400 content anchored at its top.
class ScrollRectTest : public ControlsTest {
protected:
    // The content stretches over the view's width and hangs from its top edge by pivot and
    // anchors. Its anchored y therefore runs from 0 at the top to 400 - 100 = 300 at the bottom,
    // the range used by the tests below.
    void SetUp() override {
        ControlsTest::SetUp();
        scroll_ = MakeRect<ScrollRect>("Scroll", canvas_->transform(), {100, 100});
        scroll_->sceneObject()->AddComponent<Image>();
        content_ =
            MakeRect("Content", scroll_->transform(), {0, 400}, {}, {0, 1}, {1, 1}, {0.5f, 1});
        scroll_->set_content(content_);
        scroll_->set_horizontal(false);
        // Clamped, so the content stops at its ends and the tests can expect exact positions
        // there.
        scroll_->set_movementType(ScrollRect::MovementType::Clamped);
        scroll_->onValueChanged()->AddListener(changes_.callback());
    }
    ScrollRect* scroll_ = nullptr;
    RectTransform* content_ = nullptr;
    Recorded<Vector2> changes_;
};

TEST_F(ScrollRectTest, NormalizedPositionRunsFromTopOneToBottomZero) {
    EXPECT_NEAR(scroll_->verticalNormalizedPosition(), 1.0f, 1e-5f);
    // Normalized 1 is the top and 0 the bottom, so the content moves up by the whole hidden height
    // of 300; 0.5 moves it by 150.
    scroll_->set_verticalNormalizedPosition(0.0f);
    EXPECT_NEAR(content_->anchoredPosition().y, 300.0f, 1e-3f);
    scroll_->set_verticalNormalizedPosition(0.5f);
    EXPECT_NEAR(content_->anchoredPosition().y, 150.0f, 1e-3f);
    EXPECT_NEAR(scroll_->normalizedPosition().y, 0.5f, 1e-5f);
    StepFrame();
    // The position was set twice but the event comes with the frame, so there is one call and it
    // carries the last position.
    ASSERT_EQ(changes_.calls.size(), 1u);
    EXPECT_NEAR(std::get<0>(changes_.calls[0]).y, 0.5f, 1e-5f);
    StepFrame();
    EXPECT_EQ(changes_.calls.size(), 1u) << "no movement, no event";
}

TEST_F(ScrollRectTest, DragMovesTheContentAndClampsAtTheEnd) {
    StepFrame();
    Input::BeginTouch(0, {400, 300});
    StepFrame();
    Input::MoveTouch(0, {400, 340});  // the drag begins here, past the threshold
    StepFrame();
    // The move that starts the drag does not count towards it: the content stays put, and later
    // moves are measured from y = 340.
    EXPECT_NEAR(content_->anchoredPosition().y, 0.0f, 1e-3f);
    Input::MoveTouch(0, {400, 365});
    StepFrame();
    // 365 - 340 = 25, taken over one to one by the content.
    EXPECT_NEAR(content_->anchoredPosition().y, 25.0f, 1e-3f);
    // 900 - 340 = 560 would pass the end at 300, so the content is held there.
    Input::MoveTouch(0, {400, 900});  // far past the end
    StepFrame();
    EXPECT_NEAR(content_->anchoredPosition().y, 300.0f, 1e-3f);
    Input::EndTouch(0);
    StepFrame();
    EXPECT_NEAR(scroll_->verticalNormalizedPosition(), 0.0f, 1e-5f);
    EXPECT_FALSE(changes_.calls.empty());
}

// The bar shows the view's share of the content and the position; moving it moves the content;
// with AutoHide it goes while there is nothing to scroll.
TEST_F(ScrollRectTest, VerticalBarFollowsAndDrivesTheContent) {
    auto* bar = MakeRect<Scrollbar>("Bar", canvas_->transform(), {20, 100});
    bar->set_direction(Scrollbar::Direction::BottomToTop);
    scroll_->set_verticalScrollbar(bar);
    scroll_->set_verticalScrollbarVisibility(ScrollRect::ScrollbarVisibility::AutoHide);
    StepFrame();
    // A view of 100 over a content of 400 gives a bar of a quarter, and the content at its top
    // gives a value of 1.
    EXPECT_NEAR(bar->size(), 0.25f, 1e-5f);
    EXPECT_NEAR(bar->value(), 1.0f, 1e-5f);

    // The bar's change reaches the content at once, before another frame is stepped.
    bar->set_value(0.0f);
    EXPECT_NEAR(content_->anchoredPosition().y, 300.0f, 1e-3f);
    StepFrame();
    EXPECT_NEAR(bar->value(), 0.0f, 1e-5f);
    EXPECT_TRUE(bar->sceneObject()->activeSelf());

    // The content is now 50 high in a view of 100, which leaves no hidden part.
    content_->set_sizeDelta({0, 50});
    StepFrame();
    EXPECT_FALSE(bar->sceneObject()->activeSelf()) << "nothing to scroll";
    // Destroys the scroll rect but not the bar, which lives on another object and can outlast the
    // view. AutoHide had switched that object off, so it is activated by hand before the value is
    // changed.
    Object::DestroyImmediate(scroll_);
    bar->sceneObject()->SetActive(true);
    bar->set_value(0.5f);  // the view is gone: its listener does nothing
}

TEST_F(ControlsTest, InputFieldLimitsValidatesAndShowsItsText) {
    auto* field = MakeRect<InputField>("Field", canvas_->transform(), {200, 40});
    field->sceneObject()->AddComponent<Image>();
    auto* label = MakeRect<Text>("Text", field->transform(), {200, 40});
    auto* hint = MakeRect<Text>("Placeholder", field->transform(), {200, 40});
    field->set_textComponent(label);
    field->set_placeholder(hint);
    field->set_characterLimit(4);
    // Both events pass a string by reference; the recorders keep copies of it.
    Recorded<const std::string&> changes, ends;
    field->onValueChanged()->AddListener(changes.callback());
    field->onEndEdit()->AddListener(ends.callback());
    EXPECT_TRUE(hint->sceneObject()->activeSelf());

    field->set_text("héllo");
    EXPECT_EQ(field->text(), "héll") << "the limit counts characters, not bytes";
    EXPECT_EQ(label->text(), "héll");
    EXPECT_FALSE(hint->sceneObject()->activeSelf());

    field->set_text("");
    // The validator sees one character at a time, and returning 0 drops it. Here that removes
    // every x.
    field->onValidateInput = InputField::OnValidateInput::FromFunctor(
        [](const std::string&, int, char16_t c) -> char16_t { return c == u'x' ? 0 : c; });
    field->Append("ab");  // not focused: nothing
    EXPECT_EQ(field->text(), "");
    StepFrame();
    Tap(0, {400, 300});
    EXPECT_TRUE(field->isFocused());
    // The limit of 4 applies to what the validator lets through: a, b, c and d fill the field, the
    // two x are dropped and e no longer fits.
    field->Append("axbxcde");
    EXPECT_EQ(field->text(), "abcd");
    // Far outside the field, which is 200 by 40 around (400, 300).
    Tap(0, {750, 550});  // selection moves away: the edit ends
    EXPECT_FALSE(field->isFocused());
    ASSERT_EQ(ends.calls.size(), 1u);
    EXPECT_EQ(std::get<0>(ends.calls[0]), "abcd");
    // One change each for the cut text, the emptied text and the appended text. Append reports
    // once for the whole string, not per character.
    EXPECT_EQ(changes.calls.size(), 3u);
}

// A wrapWidth of 0 means no wrapping, as "abc" with its full 30 units shows.
struct MeasureCase {
    const char* text;
    float wrapWidth;
    Vector2 size;
};

class TextMetricsTest : public ::testing::TestWithParam<MeasureCase> {};

// Font size 20 with the default font: 10 units per character, 20 per line.
TEST_P(TextMetricsTest, MeasuresWithTheFixedAdvance) {
    const TextMeasure measure{Font::Default().get(), 20, 1.0f, GetParam().wrapWidth};
    const Vector2 size = TextMetrics::Size(GetParam().text, measure);
    EXPECT_FLOAT_EQ(size.x, GetParam().size.x);
    EXPECT_FLOAT_EQ(size.y, GetParam().size.y);
}

// The widest line gives the width and the number of lines the height. "ab\nabcd\n" is 4 characters
// wide, and its last break opens an empty third line: 40 by 60. The tagged text is 20 characters,
// so 200. Wrapped at 30, seven letters make lines of 3, 3 and 1; at 5 a line still takes one
// letter, giving 7 lines and a height of 140.
INSTANTIATE_TEST_SUITE_P(
    Texts, TextMetricsTest,
    ::testing::Values(MeasureCase{"", 0, {0, 0}}, MeasureCase{"abc", 0, {30, 20}},
                      MeasureCase{"ab\nabcd\n", 0, {40, 60}},
                      MeasureCase{"<color=red>x</color>", 0, {200, 20}},  // tags are text
                      MeasureCase{"日本語", 0, {30, 20}},                 // characters, not bytes
                      MeasureCase{"\xff\xfe", 0, {20, 20}},               // broken bytes count
                      MeasureCase{"abcdefg", 30, {30, 60}}, MeasureCase{"abcdefg", 5, {10, 140}}));

TEST_F(ControlsTest, TextPreferredSizeAndRebuildRendersItsCharacters) {
    auto* text = MakeRect<Text>("Label", canvas_->transform(), {35, 100});
    text->set_fontSize(10);
    text->set_text("abcdefgh");
    EXPECT_FLOAT_EQ(text->preferredWidth(), 40.0f);
    EXPECT_FLOAT_EQ(text->preferredHeight(), 20.0f) << "wrapped at 35: 7 characters a line";
    auto font = Font::Create("Test");
    text->set_font(font);
    int rebuilt = 0;
    // The callback counts through a reference to a local, so the font must not rebuild after this
    // test's scope has ended.
    font->textureRebuildCallback =
        Font::FontTextureRebuildCallback::FromFunctor([&rebuilt] { ++rebuilt; }, &rebuilt);
    EXPECT_TRUE(text->IsDirty());
    Canvas::ForceUpdateCanvases();
    EXPECT_FALSE(text->IsDirty());
    // The new font lacks all eight letters, yet they are brought in together: one rebuild for the
    // text.
    EXPECT_EQ(rebuilt, 1);
    EXPECT_TRUE(font->HasCharacter(U'h'));
    // h, a and g were already brought in by the first text.
    text->set_text("hag");
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(rebuilt, 1) << "no new character, no rebuild";
}

TEST_F(ControlsTest, FontTextureChangedRebuildsTheTextAtTheNextUpdate) {
    auto* text = MakeRect<Text>("Label", canvas_->transform(), {100, 100});
    text->set_text("abc");
    Canvas::ForceUpdateCanvases();
    // Counted from here, since the first update has already rebuilt the text.
    const int before = text->rebuildCount();
    EXPECT_FALSE(text->vertsDirty());
    // The text's size does not depend on the font's texture, so the layout stays as it is and the
    // vertices wait for the next canvas update.
    text->FontTextureChanged();
    EXPECT_TRUE(text->vertsDirty());
    EXPECT_FALSE(text->layoutDirty()) << "only the vertices";
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(text->rebuildCount(), before + 1);
    EXPECT_FALSE(text->IsDirty());
}

TEST_F(ControlsTest, RenderTextureReleaseAndTheCameraDrawingIntoIt) {
    auto texture = std::make_shared<RenderTexture>(320, 200, 8);
    EXPECT_TRUE(texture->IsCreated());
    EXPECT_EQ(texture->depth(), 8);
    auto object = SceneObject::Create("Cam");
    auto* camera = object->AddComponent<Camera>();
    EXPECT_EQ(camera->pixelWidth(), kWidth);
    // The camera measures itself by its target: without one it reports the screen's width, with
    // one the texture's 320 by 200.
    camera->set_targetTexture(Handle<Object>(std::shared_ptr<Object>(texture)));
    EXPECT_EQ(camera->pixelWidth(), 320);
    EXPECT_EQ(camera->pixelHeight(), 200);
    texture->Release();
    EXPECT_FALSE(texture->IsCreated());
}

TEST_F(ControlsTest, ForcedUpdateRaisesTheBeforeRenderingEvent) {
    int raised = 0;
    // Kept in a variable because the same callback is needed again to unsubscribe. The event is
    // static and the functor refers to a local, so it has to be removed before the test returns.
    auto listener = Canvas::WillRenderCanvases::FromFunctor([&raised] { ++raised; }, &raised);
    Canvas::willRenderCanvases() += listener;
    Canvas::ForceUpdateCanvases();
    StepFrame();
    Canvas::willRenderCanvases() -= listener;
    // One from the forced update and one from the ordinary frame.
    EXPECT_EQ(raised, 2);
}

}  // namespace
}  // namespace engine::testing
