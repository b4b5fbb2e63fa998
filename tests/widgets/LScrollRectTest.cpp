// The virtualised list: its geometry and the worked example, total-count changes, refill while
// dragging a grid, the loading queue, the scroll bars, and the pool with the list's lifecycle.
#include <gmock/gmock.h>

#include <cmath>

#include "platform/core/ApplicationEvents.h"
#include "platform/core/Errors.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/ui/Scrollbar.h"
#include "tests/widgets/LScrollRectFixture.h"

namespace scroll_test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using engine::Object;

std::vector<int> Range(int first, int last) {
    std::vector<int> r;
    for (int i = first; i <= last; ++i) {
        r.push_back(i);
    }
    return r;
}

// 100 records of height 100 with spacing 10 in a view of 500: slide 100 x 110 - 10 - 500.
TEST_F(ScrollListTest, WorkedExampleOfAHundredRecords) {
    Build(Layout::List);
    Start();
    list->SetTotalCount(100, 0.0f);
    EXPECT_FLOAT_EQ(list->slideLength(), 10490.0f);
    EXPECT_FLOAT_EQ(list->totalSize(), 10990.0f);
    EXPECT_EQ(list->axisSign(), -1);
    EXPECT_FLOAT_EQ(list->HeadIndexToValue(47), 5170.0f / 10490.0f);

    calls.clear();
    list->ScrollTo(0.5f);
    // Head trunc(5245 / 110) = 47, then trunc(500 / 110) = 4 rows.
    EXPECT_EQ(list->startIndex(), 47);
    EXPECT_EQ(list->endIndex(), 50);
    EXPECT_THAT(ShownRecords(), ElementsAre(47, 48, 49, 50));
    // Record 47 starts at pixel 5170, the view at 5245: the content lies 75 above the start.
    EXPECT_NEAR(content->anchoredPosition().y, 250.0f + 75.0f, 1e-2f);

    // Each refresh adds one row at the end until the view plus 0.2 T (22) is covered.
    for (int frame = 0; frame < 4; ++frame) {
        StepFrame(0.02f);
    }
    EXPECT_THAT(ShownRecords(), ElementsAre(47, 48, 49, 50, 51, 52));
    const float bottom = content->anchoredPosition().y - content->rect().height;
    EXPECT_LE(bottom, -250.0f - 22.0f);
    EXPECT_GT(bottom, -250.0f - 143.0f);
    EXPECT_EQ(list->largestStep, 1);
}

// A zero-size template without spacing has no step: nothing is shown, nothing divides by it.
TEST_F(ScrollListTest, ZeroStepAndOddValuesShowAnEmptyOrClampedRange) {
    Build(Layout::List, 0.0f, 0.0f);
    Start();
    list->SetTotalCount(100, 0.5f);
    EXPECT_EQ(list->startIndex(), 0);
    EXPECT_EQ(list->endIndex(), -1);
    EXPECT_TRUE(list->shownItems().empty());
    StepFrame(0.02f);
    EXPECT_TRUE(list->shownItems().empty());

    Object::DestroyImmediate(canvas_->sceneObject());
    Build(Layout::List);
    Start();
    list->SetTotalCount(100, std::nanf(""));
    EXPECT_EQ(list->value(), 0.0f) << "NaN keeps the offset of 0";
    list->ScrollTo(1e30f);
    EXPECT_EQ(list->startIndex(), 96) << "clamped to the last start";
    list->ScrollTo(-5.0f);
    EXPECT_EQ(list->startIndex(), 0);
}

TEST_F(ScrollListTest, TotalCountKeepsThePixelOffsetOrJumps) {
    Build(Layout::List);
    Start();
    list->SetTotalCount(100, 0.5f);
    StepFrame(0.02f);
    const std::vector<SceneObject*> before = list->shownItems();
    const float offset = list->value() * list->slideLength();  // about 5245
    calls.clear();

    list->SetTotalCount(200);  // -1: keep the pixel offset
    EXPECT_NEAR(list->value() * list->slideLength(), offset, 0.05f);
    EXPECT_NEAR(list->slideLength(), 200 * 110 - 10 - 500, 1e-2f);
    EXPECT_EQ(list->startIndex(), 47);
    // Every shown copy is told first, and the same copies show the range again.
    ASSERT_GE(calls.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(calls[i], "return " + std::to_string(47 + static_cast<int>(i)));
    }
    EXPECT_EQ(Count("init"), 0);
    EXPECT_THAT(list->shownItems(), ::testing::IsSupersetOf(std::vector<SceneObject*>(
                                        before.begin(), before.begin() + 4)));

    list->SetTotalCount(200, 0.3f);
    EXPECT_FLOAT_EQ(list->value(), 0.3f);
    EXPECT_EQ(list->startIndex(), static_cast<int>(0.3f * (200 * 110 - 10 - 500) / 110));
}

