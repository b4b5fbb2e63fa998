// The typewriter, the font refresh and the position read-out on the virtual clock.
#include <gmock/gmock.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "host/ui/text/SightMeter.h"
#include "host/ui/text/Typewriter.h"
#include "host/ui/text/UIFontDirty.h"
#include "platform/core/Errors.h"
#include "platform/ui/Font.h"
#include "platform/ui/Text.h"
#include "tests/ui/UiFixture.h"

namespace {

using engine::Canvas;
using engine::Font;
using engine::SceneObject;
using engine::Text;
using ::testing::ElementsAre;

// Make builds a label with a typewriter whose end function records what the label shows at that
// moment. Tests call Play and then Frames, which steps the clock and collects the text after each
// step, so expected lists read as one entry per frame.
class TypewriterTest : public engine::testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        canvas_ = MakeCanvas();
    }
    Typewriter* Make(const std::string& content) {
        text = MakeRect<Text>("Label", canvas_->transform(), {200, 30});
        text->set_text(content);
        auto* typewriter = text->sceneObject()->AddComponent<Typewriter>();
        // The functor reads the member text when it is called, so after a second Make an end
        // raised by the first typewriter would record the new label.
        typewriter->endFunc = callbacks::System_Action(engine::Callback<void()>::FromFunctor(
            [this] { shownAtEnd.push_back(text->text()); }, this));
        return typewriter;
    }
    // The text after each of `count` frames of `seconds`.
    std::vector<std::string> Frames(int count, float seconds) {
        std::vector<std::string> shown;
        for (int i = 0; i < count; ++i) {
            StepFrame(seconds);
            shown.push_back(text->text());
        }
        return shown;
    }

    engine::Canvas* canvas_ = nullptr;
    Text* text = nullptr;
    std::vector<std::string> shownAtEnd;
};

TEST_F(TypewriterTest, TypesOneCharacterPerPeriodAndEndsJustBeforeTheLast) {
    Typewriter* typewriter = Make("abc");
    EXPECT_FALSE(typewriter->isPlay);
    typewriter->Play();
    EXPECT_EQ(text->text(), "");
    EXPECT_TRUE(typewriter->isPlay);
    // The frames end at 0.05, 0.10, 0.15, 0.20 and 0.25 s. Characters come in the first, second
    // and fourth, which fits a first step due at once and later ones 0.1 s apart.
    EXPECT_THAT(Frames(5, 0.05f), ElementsAre("a", "ab", "ab", "abc", "abc"));
    // The end function runs while "c" is still to come, so a callback that reads the label gets
    // the text without its last character.
    EXPECT_THAT(shownAtEnd, ElementsAre("ab"));
    EXPECT_FALSE(typewriter->isPlay);
    EXPECT_EQ(typewriter->curPos, 3);
}

TEST_F(TypewriterTest, NewSpeedTakesOverAtOnce) {
    Typewriter* typewriter = Make("abcd");
    typewriter->Play();
    EXPECT_THAT(Frames(1, 0.05f), ElementsAre("a"));
    typewriter->setSpeed(0.5f);
    // The new period counts from the change at 0.05 s: one step is due at once and falls in the
    // frame ending at 0.25, the next is due at 0.55 and falls in the one ending at 0.65.
    EXPECT_THAT(Frames(3, 0.2f), ElementsAre("ab", "ab", "abc"));
    EXPECT_FLOAT_EQ(typewriter->fSpeed, 0.5f);

    // Zero: one character each frame, however short.
    Typewriter* fast = Make("xyz");
    fast->setSpeed(0.0f);
    fast->Play();
    EXPECT_THAT(Frames(3, 0.01f), ElementsAre("x", "xy", "xyz"));
}

TEST_F(TypewriterTest, ReplacedTextAndPlayRestartFromTheFirstCharacter) {
    Typewriter* typewriter = Make("abc");
    typewriter->Play();
    EXPECT_THAT(Frames(1, 0.05f), ElementsAre("a"));
    text->set_text("xyz");  // from outside: no longer part of "abc"
    // The next step finds text that is not its own, takes "xyz" as the new content and starts at
    // "x". The rhythm is kept, so the second of these frames adds nothing.
    EXPECT_THAT(Frames(3, 0.05f), ElementsAre("x", "x", "xy"));
    EXPECT_EQ(typewriter->sContent, "xyz");

    text->set_text("hello");
    // Play takes the label's current text as its content and then empties the label, so the text
    // must be set before the call. Steps left over from the first Play would show up here as extra
    // characters.
    typewriter->Play();  // while typing: one repetition, from "h"
    EXPECT_EQ(text->text(), "");
    EXPECT_THAT(Frames(4, 0.05f), ElementsAre("h", "he", "he", "hel"));
    // Neither "abc" nor "xyz" was typed to its end, and dropping a text does not count as ending
    // it.
    EXPECT_TRUE(shownAtEnd.empty());
}

