// The screen-ratio adapters on the virtual clock: the panel adapter's fit and background sizes
// over a table of parents, its shared refit request across instances and frames, the canvas
// adapter, the one-time canvas scale and the evenly spaced row.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "host/ui/AutoScaleWithScreen.h"
#include "host/ui/AutoSpacingHLayout.h"
#include "host/ui/NotchAdapt.h"
#include "host/ui/NotchCanvasAdapt.h"
#include "platform/assets/Sprite.h"
#include "platform/ui/AspectRatioFitter.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutRebuilder.h"
#include "tests/ui/UiFixture.h"

namespace {

using engine::AspectRatioFitter;
using engine::RectTransform;
using engine::SceneObject;
using engine::Vector2;

// Counts its refits, so that a test sees how often each instance adapted.
class CountingNotch : public NotchAdapt {
public:
    // Counts before calling the base, so a refit that throws is counted as well.
    void AdaptUI() override {
        ++refits;
        NotchAdapt::AdaptUI();
    }
    int refits = 0;
};

// Fixture for adapters that take their ratio and refit request from static variables. These
// outlive a test, so they are set to known values before and after it; otherwise a ratio changed
// in one test would decide the sizes in the next. The helpers build a parent of a chosen size and
// put panels and pictures under it, and the adapters do their first fit as soon as they are added.
class ScreenAdaptTest : public engine::testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        NotchAdapt::CheckNotchRatio = 2.0f;
        // Zero means that no refit is pending; enabling an adapter raises it to 2.
        NotchAdapt::UpdateAllowed = 0;
        NotchCanvasAdapt::CheckNotchRatio = 16.0f / 9.0f;
    }
    void TearDown() override {
        NotchAdapt::CheckNotchRatio = 2.0f;
        NotchAdapt::UpdateAllowed = 0;
        NotchCanvasAdapt::CheckNotchRatio = 16.0f / 9.0f;
        UiTest::TearDown();
    }

    // Has no parent of its own, so its size is exactly the one given.
    RectTransform* Parent(Vector2 size) { return MakeRect("Parent", nullptr, size); }

    // A panel under `parent`, authored at a size that no fit gives, so a reset shows.
    template <class T = NotchAdapt>
    T* Panel(RectTransform* parent, std::string name = "Panel") {
        auto* rect = MakeRect(std::move(name), parent, {10, 10});
        return rect->sceneObject()->AddComponent<T>();
    }

    // The sprite size selects one of three setups: a negative width gives no image, zero by zero
    // an image without a sprite, and anything else a sprite of that size. The rect starts at 1 x
    // 1, so a picture that was not resized is easy to tell.
    RectTransform* Picture(RectTransform* parent, float spriteWidth, float spriteHeight) {
        auto* rect = MakeRect("Picture", parent, {1, 1});
        if (spriteWidth >= 0.0f) {
            auto* image = rect->sceneObject()->AddComponent<engine::Image>();
            if (spriteWidth > 0.0f || spriteHeight > 0.0f) {
                auto texture = std::make_shared<engine::Texture2D>(
                    static_cast<int32_t>(spriteWidth), static_cast<int32_t>(spriteHeight));
                image->set_sprite(std::make_shared<engine::Sprite>(
                    texture, engine::Rect(0, 0, spriteWidth, spriteHeight)));
            }
        }
        return rect;
    }

    // The component must sit on an object with a RectTransform, since the result of the cast is
    // dereferenced at once.
    static RectTransform& RectOf(engine::Component& c) {
        return *dynamic_cast<RectTransform*>(c.transform());
    }
};

// The tolerance of 0.01 covers layout rounding and expected values written to two decimals, such
// as 1777.78 for 1000 * 16 / 9.
void ExpectSize(const RectTransform& rect, Vector2 size, const std::string& what) {
    EXPECT_NEAR(rect.rect().width, size.x, 0.01f) << what;
    EXPECT_NEAR(rect.rect().height, size.y, 0.01f) << what;
}

