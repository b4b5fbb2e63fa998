// The scroll-view package: cell placement and loop indexing of the generic view, and the
// scroll-position controller driven by touches through the event system on the virtual clock.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "platform/device/Input.h"
#include "platform/middleware/scrollview/ScrollPositionController.h"
#include "platform/middleware/scrollview/ScrollView.h"
#include "platform/ui/Image.h"
#include "tests/ui/UiFixture.h"

namespace engine {
namespace {

using middleware::scrollview::MovementType;
using middleware::scrollview::ScrollCell;
using middleware::scrollview::ScrollContext;
using middleware::scrollview::ScrollPositionController;
using middleware::scrollview::ScrollView;

class NumberCell : public ScrollCell<int, ScrollContext> {
public:
    int shown = -1;
    float at = -1.0f;
    int contentUpdates = 0;
    void UpdateContent(const int& data) override {
        shown = data;
        ++contentUpdates;
    }
    void UpdatePosition(float position) override { at = position; }
};

class NumberView : public ScrollView<int, ScrollContext> {
public:
    void Configure(float interval, float offset, bool repeat) {
        cellInterval = interval;
        cellOffset = offset;
        loop = repeat;
    }
    using ScrollView::Refresh;
    using ScrollView::SetContext;
    using ScrollView::UpdateContents;
};

class ScrollViewTest : public testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        prefab = SceneObject::Create("cell");
        prefab->AddComponent<NumberCell>();
        prefab->SetActive(false);
        view = SceneObject::Create("view")->AddComponent<NumberView>();
        view->CellPrefab = HandleOf(prefab.get());
    }

    // Window position of every visible cell by the data entry it shows.
    std::map<float, int> Visible() const {
        std::map<float, int> shown;
        for (const auto& cell : view->cells()) {
            auto* number = static_cast<NumberCell*>(cell.get());
            if (number->IsVisible()) {
                shown[std::round(number->at * 1000.0f) / 1000.0f + 0.0f] = number->shown;
            }
        }
        return shown;
    }

    std::shared_ptr<SceneObject> prefab;
    NumberView* view = nullptr;
};

TEST_F(ScrollViewTest, PlacesTheCellsInTheWindowAndWrapsLoopedData) {
    struct Case {
        bool loop;
        float position;
        std::map<float, int> expected;
    } cases[] = {
        {false, 0.0f, {{0.5f, 0}, {0.7f, 1}, {0.9f, 2}}},
        {false, 3.5f, {{0.0f, 1}, {0.2f, 2}, {0.4f, 3}, {0.6f, 4}}},
        {true, 0.0f, {{0.1f, 3}, {0.3f, 4}, {0.5f, 0}, {0.7f, 1}, {0.9f, 2}}},
        {true, 4.5f, {{0.0f, 2}, {0.2f, 3}, {0.4f, 4}, {0.6f, 0}, {0.8f, 1}, {1.0f, 2}}},
        {true, -7.0f, {{0.1f, 1}, {0.3f, 2}, {0.5f, 3}, {0.7f, 4}, {0.9f, 0}}},
    };
    for (const Case& c : cases) {
        view->Configure(0.2f, 0.5f, c.loop);
        view->UpdateContents({0, 1, 2, 3, 4});
        view->UpdatePosition(c.position);
        EXPECT_EQ(Visible(), c.expected) << "loop " << c.loop << " at " << c.position;
    }
    EXPECT_EQ(view->cells().size(), 6u);  // one ring for the window, made once
}

TEST_F(ScrollViewTest, MovingKeepsACellsContentAndARefreshRenewsIt) {
    view->Configure(0.2f, 0.5f, false);
    auto context = std::make_shared<ScrollContext>();
    view->SetContext(context);
    EXPECT_EQ(context->CellInterval, 0.2f);  // the view's settings copied in
    view->UpdateContents({10, 11, 12, 13});
    auto* first = static_cast<NumberCell*>(view->cells()[0].get());
    const int updates = first->contentUpdates;
    view->UpdatePosition(0.3f);
    EXPECT_EQ(first->contentUpdates, updates);
    EXPECT_NEAR(first->at, 0.44f, 1e-5f);
    view->Refresh();
    EXPECT_EQ(first->contentUpdates, updates + 1);
    view->UpdateContents({});
    EXPECT_TRUE(Visible().empty());
}

