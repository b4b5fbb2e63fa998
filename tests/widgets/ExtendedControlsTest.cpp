// The extended controls: grey material and per-state sprites of ButtonExtend over the
// transitions and states, pointer-down events only when usable, toggle index events attached
// once, and the slider's guarded script callbacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/ui/UIConst.h"
#include "host/ui/controls/ExtendedControls.h"
#include "platform/assets/Sprite.h"
#include "platform/lua/LuaLog.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/EventData.h"
#include "platform/ui/Image.h"
#include "tests/ui/UiFixture.h"

namespace {

using namespace engine;
using engine::testing::UiTest;
using State = Selectable::SelectionState;

// The texture size becomes the sprite's size, so sprites made with different numbers can be told
// apart by the rect of an image fitted to them.
std::shared_ptr<Sprite> MakeSprite(int size) {
    return Sprite::Of(std::make_shared<Texture2D>(size, size));
}

class ControlsTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The shader registry is global. Clearing it here means a test sees only the shaders it
        // registers itself, which the missing-shader test depends on.
        Shader::ClearRegistered();
        canvas_ = MakeCanvas();
    }
    void TearDown() override {
        Shader::ClearRegistered();
        UiTest::TearDown();
    }
    Canvas* canvas_ = nullptr;
};

// A set of sprites with a different size per state. Two instances hold different sprite objects,
// so an image that took its sprite from the wrong set is noticed.
struct Sprites {
    std::shared_ptr<Sprite> highlighted = MakeSprite(2);
    std::shared_ptr<Sprite> pressed = MakeSprite(3);
    std::shared_ptr<Sprite> disabled = MakeSprite(4);
    // The third slot is left null: no sprite is given for it, and For likewise returns null for
    // Selected.
    SpriteState State() const { return {highlighted, pressed, nullptr, disabled}; }
    // The sprite a test expects for a state. Normal and Selected fall to the default and give
    // null, meaning no override.
    Sprite* For(Selectable::SelectionState state) const {
        switch (state) {
            case State::Highlighted: return highlighted.get();
            case State::Pressed: return pressed.get();
            case State::Disabled: return disabled.get();
            default: return nullptr;
        }
    }
};

// A test-only subclass that reaches the protected transition.
class ProbeButton : public ButtonExtend {
public:
    // Drives a state directly, so the tests can walk through states without pointer input or
    // selection.
    void Transition(State state) { DoStateTransition(state, true); }
};

TEST_F(ControlsTest, TransitionsSetSpritesAndGreyByKindStateAndFlags) {
    // Registered before the buttons are made, so that they can build their grey material from it.
    Shader::Register(std::make_shared<Shader>("UI/GrayScale"));
    Sprites own, other;
    // Three transition kinds times two grey settings give six buttons, and each goes through four
    // states: 24 combinations in all.
    for (auto kind : {Selectable::Transition::ColorTint, Selectable::Transition::SpriteSwap,
                      Selectable::Transition::Animation}) {
        for (bool grey : {false, true}) {
            auto* image = MakeRect<Image>("Button", canvas_->transform(), {10, 10});
            auto* external = MakeRect<Image>("External", image->transform(), {10, 10});
            auto* button = image->sceneObject()->AddComponent<ProbeButton>();
            button->set_targetGraphic(image);
            button->set_transition(kind);
            button->overrideSpriteState = own.State();
            button->externalSpriteState = other.State();
            button->externalImage = HandleOf(external);
            button->set_grayOnDisabled(grey);
            // The two flags are opposite, so in each pass exactly one of the two images may turn
            // grey when disabled. Code that mixed up the flags would fail in both passes.
            button->set_externalGrayOnDisabled(!grey);
            ASSERT_NE(button->grayScaleMaterial(), nullptr);
            EXPECT_EQ(button->grayScaleMaterial()->GetColor("_GrayScale"), UIConst::GrayScale);
            // Disabled comes last, so the three states before it also check that nothing is grey
            // too early.
            for (State state : {State::Normal, State::Highlighted, State::Pressed, State::Disabled}) {
                SCOPED_TRACE(std::to_string(static_cast<int>(kind)) + " grey " +
                             std::to_string(grey) + " state " + std::to_string(static_cast<int>(state)));
                button->Transition(state);
                const bool disabled = state == State::Disabled;
                EXPECT_EQ(image->material(), grey && disabled ? button->grayScaleMaterial()
                                                              : Graphic::defaultGraphicMaterial());
                EXPECT_EQ(external->material(), !grey && disabled ? button->grayScaleMaterial()
                                                                  : Graphic::defaultGraphicMaterial());
                if (kind != Selectable::Transition::SpriteSwap) {
                    EXPECT_EQ(image->overrideSprite(), own.For(state));
                } else {
                    // The toolkit's own swap (of its empty sprite state), not the override set.
                    EXPECT_EQ(image->overrideSprite(), nullptr);
                }
                // The external image follows its own sprite set in all three kinds, including
                // SpriteSwap, where the button's own override set is not applied.
                EXPECT_EQ(external->overrideSprite(), other.For(state));
                // Normal has no sprite and so no expected size; the size is compared for the other
                // three states.
                if (Sprite* sprite = other.For(state)) {
                    // Sized as the toolkit sizes an image to that sprite.
                    auto* probe = MakeRect<Image>("Probe", canvas_->transform(), {10, 10});
                    probe->set_sprite(HandleOf(sprite));
                    probe->SetNativeSize();
                    EXPECT_EQ(external->rectTransform()->rect().width,
                              probe->rectTransform()->rect().width);
                    // The external image started 10 wide. This makes sure it was really resized,
                    // so the comparison above cannot pass with two untouched rects.
                    EXPECT_NE(external->rectTransform()->rect().width, 10.0f);
                }
            }
            // Selected leaves the override sprite as it was.
            button->Transition(State::Pressed);
            button->Transition(State::Selected);
            EXPECT_EQ(external->overrideSprite(), other.pressed.get());
        }
    }
}

