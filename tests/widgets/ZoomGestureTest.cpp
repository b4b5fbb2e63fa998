// The pinch zooms over injected touches: PinchZoom's limits, first frame and third touch, and
// its processing flag; MultiTouchZoom's dropped steps and its exactly-two-touches rule; Zoom's
// corner table against its scroll view, the scroll view's switch during a pinch and the scale's
// z.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "host/ui/input/MultiTouchZoom.h"
#include "host/ui/input/PinchZoom.h"
#include "host/ui/input/Zoom.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollRect.h"
#include "tests/ui/UiFixture.h"

namespace {

using engine::Input;
using engine::Vector2;
using engine::Vector3;

::testing::AssertionResult Near(const Vector3& actual, const Vector3& expected) {
    if ((actual - expected).magnitude() < 1e-5f) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << actual.ToString() << " != " << expected.ToString();
}

class PinchZoomTest : public engine::testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        auto* canvas = MakeCanvas();
        a = MakeRect("A", canvas->transform(), {100, 100});
        b = MakeRect("B", canvas->transform(), {100, 100});
        a->set_localScale({1, 1, 5});
        zoom = engine::SceneObject::Create("Zoom")->AddComponent<PinchZoom>();
        zoom->rectTransforms =
            std::make_shared<std::vector<std::shared_ptr<engine::RectTransform>>>(
                std::vector{engine::HandleOf(a).shared(), engine::HandleOf(b).shared()});
    }
    // Two fingers 200 apart, then the second one moved to `to` (x) one frame later.
    void Pinch(float to) {
        Input::BeginTouch(0, {100, 300});
        Input::BeginTouch(1, {300, 300});
        StepFrame();
        Input::MoveTouch(1, {to, 300});
        StepFrame();
    }

    engine::RectTransform* a = nullptr;
    engine::RectTransform* b = nullptr;
    PinchZoom* zoom = nullptr;
};

TEST_F(PinchZoomTest, WithTheInitialLimitsNoScaleChanges) {
    Pinch(500);
    Input::MoveTouch(1, {150, 300});
    StepFrame();
    EXPECT_TRUE(zoom->processing);
    EXPECT_TRUE(Near(b->localScale(), {1, 1, 1}));  // x and y clamped to 1, z written 1
}

TEST_F(PinchZoomTest, TheFirstFrameRecordsLaterFramesAddAThousandthClampedWithZOne) {
    zoom->min = 0.5f;
    zoom->max = 1.25f;
    Input::BeginTouch(0, {100, 300});
    Input::BeginTouch(1, {300, 300});
    StepFrame();
    EXPECT_TRUE(Near(a->localScale(), {1, 1, 5}));  // only recorded
    EXPECT_FLOAT_EQ(zoom->lastDistance, 200.0f);
    Input::MoveTouch(1, {400, 300});
    StepFrame();
    EXPECT_TRUE(Near(a->localScale(), {1.1f, 1.1f, 1}));
    EXPECT_TRUE(Near(b->localScale(), {1.1f, 1.1f, 1}));

    Input::BeginTouch(2, {700, 500});  // a third finger: the first two still count
    Input::MoveTouch(1, {500, 300});
    StepFrame();
    EXPECT_TRUE(Near(a->localScale(), {1.2f, 1.2f, 1}));
    Input::MoveTouch(1, {600, 300});
    StepFrame();
    EXPECT_TRUE(Near(a->localScale(), {1.25f, 1.25f, 1}));
    Input::MoveTouch(1, {100, 300});  // closing in by 500: the lower limit
    StepFrame();
    EXPECT_TRUE(Near(a->localScale(), {0.75f, 0.75f, 1}));
    Input::MoveTouch(1, {101, 300});
    StepFrame();
    Input::MoveTouch(1, {1101, 300});
    StepFrame();
    EXPECT_TRUE(Near(a->localScale(), {1.25f, 1.25f, 1}));
}

TEST_F(PinchZoomTest, ProcessingFallsOnlyWhenNoTouchIsLeft) {
    zoom->min = 0.5f;
    zoom->max = 2.0f;
    Pinch(400);
    Input::EndTouch(1);
    StepFrame();
    StepFrame();  // one finger left
    EXPECT_TRUE(zoom->processing);
    EXPECT_FALSE(zoom->pinching);
    // Back to two fingers: the first frame records again.
    Input::BeginTouch(3, {300, 300});
    StepFrame();
    EXPECT_TRUE(Near(a->localScale(), {1.1f, 1.1f, 1}));
    Input::EndTouch(0);
    Input::EndTouch(3);
    StepFrame();
    StepFrame();
    EXPECT_FALSE(zoom->processing);

    zoom->rectTransforms->push_back(nullptr);  // a missing rect: the frame logs the failure
    Pinch(400);
    EXPECT_EQ(errors.size(), 1u);
}

class MultiTouchZoomTest : public engine::testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        target = engine::SceneObject::Create("Target");
        target->transform()->set_localScale({1.98f, 1.98f, 3});
        zoom = engine::SceneObject::Create("Zoom")->AddComponent<MultiTouchZoom>();
        zoom->SetZoomTarget(target->transform());
        Input::BeginTouch(0, {100, 300});
        Input::BeginTouch(1, {300, 300});
        StepFrame();
    }
    Vector3 Scale() const { return target->transform()->localScale(); }

    std::shared_ptr<engine::SceneObject> target;
    MultiTouchZoom* zoom = nullptr;
};