// With the shared ratio at 2, a parent of 2300 x 1000 is too wide, so the panel is held to 2 *
// 1000 = 2000. A picture keeps its own ratio and covers the whole parent: 16:9 at width 2300 is
// 1293.75 high, and 4:3 is 1725 high. In the 1600 x 1000 parent the height decides instead, giving
// 1777.78 x 1000.
TEST_F(ScreenAdaptTest, PanelFitsAndBackgroundsCoverTheParent) {
    struct Case {
        const char* what;
        Vector2 parent;
        float spriteWidth, spriteHeight;  // negative: no image; zero: an image without a sprite
        Vector2 panel;
        Vector2 picture;
        // Tells whether the aspect fitter is left on. A parent of exactly 2:1 is not fitted, so
        // the limit itself still counts as fitting.
        bool fitted;
    };
    const Case cases[] = {
        {"2.3:1 parent, 16:9 sprite",
         {2300, 1000},
         1600,
         900,
         {2000, 1000},
         {2300, 1293.75f},
         true},
        {"2.3:1 parent, no image", {2300, 1000}, -1, -1, {2000, 1000}, {2300, 1293.75f}, true},
        {"2.3:1 parent, image without sprite",
         {2300, 1000},
         0,
         0,
         {2000, 1000},
         {2300, 1293.75f},
         true},
        {"2.3:1 parent, 4:3 sprite", {2300, 1000}, 400, 300, {2000, 1000}, {2300, 1725}, true},
        {"1.6:1 parent, 16:9 sprite",
         {1600, 1000},
         1600,
         900,
         {1600, 1000},
         {1777.78f, 1000},
         false},
        {"exactly 2:1", {2000, 1000}, 1600, 900, {2000, 1000}, {2000, 1125}, false},
    };
    for (const Case& c : cases) {
        RectTransform* parent = Parent(c.parent);
        RectTransform* picture = Picture(parent, c.spriteWidth, c.spriteHeight);
        auto* adapt = Panel(parent);
        // Adding the component has already run a fit with an empty picture list. Switching it off,
        // filling the list and switching it on again makes the enable fit see the picture.
        adapt->set_enabled(false);
        adapt->equalRatioImgs = {engine::HandleOf(picture)};
        adapt->set_enabled(true);
        RectTransform& panel = RectOf(*adapt);
        ExpectSize(panel, c.panel, c.what);
        auto* fitter = adapt->sceneObject()->GetComponent<AspectRatioFitter>();
        ASSERT_NE(fitter, nullptr) << c.what;
        EXPECT_EQ(fitter->enabled(), c.fitted) << c.what;
        // Without a fit the panel must be stretched by its anchors, not merely have the parent's
        // size by chance.
        if (!c.fitted) {
            EXPECT_EQ(panel.anchorMin(), Vector2::zero) << c.what;
            EXPECT_EQ(panel.anchorMax(), Vector2::one) << c.what;
            EXPECT_EQ(panel.sizeDelta(), Vector2::zero) << c.what;
        }
        ExpectSize(*picture, c.picture, c.what);
        EXPECT_EQ(picture->pivot(), Vector2(0.5f, 0.5f)) << c.what;
        EXPECT_EQ(picture->anchorMin(), Vector2(0.5f, 0.5f)) << c.what;
        EXPECT_EQ(picture->anchorMax(), Vector2(0.5f, 0.5f)) << c.what;
        // The parent takes its panel and picture with it, so the next case starts with fresh
        // objects.
        SceneObject::Destroy(parent->sceneObject());
    }
}

// A height of 0 makes the parent's ratio infinite, and the picture list holds a destroyed entry
// and an empty one before the live one. Neither may stop the adapter or put an infinite size into
// a rect.
TEST_F(ScreenAdaptTest, CollapsedParentsAndMissingPicturesGiveNoInfiniteSizes) {
    RectTransform* parent = Parent({2300, 0});
    RectTransform* picture = Picture(parent, 1600, 900);
    auto* adapt = Panel(parent);
    adapt->set_enabled(false);
    RectTransform* gone = Picture(parent, 1600, 900);
    adapt->equalRatioImgs = {engine::HandleOf(gone), {}, engine::HandleOf(picture)};
    SceneObject::Destroy(gone->sceneObject());
    // Disabling stretched the panel over the parent, so a recognisable rect of 10 x 10 at the
    // centre is set by hand before enabling.
    RectOf(*adapt).set_anchorMin({0.5f, 0.5f});
    RectOf(*adapt).set_anchorMax({0.5f, 0.5f});
    RectOf(*adapt).set_sizeDelta({10, 10});
    adapt->set_enabled(true);
    const Vector2 kept = RectOf(*adapt).sizeDelta();
    EXPECT_EQ(kept, Vector2(10, 10));  // the panel keeps its rect
    // The picture also keeps its starting size, as no cover can be worked out from a height of 0.
    EXPECT_EQ(picture->sizeDelta(), Vector2(1, 1));
    EXPECT_EQ(NotchAdapt::UpdateAllowed, 2);

    // A zero-width parent is finite and follows the ordinary path; a destroyed entry is skipped.
    parent->set_sizeDelta({0, 1000});
    adapt->AdaptUI();
    // A ratio of 0 / 1000 is below the limit, so the panel is stretched, which shows as a zero
    // size delta.
    EXPECT_EQ(RectOf(*adapt).sizeDelta(), Vector2::zero);
    EXPECT_TRUE(std::isfinite(picture->rect().width));
    ExpectSize(*picture, {1777.78f, 1000}, "zero-width parent");

    // An empty sprite counts as a 16:9 picture.
    RectTransform* empty = Picture(parent, 0, 0);
    adapt->equalRatioImgs = {engine::HandleOf(empty)};
    adapt->AdaptUI();
    ExpectSize(*empty, {1777.78f, 1000}, "image without a sprite");
}