TEST_F(ControlsTest, DisabledWithGreyShowsGreyAndInteractableAgainRestores) {
    Shader::Register(std::make_shared<Shader>("UI/GrayScale"));
    Sprites own;
    auto* image = MakeRect<Image>("Button", canvas_->transform(), {10, 10});
    auto* button = image->sceneObject()->AddComponent<ButtonExtend>();
    button->set_targetGraphic(image);
    button->overrideSpriteState = own.State();
    button->set_grayOnDisabled(true);
    // Here the public setter causes the transition, unlike the probe above, so this also covers
    // the path from interactable to the look.
    button->set_interactable(false);
    EXPECT_EQ(image->material(), button->grayScaleMaterial());
    EXPECT_EQ(image->overrideSprite(), own.disabled.get());
    button->set_interactable(true);
    EXPECT_EQ(image->material(), Graphic::defaultGraphicMaterial());
    EXPECT_EQ(image->overrideSprite(), nullptr);
    // Disabling the component destroys its grey material.
    Handle<Material> grey = HandleOf(button->grayScaleMaterial());
    ASSERT_TRUE(grey.alive());
    button->set_enabled(false);
    EXPECT_EQ(button->grayScaleMaterial(), nullptr);
    // Destruction is deferred: the button drops its reference at once, but the material dies when
    // the queue is processed.
    Object::ProcessDestroyQueue();
    EXPECT_FALSE(grey.alive());
}

TEST_F(ControlsTest, AMissingGreyShaderLeavesTheDefaultMaterial) {
    auto* image = MakeRect<Image>("Button", canvas_->transform(), {10, 10});
    auto* button = image->sceneObject()->AddComponent<ButtonExtend>();
    button->set_targetGraphic(image);
    button->set_grayOnDisabled(true);
    button->set_interactable(false);
    // Without the shader there is no material at all, and a disabled button with the grey flag
    // falls back to the default one instead of drawing with null.
    EXPECT_EQ(button->grayScaleMaterial(), nullptr);
    EXPECT_EQ(image->material(), Graphic::defaultGraphicMaterial());
    // The assert stops the test on an empty list, since front() may not be called on one.
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.front().find("UI/GrayScale"), std::string::npos);
}

TEST_F(ControlsTest, PointerDownEventsOnlyOnUsableButtons) {
    auto* image = MakeRect<Image>("Button", canvas_->transform(), {10, 10});
    auto* button = image->sceneObject()->AddComponent<ButtonExtend>();
    int downs = 0;
    button->onPointerDown()->AddListener(
        ButtonExtend::ButtonPointerDownEvent::CallbackType::FromFunctor([&downs] { ++downs; }, this));
    // The handlers are called directly, so the record needs no event system behind it.
    PointerEventData data(nullptr);
    button->OnPointerDown(data);
    button->set_interactable(false);
    button->OnPointerDown(data);
    // Two presses, one count: the second came after interactable was switched off.
    EXPECT_EQ(downs, 1);

    auto* plain = MakeRect<Button>("Plain", canvas_->transform(), {10, 10});
    // This component sits beside a plain button on the same object and takes its usable state from
    // there, so switching off the button silences it.
    auto* extend = plain->sceneObject()->AddComponent<ButtonEventExtend>();
    StepFrame();
    int extendDowns = 0;
    extend->onPointerDown()->AddListener(
        ButtonEventExtend::PointerDownEvent::CallbackType::FromFunctor([&] { ++extendDowns; }, this));
    extend->OnPointerDown(data);
    plain->set_interactable(false);
    extend->OnPointerDown(data);
    EXPECT_EQ(extendDowns, 1);

    auto* lone = SceneObject::Create("Lone")->AddComponent<ButtonEventExtend>();
    StepFrame();
    // With no button on the object, adding the component and running a step both succeed; the
    // error comes at the first press.
    EXPECT_THROW(lone->OnPointerDown(data), MissingComponentError);
}