class ScrollControllerTest : public testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        events = MakeEventSystem();
        Canvas* canvas = MakeCanvas();
        // A 400 x 200 viewport in the middle of the 800 x 600 screen: 100 pixels are a quarter
        // of an index.
        controller =
            MakeRect<ScrollPositionController>("viewport", canvas->transform(), {400, 200});
        controller->sceneObject()->AddComponent<Image>();
        controller->SetDataCount(5);
        controller->OnUpdatePosition(ScrollPositionController::PositionChanged::FromFunctor(
            [this](float position) { reported.push_back(position); }));
        StepFrame(kFrame);
    }

    static constexpr float kFrame = 1.0f / 64.0f;

    // A touch from x0 to x1 at the screen's middle height in `steps` moves, one per frame.
    void Drag(float x0, float x1, int steps) {
        Input::BeginTouch(0, {x0, 300});
        StepFrame(kFrame);
        for (int i = 1; i <= steps; ++i) {
            Input::MoveTouch(0, {x0 + (x1 - x0) * i / steps, 300});
            StepFrame(kFrame);
        }
        Input::EndTouch(0);
        StepFrame(kFrame);
    }
    void Run(float seconds) {
        for (float t = 0; t < seconds; t += kFrame) {
            StepFrame(kFrame);
        }
    }

    std::shared_ptr<SceneObject> events;
    ScrollPositionController* controller = nullptr;
    std::vector<float> reported;
};

TEST_F(ScrollControllerTest, ADragEndsSnappedOnAnIndex) {
    Drag(500, 250, 10);  // 250 pixels to the left: 0.625 index forward, with speed
    EXPECT_GT(controller->position(), 0.5f);
    Run(3.0f);
    EXPECT_FALSE(controller->scrolling());
    EXPECT_EQ(controller->position(), std::round(controller->position()));
    EXPECT_GE(controller->position(), 1.0f);
    EXPECT_LE(controller->position(), 4.0f);
    EXPECT_EQ(reported.back(), controller->position());
}

TEST_F(ScrollControllerTest, ADragPastTheStartFollowsTheMovementType) {
    struct Case {
        MovementType type;
        float low, high;  // the position right after the drag
    } cases[] = {{MovementType::Unrestricted, -0.26f, -0.24f},
                 {MovementType::Clamped, 0.0f, 0.0f},
                 {MovementType::Elastic, -0.24f, -0.01f}};
    for (const Case& c : cases) {
        controller->movementType = c.type;
        controller->inertia = false;
        controller->JumpTo(0);
        Drag(400, 500, 4);  // 100 pixels to the right: a quarter index back
        EXPECT_GE(controller->position(), c.low) << static_cast<int>(c.type);
        EXPECT_LE(controller->position(), c.high) << static_cast<int>(c.type);
        Run(1.0f);
        EXPECT_EQ(controller->position(), 0.0f) << static_cast<int>(c.type);
    }
}

TEST_F(ScrollControllerTest, ScrollToArrivesAfterItsDuration) {
    controller->ScrollTo(3, 0.5f);
    for (int frame = 0; frame < 3; ++frame) {
        StepFrame(0.125f);
    }
    EXPECT_LT(controller->position(), 3.0f);
    EXPECT_GT(controller->position(), 2.0f);  // eased: most of the way after 3/4 of the time
    StepFrame(0.125f);
    EXPECT_EQ(controller->position(), 3.0f);
    EXPECT_FALSE(controller->scrolling());
    // Past the last index the target is the last index; unrestricted takes the shorter way.
    controller->ScrollTo(9, 0.0f);
    EXPECT_EQ(controller->position(), 4.0f);
    controller->movementType = MovementType::Unrestricted;
    controller->ScrollTo(0, 0.0f);
    EXPECT_EQ(controller->position(), 5.0f);  // 4 -> 5 (entry 0 again), not back to 0
}

}  // namespace
}  // namespace engine