// Both adapters share one parent of 2300 x 1000 but follow separate ratios: 2:1 gives 2000 and
// 16:9 gives 1777.78. Once disabled, each must turn its fitter off and cover the full 2300, or the
// old fit would remain.
TEST_F(ScreenAdaptTest, DisablingEitherAdapterFillsTheParent) {
    RectTransform* parent = Parent({2300, 1000});
    auto* notch = Panel(parent, "Notch");
    auto* canvasObject = MakeRect("Canvas", parent, {10, 10})->sceneObject();
    auto* canvasAdapt = canvasObject->AddComponent<NotchCanvasAdapt>();
    ExpectSize(RectOf(*notch), {2000, 1000}, "fitted notch panel");
    ExpectSize(RectOf(*canvasAdapt), {1777.78f, 1000}, "fitted canvas panel");
    for (engine::Component* adapter :
         {static_cast<engine::Component*>(notch), static_cast<engine::Component*>(canvasAdapt)}) {
        adapter->set_enabled(false);
        EXPECT_FALSE(adapter->sceneObject()->GetComponent<AspectRatioFitter>()->enabled());
        ExpectSize(RectOf(*adapter), {2300, 1000}, "disabled adapter");
    }
}

TEST_F(ScreenAdaptTest, SharedRequestRefitsEveryInstanceOncePerFrame) {
    RectTransform* parent = Parent({1600, 1000});
    auto* first = Panel<CountingNotch>(parent, "First");
    auto* second = Panel<CountingNotch>(parent, "Second");
    EXPECT_EQ(first->refits, 1);  // on enable
    StepFrame();                  // the enable's flag (2) is still up in this frame
    StepFrame();
    // The frames before this used up the request left by enabling, so from here the counters show
    // the refits of this test alone.
    first->refits = second->refits = 0;
    EXPECT_EQ(NotchAdapt::UpdateAllowed, 0);

    // One request must serve both instances within the same frame. If the first to update used it
    // up, the second would stay at 0; if it were not lowered afterwards, the next frame would
    // refit again.
    NotchAdapt::AdjustUI();
    StepFrame();
    EXPECT_EQ(first->refits, 1);
    EXPECT_EQ(second->refits, 1);
    EXPECT_EQ(NotchAdapt::UpdateAllowed, 0);
    StepFrame();
    EXPECT_EQ(first->refits, 1);
    EXPECT_EQ(second->refits, 1);

    // A new ratio alone refits each once, and only the shared ratio moves the panels.
    NotchAdapt::CheckNotchRatio = 1.5f;
    StepFrame();
    // The second frame shows that the ratio is remembered: the counters rise from 1 to 2 and stop
    // there.
    StepFrame();
    EXPECT_EQ(first->refits, 2);
    EXPECT_EQ(second->refits, 2);
    EXPECT_FLOAT_EQ(first->_preNotchRatio, 1.5f);
    // The parent's 1.6 was within the old limit of 2 but exceeds 1.5, so the width becomes 1.5 *
    // 1000.
    ExpectSize(RectOf(*first), {1500, 1000}, "new ratio");
}

TEST_F(ScreenAdaptTest, RefusedRatioIsLoggedOnceAndLeavesTheFittedPanel) {
    RectTransform* parent = Parent({2300, 1000});
    auto* adapt = Panel(parent);
    // Two frames let the request from enabling run out, so the refit below comes from the changed
    // ratio alone.
    StepFrame();
    StepFrame();
    ExpectSize(RectOf(*adapt), {2000, 1000}, "fitted");
    errors.clear();
    NotchAdapt::CheckNotchRatio = 0.0f;
    // The refused ratio is still set in the second frame, yet one error is expected: the adapter
    // must not try it again frame after frame.
    StepFrame();
    StepFrame();
    ASSERT_EQ(errors.size(), 1u);
    // The fitter's ArgumentError, logged by the frame loop.
    EXPECT_NE(errors[0].find("aspect ratio must be positive"), std::string::npos) << errors[0];
    ExpectSize(RectOf(*adapt), {2000, 1000}, "after the refused ratio");
}

// No refit is requested here; the adapter compares the shared ratio with the one it last used. In
// a parent of 2400 x 1080 it goes from 1080 * 16 / 9 = 1920 to the full 2400.
TEST_F(ScreenAdaptTest, CanvasAdapterFollowsTheSharedRatio) {
    RectTransform* parent = Parent({2400, 1080});
    auto* adapt =
        MakeRect("Canvas", parent, {10, 10})->sceneObject()->AddComponent<NotchCanvasAdapt>();
    ExpectSize(RectOf(*adapt), {1920, 1080}, "16:9 at enable");
    NotchCanvasAdapt::CheckNotchRatio = 2400.0f / 1080.0f;
    StepFrame();
    EXPECT_FLOAT_EQ(adapt->_preRatio, 2400.0f / 1080.0f);
    ExpectSize(RectOf(*adapt), {2400, 1080}, "the screen's ratio");
}