// Three per row, no padding or spacing, rows of 100 (T = 100): a finger drags the content up,
// then down again, 15 pixels a frame (within the 0.2 T the end reaches past the view, so the
// content never meets its edge and follows the finger exactly).
TEST_F(ScrollListTest, DraggingAGridRefillsOneRowPerEndPerRefresh) {
    Build(Layout::Grid3, 100.0f, 0.0f);
    Start();
    list->SetTotalCount(1000, 0.0f);
    StepFrame(0.02f);
    EXPECT_EQ(list->contentConstraintCount(), 3);

    Vector2 finger(400, 300);
    Input::BeginTouch(0, finger);
    StepFrame(0.02f);
    size_t peak = 0;
    float anchor = 0.0f;  // the content's original position minus the finger's height
    auto check = [&](int frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        const auto records = ShownRecords();
        peak = std::max(peak, records.size());
        ASSERT_FALSE(records.empty());
        EXPECT_EQ(records.front() % 3, 0) << "whole rows";
        EXPECT_EQ(records, Range(records.front(), records.back()));
        // Alive rows reach past the view by 0.2 T to 1.3 T where records remain.
        const float top = content->anchoredPosition().y;
        const float bottom = top - content->rect().height;
        if (list->startIndex() > 0) {
            EXPECT_GE(top - 250.0f, 20.0f - 1e-3f);
            EXPECT_LE(top - 250.0f, 130.0f + 1e-3f);
        }
        if (list->endIndex() < 999) {
            EXPECT_GE(-250.0f - bottom, 20.0f - 1e-3f);
            EXPECT_LE(-250.0f - bottom, 130.0f + 1e-3f);
        }
        // Each copy sits where its record belongs in the whole list.
        for (SceneObject* go : list->shownItems()) {
            auto* rect = dynamic_cast<RectTransform*>(go->transform());
            const int row = std::stoi(go->name()) / 3;
            EXPECT_NEAR(rect->anchoredPosition().y, -(100.0f * (row - list->startIndex() / 3)) - 50.0f,
                        1e-3f);
        }
        const float original = list->GetContentAnchoredPositionOriginal().y;
        if (frame > 1) {
            EXPECT_NEAR(original - finger.y, anchor, 1e-2f) << "the records follow the finger";
        }
        anchor = original - finger.y;
    };
    int frame = 0;
    for (int i = 0; i < 120; ++i, ++frame) {
        finger.y += 15.0f;
        Input::MoveTouch(0, finger);
        StepFrame(0.02f);
        check(frame);
    }
    EXPECT_GT(list->startIndex(), 30);
    for (int i = 0; i < 80; ++i, ++frame) {
        finger.y -= 15.0f;
        Input::MoveTouch(0, finger);
        StepFrame(0.02f);
        check(frame);
    }
    Input::EndTouch(0);
    StepFrame(0.02f);

    EXPECT_LE(list->largestStep, 3) << "one row of three per end and refresh";
    EXPECT_EQ(Count("init"), static_cast<int>(peak)) << "no copy made while another goes back";
    // Inside a refresh every return comes before any new copy.
    bool returned = false, made = false;
    for (const std::string& c : calls) {
        if (c == "[") {
            returned = made = false;
        } else if (c.rfind("return", 0) == 0) {
            EXPECT_FALSE(made);
            returned = true;
        } else if (c == "init") {
            made = true;
        }
    }
    (void)returned;
}

