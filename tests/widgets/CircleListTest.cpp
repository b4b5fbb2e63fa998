// The elliptic carousel: its layout as tables of angles, the real-angle inverse, direct and
// tweened turns on the virtual clock, drags through the pointer relay, item changes and auto
// rotation on the unscaled time.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "host/ui/CircleList.h"
#include "host/ui/EventTriggerListener.h"
#include "platform/core/Errors.h"
#include "platform/core/Time.h"
#include "platform/middleware/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "tests/ui/UiFixture.h"

namespace {

using engine::RectTransform;
using engine::Vector2;
constexpr float kPi = std::numbers::pi_v<float>;

// One report from onRotateToFace, with the item kept as a plain pointer for comparison.
struct Turned {
    int index;
    RectTransform* item;
};

class CircleListTest : public engine::testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Two tests call SetUp again for each of their cases. The other members are replaced by
        // new objects, but this list would carry reports over from the case before.
        turned.clear();
        canvas = MakeCanvas();
        RectTransform* ring = MakeRect("ring", canvas->transform(), {800, 600});
        ring->sceneObject()->AddComponent<engine::Image>();
        // Added before the carousel, which hooks its drag handlers into this relay.
        listener = ring->sceneObject()->AddComponent<EventTriggerListener>();
        list = ring->sceneObject()->AddComponent<CircleList>();
        tpl = MakeTemplate("tpl");
        list->ItemRectTpl = engine::HandleOf(tpl);
        list->RadiusX = 300;
        list->RadiusY = 200;
        list->onRotateToFace = CircleList::FinishRotateToFace::FromFunctor(
            [this](int index, std::shared_ptr<RectTransform> item) {
                turned.push_back({index, item.get()});
            },
            this);
    }

    // An inactive item template with a button and a canvas group.
    RectTransform* MakeTemplate(std::string name) {
        RectTransform* rect = MakeRect(std::move(name), canvas->transform(), {100, 100});
        rect->sceneObject()->AddComponent<engine::Image>();
        rect->sceneObject()->AddComponent<engine::Button>();
        rect->sceneObject()->AddComponent<engine::CanvasGroup>();
        rect->sceneObject()->SetActive(false);
        return rect;
    }

    // Counts in the order of ItemTransformList, which differs from the sibling order used for
    // drawing. The index isn't checked, so it must be below the item count.
    RectTransform* Item(int i) const { return (*list->ItemTransformList())[i].get(); }
    // Invokes the button's event directly, so it works for inactive items too and depends on no
    // pointer position.
    void Click(RectTransform* item) { item->GetComponent<engine::Button>()->onClick()->Invoke(); }
    float Alpha(RectTransform* item) const {
        return item->GetComponent<engine::CanvasGroup>()->alpha();
    }

    // The height stays at 300, so the drags made from these events are purely horizontal.
    std::shared_ptr<engine::PointerEventData> Pointer(float x, float dx) {
        auto data = std::make_shared<engine::PointerEventData>(nullptr);
        data->position = {x, 300};
        data->delta = {dx, 0};
        return data;
    }
    // A drag through the relay from x0 to x1 in one move.
    void Drag(float x0, float x1) {
        // The whole distance goes into the delta of the single move, while the begin and end
        // events carry none. The end position still tells which side the drag came from.
        listener->OnBeginDrag(*Pointer(x0, 0));
        listener->OnDrag(*Pointer(x1, x1 - x0));
        listener->OnEndDrag(*Pointer(x1, 0));
    }
    void Run(float seconds, float frame = 0.05f) {
        // The small margin absorbs rounding in the summed time. Without it, 0.5 s in steps of 0.05
        // could come out just below the limit and run an eleventh frame.
        for (float t = 0; t < seconds - 1e-4f; t += frame) {
            StepFrame(frame);
        }
    }

    engine::Canvas* canvas = nullptr;
    EventTriggerListener* listener = nullptr;
    CircleList* list = nullptr;
    RectTransform* tpl = nullptr;
    std::vector<Turned> turned;
};