TEST_F(ScreenAdaptTest, ScalesOnceByTheCanvasHeight) {
    // The screen is configured before the canvas is made, so the canvas has this size from the
    // start.
    engine::Screen::Configure(1920, 1440, engine::ScreenOrientation::LandscapeLeft, 160.0f);
    engine::Canvas* canvas = MakeCanvas();
    // A plain rect lies between the canvas and the scaled object, so the canvas has to be found
    // further up than the direct parent.
    auto* mid = MakeRect("Mid", canvas->transform(), {100, 100});
    auto* scaled = MakeRect<AutoScaleWithScreen>("Scaled", mid, {100, 100});
    auto* loose = MakeRect<AutoScaleWithScreen>("Loose", nullptr, {100, 100});
    // Uneven values show that the authored scale is multiplied and not replaced: 1, 2 and 3 times
    // 4/3 give 4/3, 8/3 and 4.
    scaled->transform()->set_localScale({1, 2, 3});
    StepFrame();
    // If the scaling ran again in this second frame, x would be 16/9 instead of 4/3.
    StepFrame();
    const engine::Vector3 scale = scaled->transform()->localScale();
    EXPECT_FLOAT_EQ(scale.x, 4.0f / 3.0f);
    EXPECT_FLOAT_EQ(scale.y, 8.0f / 3.0f);
    EXPECT_FLOAT_EQ(scale.z, 4.0f);
    // With no canvas above it the object keeps its scale.
    EXPECT_EQ(loose->transform()->localScale(), engine::Vector3(1, 1, 1));
}

// The free width is shared among the gaps, counting those before the first and after the last
// child. Three children of 100 in a row of 600 leave 300 for four gaps of 75; padding of 10 and 20
// leaves 270, so 67.5 each. A single child gets a spacing of 0.
TEST_F(ScreenAdaptTest, RowSpreadsActiveChildrenEvenly) {
    struct Case {
        const char* what;
        engine::RectOffset padding;
        int children;
        bool inactiveExtra;
        float spacing;
    };
    const Case cases[] = {
        {"three, no padding", {}, 3, false, 75.0f},
        {"three, padding 10 and 20", {10, 20, 0, 0}, 3, false, (600.0f - 300 - 30) / 4},
        {"one active child", {}, 1, false, 0.0f},
        {"an inactive child is not counted", {}, 3, true, 75.0f},
    };
    for (const Case& c : cases) {
        auto* row = MakeRect<AutoSpacingHLayout>("Row", nullptr, {600, 100});
        row->set_childAlignment(engine::TextAnchor::MiddleCenter);
        // With control and expansion off the children keep their 100 x 50, so the spacing and the
        // centring alone place them.
        row->set_childControlWidth(false);
        row->set_childControlHeight(false);
        row->set_childForceExpandWidth(false);
        row->set_childForceExpandHeight(false);
        row->set_padding(c.padding);
        std::vector<RectTransform*> children;
        for (int i = 0; i < c.children; ++i) {
            children.push_back(MakeRect("Child", row->transform(), {100, 50}));
        }
        if (c.inactiveExtra) {
            // If this child were counted, the spacing would come out smaller than 75.
            MakeRect("Hidden", row->transform(), {100, 50})->sceneObject()->SetActive(false);
        }
        // Rebuilds at once, so the spacing and positions can be read without running a frame.
        engine::LayoutRebuilder::ForceRebuildLayoutImmediate(
            dynamic_cast<RectTransform*>(row->transform()));
        EXPECT_FLOAT_EQ(row->spacing(), c.spacing) << c.what;
        // Positions are checked where the gaps are 75: the block is 3 * 100 + 2 * 75 = 450 wide,
        // and centring it in 600 leaves 75 at either side.
        if (c.children == 3 && c.padding.left == 0) {
            // Left edges in the row's own space, whose left edge is at -300.
            const float lefts[] = {75, 250, 425};
            for (int i = 0; i < 3; ++i) {
                // rect().x is the way from the child's pivot to its left edge, so the sum holds
                // for any pivot; adding 300 counts from the row's left edge.
                const float left = children[i]->localPosition().x + children[i]->rect().x + 300;
                EXPECT_NEAR(left, lefts[i], 0.01f) << c.what << " child " << i;
            }
        }
        SceneObject::Destroy(row->sceneObject());
    }
}

}  // namespace
