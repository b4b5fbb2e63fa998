// The curve carousel with linear test curves and five items: offsets, moves to the centre on
// clicks over the virtual clock, the centre click, the even-count and no-match complaints, the
// drawing order, the current instance and the items' own placement call.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "host/ui/CircleList.h"
#include "host/ui/EnhancelScrollView.h"
#include "host/ui/EventTriggerListener.h"
#include "host/ui/WidgetTexts.h"
#include "platform/assets/ObjectTreeReader.h"
#include "platform/core/AnimationCurve.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Errors.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "tests/support/DocExamples.h"
#include "tests/ui/UiFixture.h"

namespace {

using engine::AnimationCurve;
using engine::Keyframe;

// Builds a curve carousel on a test canvas, drives it with button clicks and fixed frame steps,
// and checks where the items end up. The curves are linear, so an item's place can be worked out
// by hand from the view's value plus the item's offset. A test that needs a whole view calls
// MakeView first, which also runs the frame after which the layout can be read. Click then starts
// a move, StepFrame or Run advances it, and the results are read from the view's fields, the item
// transforms, the log lines or centerClicks.
class EnhancelScrollViewTest : public engine::testing::UiTest {
protected:
    // Virtual seconds per frame. A move reaches its target after four of these steps, 0.2 s in
    // all, so one step covers a quarter of the way.
    static constexpr float kFrame = 0.05f;

    void SetUp() override {
        UiTest::SetUp();
        canvas = MakeCanvas();
    }

    // A view with `count` item children, the value resting at 0.5 (item i at sample 0.5 + d_i).
    EnhancelScrollView* MakeView(int count) {
        auto* rect = MakeRect("view", canvas->transform(), {800, 200});
        for (int i = 0; i < count; ++i) {
            MakeRect<EnhanceItem>("item" + std::to_string(i), rect, {100, 100});
        }
        // The items are already children when the view is added, and the curves and values below
        // are set before the first frame, which places the items from them.
        auto* view = rect->sceneObject()->AddComponent<EnhancelScrollView>();
        // x = 500 (2t - 1); scale = 1 - |t - 0.5|; both linear between their keys.
        view->positionCurve = std::make_shared<AnimationCurve>(
            std::vector<Keyframe>{Keyframe(0, -1, 2, 2), Keyframe(1, 1, 2, 2)});
        // The peak of 1 at t = 0.5 makes the centre item the largest; an item at t = 0.9 gets 1 -
        // 0.4 = 0.6.
        view->scaleCurve = std::make_shared<AnimationCurve>(std::vector<Keyframe>{
            Keyframe(0, 0.5f, 1, 1), Keyframe(0.5f, 1, 1, -1), Keyframe(1, 0.5f, -1, -1)});
        // Start and target are equal, so no move is under way when a test begins and its first
        // click is accepted.
        view->originHorizontalValue = 0.5f;
        view->horizontalTargetValue = 0.5f;
        // Only the object's address is kept, for counting and comparing; the list does not keep
        // the object alive.
        view->onCenterClick = EnhancelScrollView::CenterClick::FromFunctor(
            [this](std::shared_ptr<engine::SceneObject> go) { centerClicks.push_back(go.get()); },
            this);
        StepFrame(kFrame);
        return view;
    }

    EnhanceItem& Item(EnhancelScrollView* view, int i) { return *(*view->scrollViewItems)[i]; }
    float X(EnhancelScrollView* view, int i) {
        return Item(view, i).transform()->localPosition().x;
    }
    void Click(EnhancelScrollView* view, int i) {
        Item(view, i).GetComponent<engine::Button>()->onClick()->Invoke();
    }
    void Run(int frames) {
        for (int f = 0; f < frames; ++f) {
            StepFrame(kFrame);
        }
    }
    // Matches the text anywhere in a line, so whatever else the line holds does not matter.
    int Count(const std::string& text) const {
        return static_cast<int>(std::count_if(logLines.begin(), logLines.end(), [&](const auto& l) {
            return l.find(text) != std::string::npos;
        }));
    }