TEST_F(CircleListTest, FourItemsSitAtTheFourSidesWithScalesAndAlphasByAngle) {
    list->ItemCount = 4;
    // With 1 the angle mapping changes nothing, so the four items are spaced evenly by π/2.
    list->AdjustArg = 1.0f;
    list->Init();
    ASSERT_EQ(list->ItemTransformList()->size(), 4u);
    EXPECT_FLOAT_EQ(list->deltaAngle(), kPi / 2);
    // Item i has the angle i × π/2 and sits at (-300 sin, -200 cos). Scale falls from 1 at the
    // front to 0.2 at the back and alpha from 1 to 0, so the two sides get the middle values 0.6
    // and 0.5.
    struct Case {
        Vector2 at;
        float scale, alpha;
    } cases[] = {{{0, -200}, 1.0f, 1.0f},  // front: bottom
                 {{-300, 0}, 0.6f, 0.5f},  // left
                 {{0, 200}, 0.2f, 0.0f},   // back: top
                 {{300, 0}, 0.6f, 0.5f}};  // right
    for (int i = 0; i < 4; ++i) {
        const Vector2 at = Item(i)->anchoredPosition();
        EXPECT_NEAR(at.x, cases[i].at.x, 1e-3f) << i;
        EXPECT_NEAR(at.y, cases[i].at.y, 1e-3f) << i;
        EXPECT_NEAR(Item(i)->localScale().x, cases[i].scale, 1e-5f) << i;
        EXPECT_NEAR(Item(i)->localScale().z, cases[i].scale, 1e-5f) << i;
        EXPECT_NEAR(Alpha(Item(i)), cases[i].alpha, 1e-5f) << i;
        EXPECT_TRUE(Item(i)->sceneObject()->activeSelf()) << i;
    }
    // Drawn back to front: the front item is the last sibling, the back one the first item.
    const int last = list->transform()->childCount() - 1;
    EXPECT_EQ(Item(0)->GetSiblingIndex(), last);
    EXPECT_EQ(Item(2)->GetSiblingIndex(), 0);
}

TEST_F(CircleListTest, TheMappingSpacesAnglesAndTheRealAngleGivesTheMappedOneBack) {
    for (float rotation : {0.0f, 0.3f}) {
        SCOPED_TRACE(rotation);
        // Builds a fresh ring for each rotation, so the second pass doesn't inherit the items of
        // the first.
        SetUp();
        list->ItemCount = 4;
        list->OriginalRotation = rotation;
        list->CenterX = 40;
        list->CenterY = -30;
        list->Init();
        // AdjustArg 0.2: c' = c (0.2 + 0.8 c / π) below π, mirrored above.
        const float mapped[] = {0.0f, 0.3f * kPi, kPi, 2 * kPi - 0.3f * kPi};
        // The plain sine and cosine positions hold for an unrotated ellipse only.
        if (rotation == 0.0f) {
            EXPECT_NEAR(Item(1)->anchoredPosition().x, 40 - 300 * std::sin(0.3f * kPi), 1e-3f);
            EXPECT_NEAR(Item(1)->anchoredPosition().y, -30 - 200 * std::cos(0.3f * kPi), 1e-3f);
        }
        for (int i = 0; i < 4; ++i) {
            // Compared round the circle: the front item may come back as 0 or as just under 2π.
            const float diff = list->CalculateItemRealAngle(Item(i)) - mapped[i];
            // The remainder folds the difference into -π to π, so an angle just under 2π counts as
            // a tiny distance from 0.
            EXPECT_NEAR(std::remainder(diff, 2 * kPi), 0.0f, 2e-3f) << i;
        }
    }
}

TEST_F(CircleListTest, SetItemToTargetDirectlyPutsTheItemAtTheTargetAndTellsItsPosition) {
    list->ItemCount = 4;
    list->AdjustArg = 1.0f;
    list->TargetAngle = 0.5f;
    list->Init();
    list->SetItemToTargetDirectly(Item(2));
    // The item stops at TargetAngle, not at the front. No frame has been stepped, so both the
    // placement and the report happen within the call.
    EXPECT_NEAR(list->CalculateItemRealAngle(Item(2)), 0.5f, 1e-4f);
    ASSERT_EQ(turned.size(), 1u);
    EXPECT_EQ(turned[0].index, 2);
    EXPECT_EQ(turned[0].item, Item(2));
}