TEST_F(TypewriterTest, EmptyTextEndsAtTheFirstStepAppendingNothing) {
    Typewriter* typewriter = Make("");
    typewriter->Play();
    EXPECT_THAT(Frames(3, 0.1f), ElementsAre("", "", ""));
    // A single entry after three frames: the end is reported once, even with nothing to type.
    EXPECT_THAT(shownAtEnd, ElementsAre(""));
    EXPECT_FALSE(typewriter->isPlay);
}

TEST_F(TypewriterTest, CharactersAreWholeCodePoints) {
    Make("\xE9\x80\x9A\xE7\x9F\xA5")->Play();  // two characters of three bytes each
    // Each step adds three bytes together; stepping by bytes would leave broken UTF-8 on the label
    // in between.
    EXPECT_THAT(Frames(2, 0.1f), ElementsAre("\xE9\x80\x9A", "\xE9\x80\x9A\xE7\x9F\xA5"));
    EXPECT_THAT(shownAtEnd, ElementsAre("\xE9\x80\x9A"));
}

TEST_F(TypewriterTest, StartsAtWakeWhenAskedAndNeedsItsText) {
    auto object = SceneObject::Create("Late");
    // The object stays inactive while it is put together, so that isStart is already loaded when
    // activation wakes the typewriter.
    object->SetActive(false);
    auto* label = object->AddComponent<Text>();
    label->set_text("hi");
    auto* typewriter = object->AddComponent<Typewriter>();
    typewriter->LoadFields({{"isStart", true}, {"fSpeed", 0.2f}});
    object->SetActive(true);
    EXPECT_TRUE(typewriter->isPlay);
    EXPECT_EQ(label->text(), "");
    // The first character does not wait for the period: 0.05 s is enough although fSpeed is 0.2.
    StepFrame(0.05f);
    EXPECT_EQ(label->text(), "h");
    // Only the two settings are saved, although typing is under way; the progress fields are left
    // out.
    EXPECT_EQ(typewriter->SaveFields(), nlohmann::json({{"isStart", true}, {"fSpeed", 0.2f}}));

    auto bare = SceneObject::Create("Bare")->AddComponent<Typewriter>();
    EXPECT_THROW(bare->Play(), engine::NullReferenceError);
    // The missing text is found before the playing flag is raised, so a failed Play leaves the
    // component idle.
    EXPECT_FALSE(bare->isPlay);
    EXPECT_THROW(bare->LoadFields({{"fSpeed", "fast"}}), engine::ArgumentError);
}

// The root carries the component and a text of its own; below it are texts in font A and font B
// and an inactive one in A, and beside it an outside text in A. Tests make a font rebuild its
// texture and count which of the five texts are rebuilt in the next frame.
class FontDirtyTest : public engine::testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        canvas_ = MakeCanvas();
        fontA = Font::Create("A");
        fontB = Font::Create("B");
        root = MakeRect("Root", canvas_->transform(), {100, 100})->sceneObject();
        dirty = root->AddComponent<UIFontDirty>();
        ownA = root->AddComponent<Text>();
        childA = Label("ChildA", root->transform(), fontA);
        childB = Label("ChildB", root->transform(), fontB);
        hiddenA = Label("HiddenA", root->transform(), fontA);
        hiddenA->sceneObject()->SetActive(false);
        outsideA = Label("OutsideA", canvas_->transform(), fontA);
        ownA->set_font(fontA);
        ownA->set_text("own");
        Canvas::ForceUpdateCanvases();  // every character rendered, nothing dirty
        // One more frame works off what the first rendering raised, so that the tests count from a
        // settled state.
        StepFrame(0.02f);
    }
    Text* Label(const std::string& name, engine::Transform* parent, std::shared_ptr<Font> font) {
        auto* label = MakeRect<Text>(name, parent, {50, 20});
        label->set_font(std::move(font));
        label->set_text(name);
        return label;
    }
    // How often each text was rebuilt during one frame: own A, child A, child B, hidden A,
    // outside A.
    std::vector<int> RebuildsInOneFrame() {
        // This order is the order of the numbers in each expected list; change both together.
        std::vector<Text*> texts = {ownA, childA, childB, hiddenA, outsideA};
        std::vector<int> before;
        for (Text* t : texts) {
            before.push_back(t->rebuildCount());
        }
        StepFrame(0.02f);
        std::vector<int> counts;
        for (size_t i = 0; i < texts.size(); ++i) {
            // The counter is cumulative, so only the difference belongs to this frame.
            counts.push_back(texts[i]->rebuildCount() - before[i]);
        }
        return counts;
    }

    engine::Canvas* canvas_ = nullptr;
    std::shared_ptr<Font> fontA;
    std::shared_ptr<Font> fontB;
    SceneObject* root = nullptr;
    UIFontDirty* dirty = nullptr;
    Text* ownA = nullptr;
    Text* childA = nullptr;
    Text* childB = nullptr;
    Text* hiddenA = nullptr;
    Text* outsideA = nullptr;
};