    engine::Canvas* canvas = nullptr;
    std::vector<engine::SceneObject*> centerClicks;
};

TEST_F(EnhancelScrollViewTest, FiveItemsTakeOffsetsAroundTheCentreAndTheLargestIsOnTop) {
    EnhancelScrollView* view = MakeView(5);
    const float offsets[] = {0.4f, 0.2f, 0.0f, -0.2f, -0.4f};
    for (int i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(view->dHorizontalValues[i], offsets[i]) << i;
        // The value that brings item i to the centre: item 4 has offset -0.4, so the value 0.9
        // puts it at sample 0.9 - 0.4 = 0.5.
        EXPECT_FLOAT_EQ(view->moveHorizontalValues[i], 0.5f - offsets[i]) << i;
        EXPECT_EQ(Item(view, i).scrollViewItemIndex, i);
        // From the position curve, x = 500 (2 (0.5 + d) - 1) = 1000 d: item 0 sits at 400 and item
        // 4 at -400.
        EXPECT_NEAR(X(view, i), 1000.0f * offsets[i], 1e-3f) << i;
        EXPECT_FLOAT_EQ(Item(view, i).transform()->localPosition().y, 46.0f);
        EXPECT_NEAR(Item(view, i).transform()->localScale().x, 1.0f - std::fabs(offsets[i]), 1e-5f);
    }
    EXPECT_EQ(view->centerItem.get(), &Item(view, 2));
    // The drawing order is read after one more frame. Later siblings cover earlier ones, so index
    // 4 of five puts the centre item on top.
    StepFrame(kFrame);
    EXPECT_EQ(Item(view, 2).transform()->GetSiblingIndex(), 4);  // drawn last
    EXPECT_EQ(Count(widget_texts::kEnhanceOddCount), 0);
}

TEST_F(EnhancelScrollViewTest, ClickingASideItemMovesItToTheCentreLinearly) {
    struct Case {
        int item;
        float target;
    } cases[] = {{4, 0.9f}, {0, 0.1f}, {3, 0.7f}};  // two left, two right, one left
    for (const Case& c : cases) {
        // Sets the fixture up again, so each case has a new canvas and a view resting at 0.5, not
        // one left where the last move ended.
        SetUp();
        EnhancelScrollView* view = MakeView(5);
        Click(view, c.item);
        // The click locks the view at once, before a frame has run.
        EXPECT_FALSE(view->canChangeItem);
        EXPECT_NEAR(view->horizontalTargetValue, c.target, 1e-5f) << c.item;
        StepFrame(kFrame);
        // For item 4 this is 0.5 + 0.4 × 0.25 = 0.6.
        EXPECT_NEAR(view->horizontalValue, 0.5f + (c.target - 0.5f) * 0.25f, 1e-5f) << c.item;
        Run(3);
        EXPECT_NEAR(view->horizontalValue, c.target, 1e-5f) << c.item;
        EXPECT_NEAR(X(view, c.item), 0.0f, 1e-3f) << c.item;
        EXPECT_EQ(view->centerItem.get(), &Item(view, c.item));
        // The value arrives on the fourth frame, but the test expects the lock to be open only
        // after a fifth.
        StepFrame(kFrame);
        EXPECT_TRUE(view->canChangeItem) << c.item;
    }
}

TEST_F(EnhancelScrollViewTest, AClickDuringAMoveDoesNothingAndTheCentreClickRaisesTheCallback) {
    EnhancelScrollView* view = MakeView(5);
    // The centre item raises the callback without starting a move, so the view stays unlocked and
    // the target stays at 0.5.
    Click(view, 2);
    ASSERT_EQ(centerClicks.size(), 1u);
    EXPECT_EQ(centerClicks[0], Item(view, 2).sceneObject());
    EXPECT_TRUE(view->canChangeItem);
    EXPECT_FLOAT_EQ(view->horizontalTargetValue, 0.5f);

    Click(view, 4);
    StepFrame(kFrame);
    Click(view, 0);  // the move runs
    Click(view, 4);  // the new centre, but the move runs
    EXPECT_NEAR(view->horizontalTargetValue, 0.9f, 1e-5f);
    EXPECT_EQ(centerClicks.size(), 1u);
    // The direct call is held off by the same lock as the clicks.
    view->SetHorizontalTargetItemIndex(1);
    EXPECT_NEAR(view->horizontalTargetValue, 0.9f, 1e-5f);
}

TEST_F(EnhancelScrollViewTest, NoMatchingSlotWarnsAndMovesOneStep) {
    EnhancelScrollView* view = MakeView(5);
    Click(view, 4);
    // Six frames outlast the five after which a move is over and the view unlocked; during the
    // move the next click would be ignored and log nothing.
    Run(6);
    // At 0.9 item 0 sits past the curve's end (x 500), where no slot lies.
    Click(view, 0);
    EXPECT_EQ(Count(widget_texts::kEnhanceMoveIndexInvalid), 1);
    // One step is the 0.2 between neighbouring offsets: 0.9 - 0.2 = 0.7, the value that centres
    // item 3, not the clicked item 0.
    EXPECT_NEAR(view->horizontalTargetValue, 0.7f, 1e-5f);
}

TEST_F(EnhancelScrollViewTest, AnEvenCountLogsTheErrorAndStillLaysOutAroundHalf) {
    EnhancelScrollView* view = MakeView(4);
    EXPECT_EQ(Count(widget_texts::kEnhanceOddCount), 1);
    EXPECT_EQ(errors.size(), 1u);
    // The centre is index 4 / 2 = 2, which leaves two items on one side and one on the other,
    // still 0.2 apart.
    const float offsets[] = {0.4f, 0.2f, 0.0f, -0.2f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(view->dHorizontalValues[i], offsets[i]) << i;
    }
    EXPECT_EQ(view->centerItem.get(), &Item(view, 2));
}

TEST_F(EnhancelScrollViewTest, TheLastWokenViewIsTheInstanceAndItemsOfNoInstanceDoNothing) {
    EnhancelScrollView* first = MakeView(3);
    EXPECT_EQ(EnhancelScrollView::GetInstance(), first);
    engine::Handle<EnhanceItem> item = engine::HandleOf(&Item(first, 0));
    auto second = engine::SceneObject::Create("second");
    // Adding the component is enough to become the instance; no frame has to run.
    auto* other = second->AddComponent<EnhancelScrollView>();
    EXPECT_EQ(EnhancelScrollView::GetInstance(), other);
    // Destroying the current instance clears it. The earlier view is still alive but does not take
    // its place again.
    engine::Object::DestroyImmediate(second.get());
    EXPECT_EQ(EnhancelScrollView::GetInstance(), nullptr);
    item->OnClick();  // no live instance: nothing
    EXPECT_FLOAT_EQ(first->horizontalTargetValue, 0.5f);
    // Three items allow indices 0 to 2. A bad index throws and leaves the view unlocked, so later
    // moves still work.
    EXPECT_THROW(first->SetHorizontalTargetItemIndex(3), engine::IndexOutOfRangeError);
    EXPECT_THROW(first->SetHorizontalTargetItemIndex(-1), engine::IndexOutOfRangeError);
    EXPECT_TRUE(first->canChangeItem);
}

TEST_F(EnhancelScrollViewTest, AMissingCurveFailsTheFrameStepNotTheProgram) {
    EnhancelScrollView* view = MakeView(3);
    view->scaleCurve.reset();
    // Drops anything logged while the view was built, so the check below sees only errors from the
    // frame without a curve.
    errors.clear();
    StepFrame(kFrame);
    EXPECT_FALSE(errors.empty());
    StepFrame(kFrame);  // the frame loop goes on
}

TEST_F(EnhancelScrollViewTest, UpdateScrollViewItemsPlacesAndScalesTheItem) {
    auto* item = MakeRect<EnhanceItem>("item", canvas->transform(), {10, 10});
    // The depth of 3 shows that placing an item changes x and y but keeps z; the scale likewise
    // gets 0.5 in x and y and 1 in z.
    item->transform()->set_localPosition({0, 0, 3});
    item->UpdateScrollViewItems(10, 46, 0.5f);
    EXPECT_EQ(item->transform()->localPosition(), engine::Vector3(10, 46, 3));
    EXPECT_EQ(item->transform()->localScale(), engine::Vector3(0.5f, 0.5f, 1));
    EXPECT_EQ(item->targetPos, engine::Vector3(10, 46, 3));
    EXPECT_EQ(item->targetScale, engine::Vector3(0.5f, 0.5f, 1));
}

}  // namespace