TEST_F(CircleListTest, ATweenedTurnTakesTheShorterWayAndEndsWithOneReport) {
    list->ItemCount = 4;
    list->AdjustArg = 1.0f;
    list->Init();
    // Item 1 at π/2 needs 3π/2 forward: it turns π/2 backwards instead.
    list->RotateItemToTarget(Item(1));
    StepFrame(0.15f);
    // Half of the 0.3 s turn has passed: the angle has gone from 0 to -π/4, stored as 2π - π/4.
    EXPECT_NEAR(list->rotateAngle(), 2 * kPi - kPi / 4, 1e-4f);
    EXPECT_TRUE(turned.empty());
    StepFrame(0.15f);
    EXPECT_NEAR(list->CalculateItemRealAngle(Item(1)), 0.0f, 1e-3f);
    EXPECT_EQ(turned.size(), 1u);  // done after TimeOnAutoRotateEndDrag
    // Goes on well past the end, to show that the finished turn isn't reported a second time.
    Run(1.0f);
    ASSERT_EQ(turned.size(), 1u);
    EXPECT_EQ(turned[0].index, 1);
}

TEST_F(CircleListTest, DragsTurnTheRingOnlyPastTheStartDistance) {
    list->ItemCount = 4;
    list->Init();
    Drag(400, 401);  // shorter than MinDistanceStartDrag
    // Neither the move nor the end of so short a drag has an effect: the angle stays exactly 0 and
    // no tween starts.
    EXPECT_EQ(list->rotateAngle(), 0.0f);
    EXPECT_FALSE(middleware::tween::Tween::IsTweening(*list));
    listener->OnBeginDrag(*Pointer(400, 0));
    listener->OnDrag(*Pointer(410, 10));  // to the right: θ lowers by 10 × 0.05
    EXPECT_TRUE(list->dragging());
    EXPECT_NEAR(list->rotateAngle(), 2 * kPi - 0.5f, 1e-5f);
    listener->OnEndDrag(*Pointer(410, 0));
    EXPECT_FALSE(list->dragging());
    // Letting go after a real drag starts the tween that brings an item to the target.
    EXPECT_TRUE(middleware::tween::Tween::IsTweening(*list));
}

TEST_F(CircleListTest, TheDragEndChoosesTheNextItemFromTheSideItCameFrom) {
    // For θ = 2, (2π - 2) / (π/2) is about 2.73, between items 2 and 3. A drag to the right, which
    // lowers θ, goes on to item 3, and a drag to the left goes to item 2.
    struct Case {
        float theta;
        float endX;                // the drag starts at 400
        int index;                 // -1: nothing turns
    } cases[] = {{0.0f, 420, -1},  // floor(4) + 1 = 5: no item
                 {0.1f, 420, 0},   // floor(3.94) + 1 = ItemCount: wraps to 0
                 {2.0f, 420, 3},  {0.0f, 380, 3}, {2.0f, 380, 2}, {5.0f, 380, 0}};
    for (const Case& c : cases) {
        SetUp();
        list->ItemCount = 4;
        list->SpeedOnDrag = 0.0f;  // the drag itself leaves θ where the case puts it
        list->Init();
        list->SetRotateAngle(c.theta);
        Drag(400, c.endX);
        // Longer than the 0.3 s turn, so a tween that was started has made its report by now.
        Run(0.5f);
        if (c.index < 0) {
            EXPECT_TRUE(turned.empty()) << c.theta << " " << c.endX;
        } else {
            ASSERT_EQ(turned.size(), 1u) << c.theta << " " << c.endX;
            EXPECT_EQ(turned[0].index, c.index) << c.theta << " " << c.endX;
        }
    }
}