// Ten records of 50 fill the view of 500 exactly: nothing to scroll, so no refill joins in.
TEST_F(ScrollListTest, LoadingQueueSpreadsUpdatesOverFrames) {
    Build(Layout::List, 50.0f, 0.0f);
    list->set_isNewLoadingMethod(true);
    list->set_loadSpeed(2);
    Start();
    list->SetTotalCount(10, 0.0f);
    std::vector<int> perFrame{Count("update")};
    for (int i = 0; i < 5; ++i) {
        StepFrame(0.02f);
        perFrame.push_back(Count("update"));
    }
    EXPECT_THAT(perFrame, ElementsAre(2, 4, 6, 8, 10, 10));

    // A copy leaving the range leaves the queue.
    calls.clear();
    updated.clear();
    list->SetTotalCount(4, 0.0f);
    EXPECT_LE(list->queuedCount(), 4u);
    for (int i = 0; i < 4; ++i) {
        StepFrame(0.02f);
    }
    EXPECT_EQ(Count("update"), 4);
    for (SceneObject* go : updated) {
        EXPECT_LT(std::stoi(go->name()), 4);
    }

    // Disabling stops the task and empties the queue.
    list->SetTotalCount(10, 0.0f);
    EXPECT_GT(list->queuedCount(), 0u);
    list->set_enabled(false);
    EXPECT_EQ(list->queuedCount(), 0u);
    list->set_enabled(true);

    // Speed 0 counts as 1: one a frame.
    list->set_loadSpeed(0);
    calls.clear();
    list->SetTotalCount(6, 0.0f);
    EXPECT_EQ(Count("update"), 1);
    StepFrame(0.02f);
    EXPECT_EQ(Count("update"), 2);
    EXPECT_EQ(list->loadSpeed(), 0) << "reads what was written";
}

TEST_F(ScrollListTest, VerticalLScrollBarDragUpdatesEverythingUntilASecondAfterRelease) {
    Build(Layout::List, 50.0f, 0.0f);
    auto* bar = MakeRect<LScrollBar>("Bar", canvas_->transform(), {20, 500});
    list->set_verticalScrollbar(bar);
    list->set_isNewLoadingMethod(true);
    list->set_loadSpeed(2);
    Start();

    bar->TriggerOnBeginDrag.Invoke();
    list->SetTotalCount(10, 0.0f);
    EXPECT_EQ(Count("update"), 10) << "all at once while the bar is held";
    auto wait = [this](float seconds) {
        for (float t = 0.0f; t < seconds - 1e-4f; t += 0.1f) {
            StepFrame(0.1f);
        }
    };
    bar->TriggerOnEndDrag.Invoke();
    wait(0.5f);
    bar->TriggerOnEndDrag.Invoke();  // a second release restarts the second
    wait(0.8f);
    EXPECT_FALSE(list->isNewLoadingMethod());
    wait(0.3f);
    EXPECT_TRUE(list->isNewLoadingMethod());
    calls.clear();
    list->SetTotalCount(10, 0.0f);
    EXPECT_EQ(Count("update"), 2) << "spread again";
}

TEST_F(ScrollListTest, ScrollBarJumpsWaitForEveryThirdFrameAndSmallMovesApplyAtOnce) {
    Build(Layout::List);
    auto* bar = MakeRect<engine::Scrollbar>("Bar", canvas_->transform(), {20, 500});
    bar->set_direction(engine::Scrollbar::Direction::BottomToTop);
    list->set_verticalScrollbar(bar);
    Start();
    list->SetTotalCount(100, 0.0f);
    // max(clamp01(500 / 10990), 0.1)
    EXPECT_FLOAT_EQ(bar->size(), 0.1f);
    EXPECT_FLOAT_EQ(bar->value(), 1.0f);

    const float y = content->anchoredPosition().y;
    bar->set_value(0.5f);  // a jump of 0.5 > 500 / 10990
    EXPECT_TRUE(list->hasPendingJump());
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, y);
    while (true) {
        StepFrame(0.02f);
        if (!list->hasPendingJump()) {
            break;
        }
        EXPECT_NE(engine::Time::frameCount() % 3, 0);
    }
    EXPECT_EQ(engine::Time::frameCount() % 3, 0);
    EXPECT_EQ(list->startIndex(), 47);

    // A small move shifts the content at once (measured on the whole list, since the refill
    // that follows the move may trade rows at the ends).
    const float before = list->value();
    const float at = list->GetContentAnchoredPositionOriginal().y;
    bar->set_value(1.0f - (before + 0.01f));
    EXPECT_FALSE(list->hasPendingJump());
    EXPECT_NEAR(list->GetContentAnchoredPositionOriginal().y - at, 0.01f * 10490.0f, 0.1f);

    const Vector2 now = content->anchoredPosition();
    list->SetNormalizedPosition(0.0f, 0);  // the other axis
    list->SetNormalizedPosition(list->value() + 1e-7f, 1);  // under 0.01 pixels
    EXPECT_EQ(content->anchoredPosition(), now);
}