TEST_F(MultiTouchZoomTest, AStepLeavingTheRangeIsDroppedAndOneInsideAppliesToXAndY) {
    EXPECT_TRUE(Near(Scale(), {1.98f, 1.98f, 3}));
    Input::MoveTouch(1, {300.6f, 300});  // would reach 2.01
    StepFrame();
    EXPECT_TRUE(Near(Scale(), {1.98f, 1.98f, 3}));
    Input::MoveTouch(1, {298.6f, 300});  // closing by 2 pixels: 0.1 less
    StepFrame();
    EXPECT_TRUE(Near(Scale(), {1.88f, 1.88f, 3}));

    Input::BeginTouch(2, {500, 500});  // three fingers: nothing
    Input::MoveTouch(1, {200, 300});
    StepFrame();
    EXPECT_TRUE(Near(Scale(), {1.88f, 1.88f, 3}));

    zoom->SetZoomTarget(nullptr);  // no target: nothing
    Input::EndTouch(2);
    StepFrame();
    StepFrame();
    Input::MoveTouch(1, {150, 300});
    StepFrame();
    EXPECT_TRUE(Near(Scale(), {1.88f, 1.88f, 3}));
}

// A viewport of 200 x 200 at the screen's centre with an unrestricted scroll rect, and content
// of 400 x 400 carrying the zoom.
class ZoomTest : public engine::testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        engine::UiToolkit::RegisterComponents();  // the zoom finds the scroll rect by type name
        auto* canvas = MakeCanvas();
        view = MakeRect<engine::Image>("View", canvas->transform(), {200, 200})->rectTransform();
        scroll = view->sceneObject()->AddComponent<engine::ScrollRect>();
        scroll->set_movementType(engine::ScrollRect::MovementType::Unrestricted);
        content = MakeRect("Content", view, {400, 400});
        scroll->set_content(content);
        zoom = content->sceneObject()->AddComponent<Zoom>();
        StepFrame();
    }
    // Two fingers away from the view (no scroll drag), 200 apart; then 100 further apart.
    void Pinch(Vector2 contentOffset) {
        Input::BeginTouch(0, {20, 20});
        Input::BeginTouch(1, {220, 20});
        StepFrame();
        content->set_anchoredPosition(contentOffset);
        Input::MoveTouch(1, {320, 20});
        StepFrame();
    }

    engine::RectTransform* view = nullptr;
    engine::RectTransform* content = nullptr;
    engine::ScrollRect* scroll = nullptr;
    Zoom* zoom = nullptr;
};

TEST_F(ZoomTest, EachCornerRowSnapsTheScrollPositionAndTheFirstMatchWins) {
    struct Row {
        const char* what;
        Vector2 offset;  // of the content's centre from the view's; > 100 leaves a gap
        float x;         // the expected position; NaN: the current one kept
        float y;
    };
    const float kept = std::numeric_limits<float>::quiet_NaN();
    const Row rows[] = {
        {"gaps left and bottom", {150, 150}, 0, 0},  {"gaps left and top", {150, -150}, 0, 1},
        {"gaps right and top", {-150, -150}, 1, 1},  {"gaps right and bottom", {-150, 150}, 1, 0},
        {"a gap on the left", {150, 40}, 0, kept},   {"a gap at the top", {-60, -150}, kept, 1},
        {"a gap on the right", {-150, 40}, 1, kept}, {"a gap at the bottom", {-60, 150}, kept, 0},
        {"no gap", {30, -40}, kept, kept},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        content->set_anchoredPosition(row.offset);
        const Vector2 before = scroll->normalizedPosition();
        Pinch(row.offset);
        EXPECT_FALSE(scroll->enabled());
        const Vector2 after = scroll->normalizedPosition();
        EXPECT_NEAR(after.x, std::isnan(row.x) ? before.x : row.x, 1e-4f);
        EXPECT_NEAR(after.y, std::isnan(row.y) ? before.y : row.y, 1e-4f);
        EXPECT_TRUE(Near(content->localScale(), {1, 1, 1}));  // limits 1 and 1
        Input::EndTouch(0);
        Input::EndTouch(1);
        StepFrame();  // the ended touches still count in their last frame
        StepFrame();
        EXPECT_TRUE(scroll->enabled());
    }
}

TEST_F(ZoomTest, TheScrollRectComesBackWithFewerThanTwoFingersAndZTakesTheClampedY) {
    zoom->minZoom = 0.5f;
    zoom->maxZoom = 1.15f;
    content->set_localScale({1, 1, 7});
    Pinch({0, 0});
    EXPECT_TRUE(Near(content->localScale(), {1.1f, 1.1f, 1.1f}));
    EXPECT_FALSE(scroll->enabled());
    Input::MoveTouch(1, {420, 20});
    StepFrame();
    EXPECT_TRUE(Near(content->localScale(), {1.15f, 1.15f, 1.15f}));
    Input::EndTouch(1);
    StepFrame();  // the ended touch still counts in its last frame
    StepFrame();
    EXPECT_TRUE(scroll->enabled());
    EXPECT_FALSE(zoom->pinching);
}

TEST_F(ZoomTest, WithoutAScrollRectTheContentStillScales) {
    engine::Object::DestroyImmediate(scroll);
    auto* other = MakeRect("Other", view, {400, 400});
    auto* lone = other->sceneObject()->AddComponent<Zoom>();
    lone->maxZoom = 2.0f;
    engine::Object::DestroyImmediate(zoom);
    StepFrame();
    EXPECT_FALSE(lone->scrollRect.alive());
    Input::BeginTouch(0, {20, 20});
    Input::BeginTouch(1, {220, 20});
    StepFrame();
    Input::MoveTouch(1, {320, 20});
    StepFrame();
    EXPECT_TRUE(Near(other->localScale(), {1.1f, 1.1f, 1.1f}));
}

}  // namespace