TEST_F(CircleListTest, OnlyAddedItemsListenToClicks) {
    list->ItemCount = 3;
    // Switched off to show that it doesn't govern AddItem: the item added that way still reacts to
    // clicks.
    list->IsNeedRotateOnClick = false;
    list->Init();
    RectTransform* added = MakeTemplate("added");
    added->sceneObject()->SetActive(true);
    added->set_anchoredPosition({7, 8});
    list->AddItem(added);
    EXPECT_EQ(added->parent(), list->transform());
    EXPECT_EQ(added->localScale().x, 1.0f);  // AddItem alone lays nothing out
    // The list now has four items, but the spacing is still the one Init computed for three. It is
    // brought up to date by the insertion below, which gives 2π / 5.
    EXPECT_NEAR(list->deltaAngle(), 2 * kPi / 3, 1e-6f);
    Click(added);
    ASSERT_EQ(turned.size(), 1u);
    EXPECT_EQ(turned[0].index, 3);

    RectTransform* inserted = MakeTemplate("inserted");
    list->InsertItem(1, inserted);
    EXPECT_EQ(Item(1), inserted);
    EXPECT_NEAR(list->deltaAngle(), 2 * kPi / 5, 1e-6f);
    EXPECT_EQ(turned.size(), 2u);  // the front item set directly
    Click(inserted);
    EXPECT_EQ(turned.size(), 2u);

    RectTransform* batch = MakeTemplate("batch");
    list->BatchAddItem({engine::HandleOf(batch)});
    // One report for the whole batch, from setting the front item directly after the new layout.
    EXPECT_EQ(turned.size(), 3u);
    Click(batch);
    EXPECT_EQ(turned.size(), 3u);
    // Indices outside 0..count raise the index error and change nothing.
    RectTransform* stray = MakeTemplate("stray");
    EXPECT_THROW(list->InsertItem(-1, stray), engine::IndexOutOfRangeError);
    // The carousel holds six items here, so 6 would still be accepted as the end position and 7 is
    // the first index too far.
    EXPECT_THROW(list->InsertItem(7, stray), engine::IndexOutOfRangeError);
    EXPECT_EQ(list->ItemTransformList()->size(), 6u);
    // The index is checked before the item is attached, so a refused item keeps its former parent.
    EXPECT_NE(stray->parent(), list->transform());
}

TEST_F(CircleListTest, RemoveItemDestroysItAndSetsTheFrontItemDirectly) {
    list->ItemCount = 3;
    list->Init();
    // The handle doesn't keep the item alive, so it can tell later whether the object is gone.
    engine::Handle<RectTransform> removed = engine::HandleOf(Item(1));
    list->RemoveItem(removed.get());
    EXPECT_EQ(list->ItemTransformList()->size(), 2u);
    EXPECT_EQ(list->drawingList().size(), 2u);
    EXPECT_NEAR(list->deltaAngle(), kPi, 1e-6f);
    ASSERT_EQ(turned.size(), 1u);
    // The drawing list runs from back to front, so its last entry is the front item.
    EXPECT_EQ(turned[0].item, list->drawingList().back().get());
    // The item left both lists at once, but its object is destroyed only in the course of the
    // frame.
    StepFrame();
    EXPECT_FALSE(removed.alive());
}

TEST_F(CircleListTest, AutoRotationRunsOnTheUnscaledTime) {
    list->ItemCount = 2;
    list->IsAutoMove = true;
    list->Init();
    // With scaled time stopped, a turn of 0.5 × 0.05 = 0.025 can come only from the unscaled frame
    // time.
    engine::Time::set_timeScale(0.0f);
    StepFrame(0.5f);
    EXPECT_NEAR(list->rotateAngle(), 2 * kPi - 0.025f, 1e-5f);
    // The sum, about 13.26, exceeds two full turns, so 4π has to come off, leaving about 0.69.
    EXPECT_NEAR(list->AddToRotateAngle(7.0f), 2 * kPi - 0.025f + 7.0f - 2 * 2 * kPi, 1e-5f);
}

TEST_F(CircleListTest, DestroyingTheCarouselTakesItsHandlersOutOfTheRelay) {
    list->Init();
    EXPECT_FALSE(listener->onDrag.empty());
    // Destroys the component alone. The relay stays on its object and would otherwise keep calling
    // handlers of a carousel that is gone.
    engine::Object::DestroyImmediate(list);
    EXPECT_TRUE(listener->onBeginDrag.empty());
    EXPECT_TRUE(listener->onDrag.empty());
    EXPECT_TRUE(listener->onEndDrag.empty());
    Drag(400, 500);  // reaches nothing
}

TEST_F(CircleListTest, AnEmptyCarouselLaysOutNothingAndMissingPartsRaise) {
    list->Init();  // no items: nothing to lay out
    EXPECT_TRUE(list->ItemTransformList()->empty());
    // With no items the template isn't needed; from the first item on, Init raises if it is unset.
    list->ItemCount = 1;
    list->ItemRectTpl = {};
    EXPECT_THROW(list->Init(), engine::NullReferenceError);
    EXPECT_THROW(list->AddItem(nullptr), engine::NullReferenceError);
    RectTransform* bare = MakeRect("bare", canvas->transform(), {10, 10});
    EXPECT_THROW(list->AddItem(bare), engine::NullReferenceError);  // no button
}

}  // namespace