TEST_F(ScrollListTest, PoolParksReturnedCopiesAndKeepsNewOnesAcrossSceneLoads) {
    auto alone = SceneObject::Create("Alone");
    LScrollItemPool pool(alone.get());
    SceneObject* go = nullptr;
    ASSERT_TRUE(pool.GetItem(go));
    EXPECT_EQ(go->name(), "-1");
    EXPECT_TRUE(go->activeSelf());
    EXPECT_EQ(go->transform()->parent(), nullptr);
    EXPECT_EQ(go->scene(), engine::SceneManager::persistentScene().get());
    engine::SceneManager::UnloadScene(engine::SceneManager::GetActiveScene());
    EXPECT_TRUE(engine::Object::IsAlive(go)) << "kept across scene loads";
    SceneObject* first = go;
    pool.ReturnItem(go);
    pool.ReturnItem(go);  // already free: nothing
    EXPECT_EQ(pool.count(), 1u);
    EXPECT_FALSE(go->activeSelf()) << "no layout element: deactivated";
    EXPECT_FALSE(pool.GetItem(go)) << "reused";
    EXPECT_EQ(go, first);

    Build(Layout::List);
    Start();
    list->SetTotalCount(3, 0.0f);
    SceneObject* shownFirst = list->shownItems().front();
    list->SetTotalCount(1, 0.0f);
    ASSERT_EQ(list->shownItems().size(), 1u);
    SceneObject* parked = nullptr;
    for (int i = 0; i < content->childCount(); ++i) {
        SceneObject* child = content->GetChild(i)->sceneObject();
        if (child != shownFirst) {
            parked = child;
        }
    }
    ASSERT_NE(parked, nullptr);
    EXPECT_EQ(parked->name(), "-1");
    EXPECT_TRUE(parked->activeSelf());
    EXPECT_TRUE(parked->GetComponent<engine::LayoutElement>()->ignoreLayout());
    EXPECT_EQ(parked->transform()->localPosition(), engine::Vector3(10000, 10000, 0));

    // Save empties the pool into an array, Load takes it back, Clear destroys.
    const size_t free = list->pool()->count();
    auto saved = list->Save();
    EXPECT_EQ(saved.size(), free + 1);
    EXPECT_EQ(list->pool()->count(), 0u);
    EXPECT_TRUE(list->shownItems().empty());
    list->Load(saved);
    EXPECT_EQ(list->pool()->count(), saved.size());
    std::vector<engine::Handle<SceneObject>> handles;
    for (SceneObject* item : saved) {
        handles.push_back(engine::HandleOf(item));
    }
    list->pool()->Clear();
    StepFrame(0.02f);
    for (const auto& item : handles) {
        EXPECT_FALSE(item.alive());
    }
}

TEST_F(ScrollListTest, StartFailsWithoutTemplateContentOrLayoutGroup) {
    struct Case {
        const char* name;
        int missing;  // 0 template, 1 content, 2 layout group
        const char* text;
    };
    for (const Case& k : {Case{"template", 0, "templateItem"}, Case{"content", 1, "content"},
                          Case{"group", 2, "There is no 'LayoutGroup' attached to the \"Content\""}}) {
        SCOPED_TRACE(k.name);
        errors.clear();
        Build(Layout::List);
        if (k.missing == 0) {
            list->templateItem = {};
        } else if (k.missing == 1) {
            list->set_content(nullptr);
        } else {
            engine::Object::DestroyImmediate(content->sceneObject()->GetComponent<engine::LayoutGroup>());
        }
        StepFrame(0.02f);
        EXPECT_FALSE(list->isStart);
        ASSERT_FALSE(errors.empty());
        EXPECT_THAT(errors.front(), HasSubstr(k.text));
        engine::Object::DestroyImmediate(canvas_->sceneObject());
    }
}

TEST_F(ScrollListTest, DestroyReturnsEveryCopyUnlessQuitting) {
    Build(Layout::List);
    Start();
    list->SetTotalCount(5, 0.0f);
    StepFrame(0.02f);
    const auto shown = ShownRecords();
    // A copy put under the content by a script never got an index.
    SceneObject* stray = nullptr;
    list->pool()->GetItem(stray);
    stray->transform()->SetParent(content, false);
    calls.clear();
    engine::Object::DestroyImmediate(list);
    std::vector<std::string> expected{"return -1"};
    for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
        expected.push_back("return " + std::to_string(*it));
    }
    EXPECT_EQ(calls, expected);

    calls.clear();
    Build(Layout::List);
    Start();
    list->SetTotalCount(5, 0.0f);
    engine::ApplicationEvents::SendQuit();
    calls.clear();
    engine::Object::DestroyImmediate(list);
    EXPECT_TRUE(calls.empty());
}

}  // namespace
}  // namespace scroll_test
