// Layout groups and elements against hand computation, the layout rebuilder's timing, and the
// canvas update's phases.
#include <gmock/gmock.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/Errors.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/HorizontalOrVerticalLayoutGroup.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/LayoutUtility.h"
#include "tests/ui/UiFixture.h"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;

// Each test builds a layout group with children under a canvas, sets its properties, runs a canvas
// update and compares the children's positions and sizes with values worked out by hand. Setting a
// property only marks the layout; positions change when Canvas::ForceUpdateCanvases, StepFrame or
// a forced rebuild runs, so one of these must come before the checks. The last test replaces the
// groups with elements that record their calls, to show the order of the update's phases.
// Positions are those of the child's pivot measured from the group's upper left corner, so y is
// negative going down.
void ExpectNear(const Vector2& actual, const Vector2& expected, const char* what = "") {
    // The tolerance leaves room for expected values rounded to three decimals, such as 70.667 for
    // 70 and two thirds.
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

class LayoutTest : public UiTest {
protected:
    // A 300 x 400 content rect under a canvas, with group T.
    template <class T>
    T* MakeGroup(Vector2 size = {300, 400}) {
        // Every call makes a new canvas and overwrites the pointer, so a test that builds groups
        // in a loop has to destroy the old canvas itself.
        canvas_ = MakeCanvas();
        return MakeRect<T>("Content", canvas_->transform(), size);
    }
    // All children start at (7, 7), a position the layouts here never produce. A child still found
    // there has not been touched by the group.
    std::vector<RectTransform*> AddChildren(Component* group, std::vector<Vector2> sizes) {
        std::vector<RectTransform*> children;
        for (size_t i = 0; i < sizes.size(); ++i) {
            children.push_back(
                MakeRect("Child" + std::to_string(i), group->transform(), sizes[i], {7, 7}));
        }
        return children;
    }
    Canvas* canvas_ = nullptr;
};

// Padding left 10, right 20, top 5, bottom 15, spacing 8, children 100x50, 60x30, 80x40, their
// own sizes kept. Across: each starts at the left padding. Down: 5, 5 + 50 + 8 = 63,
// 63 + 30 + 8 = 101; a centred pivot sits half a size further in.
TEST_F(LayoutTest, VerticalGroupPlacesChildrenByPaddingAndSpacing) {
    auto* group = MakeGroup<VerticalLayoutGroup>();
    group->set_padding({10, 20, 5, 15});
    group->set_spacing(8);
    // With control and force-expand both off, the group only positions the children, and their
    // given sizes go into the sums unchanged.
    group->set_childControlWidth(false);
    group->set_childControlHeight(false);
    group->set_childForceExpandWidth(false);
    group->set_childForceExpandHeight(false);
    const auto c = AddChildren(group, {{100, 50}, {60, 30}, {80, 40}});
    Canvas::ForceUpdateCanvases();

    for (RectTransform* child : c) {
        // The group moves the anchors to its upper left corner, which is why the expected
        // positions do not depend on the anchors the children had before.
        EXPECT_EQ(child->anchorMin(), Vector2(0, 1));
        EXPECT_EQ(child->anchorMax(), Vector2(0, 1));
    }
    // Start plus half the size: 10 + 50 = 60 across and 5 + 25 = 30 down. The second gives 10 + 30
    // = 40 and 63 + 15 = 78, the third 10 + 40 = 50 and 101 + 20 = 121.
    ExpectNear(c[0]->anchoredPosition(), {60, -30}, "first");
    ExpectNear(c[1]->anchoredPosition(), {40, -78}, "second");
    ExpectNear(c[2]->anchoredPosition(), {50, -121}, "third");
    ExpectNear(c[2]->sizeDelta(), {80, 40});
    // As a layout element: 20 + 50 + 30 + 40 + 2 x 8 high, 30 + 100 wide.
    EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredHeight(group->rectTransform()), 156);
    EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredWidth(group->rectTransform()), 130);
}