TEST_F(ControlsTest, TogglesReportIndexPlusOffsetAndTheInvertedValueOnce) {
    auto* group = MakeRect("Group", canvas_->transform(), {10, 10});
    std::vector<std::string> heard;
    std::vector<UIToggleEvent*> events;
    std::vector<Toggle*> toggles;
    for (int i = 0; i < 3; ++i) {
        auto* toggle = MakeRect<Toggle>("T" + std::to_string(i), group, {10, 10});
        // Switched off before the event component is added, so no change is heard during setup.
        toggle->set_isOn(false);
        auto* event = toggle->sceneObject()->AddComponent<UIToggleEvent>();
        event->toggleSelectedOfIndexOffset = 1;
        event->onValueChangedInverse->AddListener(UIToggleEvent::InverseEvent::CallbackType::FromFunctor(
            [&heard](bool value) { heard.push_back(value ? "inverse true" : "inverse false"); }, this));
        event->onToggleSelectedOfIndex->AddListener(UIToggleEvent::ToggleIndexEvent::CallbackType::FromFunctor(
            [&heard](int32_t index) { heard.push_back("index " + std::to_string(index)); }, this));
        toggles.push_back(toggle);
        events.push_back(event);
    }
    StepFrame();
    // Re-enabling and an explicit Rebind are both chances to attach to the toggle a second time.
    // Each report must still come once in the lists below.
    events[1]->set_enabled(false);
    events[1]->set_enabled(true);
    events[1]->Rebind();
    toggles[1]->set_isOn(true);
    // T1 has index 1 in the group, and the offset 1 makes it 2. The inverted value is reported
    // before the index.
    EXPECT_EQ(heard, (std::vector<std::string>{"inverse false", "index 2"}));
    heard.clear();
    toggles[1]->set_isOn(false);
    // Switching off reports the inverted value alone; an index is sent when a toggle is selected.
    EXPECT_EQ(heard, (std::vector<std::string>{"inverse true"}));

    auto* lone = SceneObject::Create("Lone")->AddComponent<UIToggleEvent>();
    EXPECT_THROW(lone->Rebind(), MissingComponentError);
}

class SliderTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        MakeEventSystem();
        slider = MakeRect<LSlider>("Slider", canvas_->transform(), {200, 20});
        slider->sceneObject()->AddComponent<Image>();  // the raycast target
        // Both areas are anchored from {0, 0} to {1, 1} with no extra size, so they cover the
        // whole slider and the handle can travel its full width.
        auto* area = MakeRect("Fill Area", slider->transform(), {}, {}, {0, 0}, {1, 1});
        auto* fill = MakeRect<Image>("Fill", area, {}, {}, {0, 0}, {1, 1});
        auto* handleArea = MakeRect("Handle Area", slider->transform(), {}, {}, {0, 0}, {1, 1});
        auto* handle = MakeRect<Image>("Handle", handleArea, {20, 20});
        slider->set_fillRect(fill->rectTransform());
        slider->set_handleRect(handle->rectTransform());
        slider->onValueChanged()->AddListener(Slider::SliderEvent::CallbackType::FromFunctor(
            [this](float) { ++changes; }, this));
        StepFrame();
        // Installed after the setup step, so the list starts with what the test itself causes. The
        // writer captures this fixture and is removed in TearDown.
        LuaLog::SetWriter([this](LuaLogLevel level, std::string_view text) {
            if (level == LuaLogLevel::Warning) {
                warnings.emplace_back(text);
            }
        });
    }
    void TearDown() override {
        LuaLog::SetWriter({});
        ControlsTest::TearDown();
    }
    std::vector<std::string> warnings;
    LSlider* slider = nullptr;
    int changes = 0;
};

TEST_F(SliderTest, AFailingDragCallbackIsLoggedOnceAndTheValueFollows) {
    int downs = 0;
    slider->AddPointDownFunc(LSlider::PointerCall::FromFunctor(
        [&downs](std::shared_ptr<PointerEventData>) { ++downs; }, this));
    slider->AddDragFunc(LSlider::PointerCall::FromFunctor(
        [](std::shared_ptr<PointerEventData>) { throw std::runtime_error("boom"); }, this));
    // The slider spans x 300..500 on the 800-wide screen.
    Input::BeginTouch(0, {320, 300});
    StepFrame();
    const float pressed = slider->value();
    Input::MoveTouch(0, {460, 300});
    StepFrame();
    Input::EndTouch(0);
    StepFrame();
    EXPECT_EQ(downs, 1);
    // The drag callback threw, yet the slider still moved: the script's failure does not stop the
    // control's own handling.
    EXPECT_GT(slider->value(), pressed);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "OnDrag:boom");

    // The drag has already counted changes, so the counter is reset before checking that the
    // silent setter raises none.
    changes = 0;
    slider->SetValueWithoutEvent(0.25f);
    EXPECT_FLOAT_EQ(slider->value(), 0.25f);
    EXPECT_EQ(changes, 0);
    // The pointer-down callback refers to a local counter, so it is taken off before that counter
    // goes out of scope.
    slider->RemoveDragFunc();
    slider->RemovePointDownFunc();
}

}  // namespace