namespace {

// Both carousels from the template of docs/ui.md: the fields, the curves and the reference to
// the item template arrive; a bad curve fails the template with the field named.
class CarouselTemplateTest : public engine::testing::UiTest {
protected:
    // The template names its components by type, so the types are registered before a tree is
    // built.
    void SetUp() override {
        UiTest::SetUp();
        engine::UiToolkit::RegisterComponents();
        EventTriggerListener::Register();
        CircleList::Register();
        EnhancelScrollView::Register();
        EnhanceItem::Register();
    }
    // The registry is shared by the whole process, so it is emptied to keep these types out of
    // other tests.
    void TearDown() override {
        UiTest::TearDown();
        engine::ComponentRegistry::Clear();
    }
};

TEST_F(CarouselTemplateTest, ThePagesTemplateBuildsBothCarousels) {
    // The template is read from the page itself, so an edit there can fail this test. Exactly one
    // block must carry the tag.
    const auto blocks = test_support::FencedBlocks(GAMEHOST_SOURCE_DIR "/docs/ui.md",
                                                   "json example=carousel-template", "Carousels");
    ASSERT_EQ(blocks.size(), 1u);
    auto tree = engine::BuildObjectTree(nlohmann::json::parse(blocks[0]), "carousel template");
    auto scene = engine::SceneManager::GetActiveScene();
    if (!scene) {
        scene = engine::SceneManager::CreateScene("Main");
    }
    scene->Adopt(tree);
    StepFrame(0.05f);

    auto* view = engine::SceneObject::Find("Carousels/Curve")->GetComponent<EnhancelScrollView>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->posCurveFactor, 400.0f);
    ASSERT_EQ(view->scrollViewItems->size(), 3u);
    // Item A at 0.5 + 0.25: x = 400 × (2 × 0.75 - 1), scale 0.75.
    EnhanceItem& a = *(*view->scrollViewItems)[0];
    EXPECT_NEAR(a.transform()->localPosition().x, 200.0f, 1e-3f);
    EXPECT_NEAR(a.transform()->localScale().x, 0.75f, 1e-5f);

    auto* ring = engine::SceneObject::Find("Carousels/Ring")->GetComponent<CircleList>();
    ASSERT_NE(ring, nullptr);
    ASSERT_NE(ring->ItemRectTpl.get(), nullptr);
    // The ring's items are checked only after this explicit call.
    ring->Init();
    ASSERT_EQ(ring->ItemTransformList()->size(), 4u);
    EXPECT_NEAR((*ring->ItemTransformList())[1]->anchoredPosition().x, -300.0f, 1e-3f);

    const auto bad = nlohmann::json::parse(R"({"name": "Bad", "components": [
        {"type": "EnhancelScrollView", "fields": {"scaleCurve": {"keys": [[0, 1]]}}}]})");
    try {
        engine::BuildObjectTree(bad, "bad template");
        // Reached only if the bad curve was accepted. The refusal must arrive as an exception
        // whose text names the field.
        FAIL() << "the template loaded";
    } catch (const std::exception& error) {
        EXPECT_NE(std::string(error.what()).find("scaleCurve"), std::string::npos) << error.what();
    }
}

}  // namespace