// Force-expand height shares the 400 - 156 = 244 surplus: 81.333 more per cell, each child
// centred in its cell (40.667 in). Across, middle-centre centres every child in the inner width:
// a 100 wide one starts at 10 + (300 - 130) / 2 = 95, so each centre lies at 145.
TEST_F(LayoutTest, MiddleCentreAndForceExpandShareTheSurplus) {
    auto* group = MakeGroup<VerticalLayoutGroup>();
    group->set_padding({10, 20, 5, 15});
    group->set_spacing(8);
    group->set_childAlignment(TextAnchor::MiddleCenter);
    group->set_childControlWidth(false);
    group->set_childControlHeight(false);
    group->set_childForceExpandWidth(false);
    group->set_childForceExpandHeight(true);
    const auto c = AddChildren(group, {{100, 50}, {60, 30}, {80, 40}});
    Canvas::ForceUpdateCanvases();

    // Down: 5 + 40.667 + 25 = 70.667. That cell is 131.333 high and ends at 136.333, so the next
    // one starts at 144.333 and its child's centre lies at 144.333 + 40.667 + 15 = 200.
    ExpectNear(c[0]->anchoredPosition(), {145, -70.667f}, "first");
    ExpectNear(c[1]->anchoredPosition(), {145, -200}, "second");
    ExpectNear(c[2]->anchoredPosition(), {145, -324.333f}, "third");
    // The last cell ends at the bottom padding: 304.333 + 40 + 40.667 = 385.
    EXPECT_NEAR(-c[2]->anchoredPosition().y + 20 + 40.667f, 385, 1e-3f);
}

// Cells 80 x 50, spacing 10 x 5, filled left to right from the upper left.
TEST_F(LayoutTest, GridWithFixedAndFlexibleColumnCounts) {
    struct Case {
        const char* name;
        GridLayoutGroup::Constraint constraint;
        float width;
        int columns;
    };
    // Three columns take 3 x 80 + 2 x 10 = 260 of the 300. In 380, four columns take 350 and a
    // fifth would need 440, so the flexible grid settles on four.
    for (const Case& k : {Case{"fixed 3", GridLayoutGroup::Constraint::FixedColumnCount, 300, 3},
                          Case{"flexible in 380", GridLayoutGroup::Constraint::Flexible, 380, 4}}) {
        SCOPED_TRACE(k.name);
        auto* grid = MakeGroup<GridLayoutGroup>({k.width, 400});
        grid->set_cellSize({80, 50});
        grid->set_spacing({10, 5});
        grid->set_constraint(k.constraint);
        // Set in both cases, although the flexible grid must ignore it and still reach four
        // columns.
        grid->set_constraintCount(3);
        // The 20 x 20 size differs from the cell size on purpose: the size check below passes only
        // if the grid resizes its children.
        const auto c = AddChildren(grid, std::vector<Vector2>(9, Vector2(20, 20)));
        Canvas::ForceUpdateCanvases();
        for (int i = 0; i < 9; ++i) {
            const int col = i % k.columns;
            const int row = i / k.columns;
            // A column step is 80 + 10 = 90 and a row step 50 + 5 = 55, plus half a cell to reach
            // the centre. With three columns, child 5 is in column 2 of row 1, at (220, -80).
            ExpectNear(c[i]->anchoredPosition(), {90.0f * col + 40, -(55.0f * row + 25)});
            ExpectNear(c[i]->sizeDelta(), {80, 50});
        }
        // Division rounded up, so that a partly filled last row counts. Nine children need three
        // rows either way: 11 / 3 and 12 / 4 both give 3.
        const int rows = (9 + k.columns - 1) / k.columns;
        // The last row has no spacing after it, hence the 5 taken off: 3 x 55 - 5 = 160.
        EXPECT_FLOAT_EQ(grid->preferredHeight(), 55.0f * rows - 5);
        // The next case builds its own canvas, and this one would otherwise stay in the scene
        // beside it.
        Object::DestroyImmediate(canvas_->sceneObject());
    }
}

TEST_F(LayoutTest, IgnoredChildKeepsItsPlaceAndTakesNoSlot) {
    auto* group = MakeGroup<VerticalLayoutGroup>();
    group->set_childControlHeight(false);
    group->set_childForceExpandHeight(false);
    group->set_childControlWidth(false);
    group->set_childForceExpandWidth(false);
    const auto c = AddChildren(group, {{100, 50}, {100, 50}, {100, 50}});
    c[1]->sceneObject()->AddComponent<LayoutElement>()->set_ignoreLayout(true);
    Canvas::ForceUpdateCanvases();
    ExpectNear(c[0]->anchoredPosition(), {50, -25});
    ExpectNear(c[1]->anchoredPosition(), {7, 7}, "ignored");
    // Directly below the first child: 50 + 25 = 75, with no gap left for the ignored one.
    ExpectNear(c[2]->anchoredPosition(), {50, -75}, "takes the second slot");
    EXPECT_THAT(group->rectChildren(), ElementsAre(c[0], c[2]));
}