TEST_F(FontDirtyTest, RebuildOfAFontMarksItsActiveTextsBelowOnce) {
    // No label contains "#", so the font has to add it to its texture. The component is marked
    // during this call, before a frame passes.
    fontA->RequestCharactersInTexture("#");
    EXPECT_TRUE(dirty->isDirty);
    EXPECT_EQ(dirty->dirtyFont.get(), fontA.get());
    // Child B has another font, the hidden text is inactive and the outside one is not below the
    // root, so those three stay at 0.
    EXPECT_THAT(RebuildsInOneFrame(), ElementsAre(1, 1, 0, 0, 0));
    EXPECT_FALSE(dirty->isDirty);
    EXPECT_EQ(dirty->dirtyFont.get(), nullptr);
    EXPECT_THAT(RebuildsInOneFrame(), ElementsAre(0, 0, 0, 0, 0));
}

TEST_F(FontDirtyTest, OnlyTheFontRebuiltLastInAFrame) {
    fontA->RequestCharactersInTexture("#");
    fontB->RequestCharactersInTexture("#");
    // The component remembers a single font, so the request on B replaces the one on A, whose
    // texts are not rebuilt.
    EXPECT_THAT(RebuildsInOneFrame(), ElementsAre(0, 0, 1, 0, 0));
}

TEST_F(FontDirtyTest, DisabledItHearsNothing) {
    dirty->set_enabled(false);
    fontA->RequestCharactersInTexture("#");
    EXPECT_FALSE(dirty->isDirty);
    // The zeros also show that the rebuilds in the other tests come from the component and not
    // from the font itself.
    EXPECT_THAT(RebuildsInOneFrame(), ElementsAre(0, 0, 0, 0, 0));
    dirty->set_enabled(true);
    // The font was already asked for "#" while the component was off, so a new character is needed
    // to cause another rebuild.
    fontA->RequestCharactersInTexture("%");
    EXPECT_THAT(RebuildsInOneFrame(), ElementsAre(1, 1, 0, 0, 0));
}

struct MeterCase {
    float x;
    float y;
    const char* shown;
};

class SightMeterFormat : public ::testing::TestWithParam<MeterCase> {};

TEST_P(SightMeterFormat, TruncatesAndPadsToThreeDigits) {
    EXPECT_EQ(SightMeter::Format(GetParam().x, GetParam().y), GetParam().shown);
}

// Fractions are cut toward zero, so -3.2 gives -003 and -0.5 gives 000 without a sign. The minus
// stands outside the three digits, longer numbers keep their length, NaN reads as zero and 3e10 is
// held at the largest 32-bit integer.
INSTANTIATE_TEST_SUITE_P(Cases, SightMeterFormat,
                         ::testing::Values(MeterCase{12.7f, -3.2f, "(012,-003)"},
                                           MeterCase{-5.0f, 0.0f, "(-005,000)"},
                                           MeterCase{1234.9f, -0.5f, "(1234,000)"},
                                           MeterCase{NAN, 3e10f, "(000,2147483647)"}));

class SightMeterTest : public engine::testing::UiTest {};

TEST_F(SightMeterTest, ShowsItsLocalPositionEveryFrame) {
    auto object = SceneObject::Create("Sight");
    auto* meter = object->AddComponent<SightMeter>();
    auto readout = SceneObject::Create("Readout");
    auto* label = readout->AddComponent<Text>();
    // The read-out is a separate object and must be set before the first frame, since the start
    // already needs it.
    meter->MeterTF = engine::HandleOf(readout->transform());
    object->transform()->set_localPosition({12.7f, -3.2f, 4.0f});
    StepFrame();
    EXPECT_EQ(label->text(), "(012,-003)");
    object->transform()->set_localPosition({-5.0f, 0.0f, 0.0f});
    StepFrame();
    EXPECT_EQ(label->text(), "(-005,000)");
    EXPECT_TRUE(errors.empty());

    // Without its read-out the start and every update raise the missing-object error (logged).
    SceneObject::Create("Blind")->AddComponent<SightMeter>();
    StepFrame();
    // The first frame holds both the start and an update, so its exact count is left open; the
    // second holds an update alone and must add exactly one error.
    const size_t logged = errors.size();
    EXPECT_GE(logged, 1u);
    StepFrame();
    EXPECT_EQ(errors.size(), logged + 1);
}

}  // namespace