// With child control the sizes come from the children's layout elements: the highest priority
// that gives a size wins, the preferred size is never below the minimum.
TEST_F(LayoutTest, ChildControlTakesPreferredSizesFromLayoutElements) {
    // Child control is left at its default, which is on, so the children's own 10 x 10 sizes are
    // not used.
    auto* group = MakeGroup<VerticalLayoutGroup>();
    group->set_childForceExpandHeight(false);
    group->set_childForceExpandWidth(false);
    const auto c = AddChildren(group, {{10, 10}, {10, 10}, {10, 10}});
    auto* a = c[0]->sceneObject()->AddComponent<LayoutElement>();
    a->set_preferredHeight(70);
    a->set_preferredWidth(120);
    auto* b = c[1]->sceneObject()->AddComponent<LayoutElement>();
    // The minimum is above the preferred height, so the result is 20, not 10.
    b->set_minHeight(20);
    b->set_preferredHeight(10);
    // Two elements on one object disagree, 99 at priority 0 against 33 at priority 2, and the
    // higher priority decides.
    auto* low = c[2]->sceneObject()->AddComponent<LayoutElement>();
    low->set_preferredHeight(99);
    low->set_layoutPriority(0);
    auto* high = c[2]->sceneObject()->AddComponent<LayoutElement>();
    high->set_preferredHeight(33);
    high->set_layoutPriority(2);

    EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredHeight(c[0]), 70);
    EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredHeight(c[1]), 20);
    EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredHeight(c[2]), 33);
    // No element on this child gives a width, and its own width of 10 does not stand in for one.
    EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredWidth(c[1]), 0);
    high->set_enabled(false);
    EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredHeight(c[2]), 99) << "disabled elements count not";
    // Needed for the layout check below, which counts on 33 for the third child.
    high->set_enabled(true);

    Canvas::ForceUpdateCanvases();
    ExpectNear(c[0]->sizeDelta(), {120, 70});
    ExpectNear(c[1]->sizeDelta(), {0, 20});
    // The third child starts at 70 + 20 = 90 and its centre is half of 33 further down. Its width
    // is 0, so its centre stays at x 0.
    ExpectNear(c[2]->anchoredPosition(), {0, -(70 + 20 + 16.5f)});
}

TEST_F(LayoutTest, MarkedLayoutWaitsForTheCanvasUpdateAndForcedRebuildAppliesAtOnce) {
    auto* group = MakeGroup<VerticalLayoutGroup>();
    group->set_childControlHeight(false);
    group->set_childForceExpandHeight(false);
    const auto c = AddChildren(group, {{100, 50}, {100, 50}});
    ExpectNear(c[1]->anchoredPosition(), {7, 7}, "nothing before the update");
    Canvas::ForceUpdateCanvases();
    // Width control and force-expand stay on, so each child fills the width of 300 and is centred
    // at 150. Down, the second one lies at 50 + 25 = 75.
    ExpectNear(c[1]->anchoredPosition(), {150, -75});

    group->set_spacing(10);
    ExpectNear(c[1]->anchoredPosition(), {150, -75}, "marked, not applied");
    StepFrame();
    ExpectNear(c[1]->anchoredPosition(), {150, -85}, "the frame's canvas update");

    group->set_spacing(20);
    // Lays out this group without waiting for a frame: 50 + 20 + 25 = 95.
    LayoutRebuilder::ForceRebuildLayoutImmediate(group->rectTransform());
    ExpectNear(c[1]->anchoredPosition(), {150, -95}, "forced at once");

    // A size change of the root group's rect marks it too.
    group->rectTransform()->set_sizeDelta({200, 400});
    Canvas::ForceUpdateCanvases();
    // The children follow the new width of 200, so the centre moves from 150 to 100.
    ExpectNear(c[0]->anchoredPosition(), {100, -25});
}

TEST_F(LayoutTest, TemplateFieldsLoadAndBadOnesFailWithTheirName) {
    auto* group = MakeGroup<VerticalLayoutGroup>();
    group->LoadFields(nlohmann::json::parse(R"({"padding": [1, 2, 3, 4], "childAlignment": 4,
        "spacing": 6, "childControlWidth": false, "childForceExpandHeight": false})"));
    EXPECT_EQ(group->padding(), (RectOffset{1, 2, 3, 4}));
    EXPECT_EQ(group->childAlignment(), TextAnchor::MiddleCenter);
    EXPECT_FLOAT_EQ(group->spacing(), 6);
    EXPECT_FALSE(group->childControlWidth());
    // This key is absent from the JSON, so the default must survive the load.
    EXPECT_TRUE(group->childControlHeight());
    EXPECT_EQ(group->SaveFields()["padding"], nlohmann::json::parse("[1, 2, 3, 4]"));

    auto* grid = MakeRect<GridLayoutGroup>("Grid", canvas_->transform(), {100, 100});
    struct Case {
        const char* fields;
        const char* name;
    };
    // One case for each kind of bad value: an array that is too short, a number below the minimum,
    // an enum value out of range and a wrong type.
    for (const Case& k : {Case{R"({"padding": [1, 2]})", "padding"},
                          Case{R"({"constraintCount": 0})", "constraintCount"},
                          Case{R"({"startCorner": 4})", "startCorner"},
                          Case{R"({"cellSize": "big"})", "cellSize"}}) {
        try {
            grid->LoadFields(nlohmann::json::parse(k.fields));
            // Reached only if the load accepted the bad value; otherwise the exception has already
            // left the block.
            ADD_FAILURE() << k.fields;
        } catch (const ArgumentError& error) {
            EXPECT_THAT(error.what(), ::testing::HasSubstr(k.name));
        }
    }
    // The setter corrects a count that is too low, whereas loading the same field from a template
    // rejects it.
    grid->set_constraintCount(-3);
    EXPECT_EQ(grid->constraintCount(), 1) << "below 1 counts as 1";
}

// Records the calls it hears.
class RecordingElement : public Component, public ICanvasElement {
public:
    // The phase is recorded as its number, so the expected lists below read as "name:phase".
    void Rebuild(CanvasUpdate executing) override {
        calls.push_back(name() + ":" + std::to_string(static_cast<int>(executing)));
    }
    void LayoutComplete() override { calls.push_back(name() + ":layout complete"); }
    void GraphicUpdateComplete() override { calls.push_back(name() + ":graphic complete"); }
    Transform* canvasElementTransform() const override { return transform(); }
    Object* canvasElementOwner() const override {
        return const_cast<RecordingElement*>(this);
    }
    // One list for all elements, so that it shows how their calls interleave; it also remains
    // readable after an element has been destroyed.
    static std::vector<std::string> calls;
};
std::vector<std::string> RecordingElement::calls;

TEST_F(LayoutTest, CanvasUpdateRunsThePhasesInOrderOncePerUpdate) {
    RecordingElement::calls.clear();
    auto parent = SceneObject::Create("P");
    auto child = SceneObject::Create("C");
    child->transform()->SetParent(parent->transform());
    auto* p = parent->AddComponent<RecordingElement>();
    p->set_name("p");
    auto* k = child->AddComponent<RecordingElement>();
    k->set_name("k");
    // The child queued first still rebuilds after its parent.
    EXPECT_TRUE(CanvasUpdateRegistry::TryRegisterCanvasElementForLayoutRebuild(k));
    EXPECT_TRUE(CanvasUpdateRegistry::TryRegisterCanvasElementForLayoutRebuild(p));
    // False because the element is already queued; the first request stays in place.
    EXPECT_FALSE(CanvasUpdateRegistry::TryRegisterCanvasElementForLayoutRebuild(p));
    CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(k);
    CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(k);

    Canvas::ForceUpdateCanvases();
    // Phases 0 to 2 belong to layout, and each runs over all queued elements before the next
    // begins. Phases 3 and 4 belong to graphics and list only "k", the one element queued for
    // them, and just once despite two requests.
    EXPECT_THAT(RecordingElement::calls,
                ElementsAre("p:0", "k:0", "p:1", "k:1", "p:2", "k:2", "p:layout complete",
                            "k:layout complete", "k:3", "k:4", "k:graphic complete"));
    RecordingElement::calls.clear();
    // The first update emptied both queues, so a second one without new requests has nothing to
    // call.
    Canvas::ForceUpdateCanvases();
    EXPECT_TRUE(RecordingElement::calls.empty()) << "each queued once per update";

    CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(k);
    CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(p);
    // Destroyed while still queued for layout. The update must pass over it and still serve "p" in
    // the graphic queue.
    Object::DestroyImmediate(k);
    StepFrame();
    EXPECT_THAT(RecordingElement::calls, ElementsAre("p:3", "p:4", "p:graphic complete"))
        << "the destroyed element is skipped";
}

}  // namespace
}  // namespace engine::testing
