// Rect layout: anchors, pivot and size against the parent's rectangle, what a rect keeps when
// its parent changes, screen points through overlay and camera canvases, the aspect-ratio
// fitter, and templates of toolkit components read from JSON.
#include <gmock/gmock.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/assets/ObjectTreeReader.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/ui/AspectRatioFitter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransformUtility.h"
#include "platform/ui/TaggedObjects.h"
#include "platform/ui/Text.h"
#include "tests/ui/UiFixture.h"

namespace engine::testing {
namespace {

// Checks UI rectangle placement against positions and sizes worked out by hand on an 800 x 600
// screen. The layout tests hang rects under a canvas and read them back through the transform,
// through screen-point conversion or after a change to the parent; a parameterised test does the
// same for the aspect-ratio fitter. The template tests build object trees from JSON, one of them
// taken from the documentation page, and need the toolkit's components registered first. Sizes and
// 2D points are compared within 0.001 to allow for rounding.
void ExpectNear(const Vector2& actual, const Vector2& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

class RectLayoutTest : public UiTest {};

TEST_F(RectLayoutTest, OverlayCanvasCoversTheScreenAtItsScale) {
    Canvas* canvas = MakeCanvas("Canvas", 2.0f);
    auto* rect = dynamic_cast<RectTransform*>(canvas->transform());
    ASSERT_NE(rect, nullptr) << "a canvas brings its rect";
    ExpectNear(rect->rect().size(), {400, 300});
    EXPECT_EQ(rect->position(), Vector3(400, 300, 0));
    EXPECT_EQ(rect->localScale(), Vector3(2, 2, 2));
}

// Hand computation: the canvas rect is (-200, -150, 400, 300) at world (400, 300) and scale 2.
// The child's size is (-20 + 400 * 0.5, -40 + 300 * 1) = (180, 260); its anchor reference is
// (-200 + 400 * 0.5 * 0.25, -150 + 300 * 0.75) = (-150, 75), so its pivot sits at local
// (-140, 105), world (120, 510). Screen (200, 400) is world (200, 400) on an overlay, which is
// ((200 - 120) / 2, (400 - 510) / 2) = (40, -55) in the child's space.
TEST_F(RectLayoutTest, ScreenToLocalMatchesHandComputationOnScaledCanvas) {
    Canvas* canvas = MakeCanvas("Canvas", 2.0f);
    RectTransform* child = MakeRect("Child", canvas->transform(), {-20, -40}, {10, 30}, {0, 0},
                                    {0.5f, 1.0f}, {0.25f, 0.75f});
    ExpectNear(child->rect().size(), {180, 260});
    // The rect starts at minus pivot times size: -0.25 * 180 = -45 and -0.75 * 260 = -195.
    ExpectNear(child->rect().position(), {-45, -195});
    ExpectNear(Vector2(child->localPosition()), {-140, 105});
    ExpectNear(Vector2(child->position()), {120, 510});

    Vector2 local;
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(*child, {200, 400},
                                                                         nullptr, local));
    ExpectNear(local, {40, -55});
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(*child, {200, 400}, nullptr));
    // The rect spans world x 120 - 45 * 2 = 30 to 30 + 360 = 390.
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(*child, {31, 400}, nullptr));
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(*child, {29, 400}, nullptr));
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(*child, {391, 400}, nullptr));

    const auto corners = child->GetWorldCorners();
    // Corner 0 is the lower left and 2 the upper right. In y: 510 - 195 * 2 = 120, and 120 + 260 *
    // 2 = 640.
    ExpectNear(Vector2(corners[0]), {30, 120});
    ExpectNear(Vector2(corners[2]), {390, 640});
}

// An orthographic camera of half-height 3 on a 600-pixel-high screen: 0.01 world units per
// pixel; the canvas stands 10 units in front of it.
TEST_F(RectLayoutTest, ScreenToLocalThroughTheCameraOfACameraCanvas) {
    auto eye = SceneObject::Create("UICamera");
    auto* camera = eye->AddComponent<Camera>();
    camera->set_orthographic(true);
    camera->set_orthographicSize(3.0f);
    Canvas* canvas = MakeCanvas("Canvas");
    canvas->set_renderMode(RenderMode::ScreenSpaceCamera);
    canvas->set_planeDistance(10.0f);
    canvas->set_worldCamera(camera);
    auto* rect = dynamic_cast<RectTransform*>(canvas->transform());
    EXPECT_NEAR(rect->position().z, 10.0f, 1e-4f);
    // A view 2 * 3 = 6 units high over 600 pixels gives 0.01, so the canvas still measures 800 x
    // 600 in its own units.
    EXPECT_NEAR(rect->localScale().x, 0.01f, 1e-6f);
    ExpectNear(rect->rect().size(), {800, 600});

    RectTransform* child = MakeRect("Child", canvas->transform(), {100, 100}, {50, 0});
    Vector2 local;
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(*child, {500, 400}, camera,
                                                                         local));
    // The point is (100, 100) from the screen centre and the child's pivot is at (50, 0), leaving
    // (50, 100). The child reaches 50 from its pivot, so that point lies above it; (460, 320)
    // becomes (10, 20) and lies inside.
    ExpectNear(local, {50, 100});
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(*child, {500, 400}, camera));
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(*child, {460, 320}, camera));
}

TEST_F(RectLayoutTest, StretchedChildFollowsItsParentAndKeepsItsOffsets) {
    Canvas* canvas = MakeCanvas();
    RectTransform* panel = MakeRect("Panel", canvas->transform(), {400, 200});
    // Anchored along the panel's whole top edge with the pivot at its own top middle: the width is
    // the panel's minus 20, the height a fixed 30, and the top sits 5 below the edge, at 100 - 5 =
    // 95.
    RectTransform* bar = MakeRect("Bar", panel, {-20, 30}, {0, -5}, {0, 1}, {1, 1}, {0.5f, 1});
    ExpectNear(bar->rect().size(), {380, 30});
    ExpectNear(Vector2(bar->localPosition()), {0, 95});
    panel->set_sizeDelta({600, 300});
    ExpectNear(bar->rect().size(), {580, 30});
    ExpectNear(Vector2(bar->localPosition()), {0, 145});
    ExpectNear(bar->anchoredPosition(), {0, -5});
    // Offsets run from the anchors to the rect's corners: 10 in from both sides, the top 5 below
    // the edge and the bottom 5 + 30 = 35 below it. They do not depend on the panel's size.
    ExpectNear(bar->offsetMin(), {10, -35});
    ExpectNear(bar->offsetMax(), {-10, -5});
}

TEST_F(RectLayoutTest, ReparentingKeepsTheAnchoredPositionOrTheWorldPlacement) {
    Canvas* canvas = MakeCanvas();
    RectTransform* left = MakeRect("Left", canvas->transform(), {200, 200}, {-200, 0});
    RectTransform* corner = MakeRect("Corner", canvas->transform(), {100, 100}, {300, 200});
    RectTransform* item = MakeRect("Item", left, {20, 20}, {15, 25}, {0, 0}, {0, 0}, {0.5f, 0.5f});
    ExpectNear(Vector2(item->position()), {400 - 200 - 100 + 15, 300 - 100 + 25});

    item->SetParent(corner, false);  // local values kept: the anchored position stays
    ExpectNear(item->anchoredPosition(), {15, 25});
    ExpectNear(Vector2(item->position()), {400 + 300 - 50 + 15, 300 + 200 - 50 + 25});

    const Vector3 world = item->position();
    item->SetParent(left, true);  // world kept: the anchored position follows
    ExpectNear(Vector2(item->position()), Vector2(world));
    // The corner panel's lower left is at world (650, 450), which is (550, 250) from the left
    // panel's at (100, 200), so the same world point is now (565, 275) from the anchor.
    ExpectNear(item->anchoredPosition(), {15 + 550, 25 + 250});  // corner to corner

    // Local (0, 0) is the centre of the 200 x 200 parent, 100 from its lower left anchor in both
    // directions.
    item->set_localPosition({0, 0, 0});  // a local write is a new anchored position
    ExpectNear(item->anchoredPosition(), {100, 100});
}

struct FitCase {
    AspectRatioFitter::AspectMode mode;
    float ratio;
    Vector2 size;
};

class FitterTest : public UiTest, public ::testing::WithParamInterface<FitCase> {};

TEST_P(FitterTest, SetsTheRectFromTheRatio) {
    Canvas* canvas = MakeCanvas();
    RectTransform* frame = MakeRect("Frame", canvas->transform(), {400, 200});
    auto* fitter = MakeRect<AspectRatioFitter>("Picture", frame, {50, 100});
    fitter->set_aspectRatio(GetParam().ratio);
    fitter->set_aspectMode(GetParam().mode);
    ExpectNear(fitter->GetComponent<RectTransform>()->rect().size(), GetParam().size);
}

// Fitting takes the largest size inside the 400 x 200 frame: ratio 1 is held by the height (200 x
// 200), ratio 4 by the width (400 / 4 = 100). Enveloping takes the smallest that covers it: 400 x
// 400, and 200 * 4 = 800 wide. The two controlling modes keep one side of the 50 x 100 picture: 50
// / 2 = 25 high, or 100 * 2 = 200 wide.
INSTANTIATE_TEST_SUITE_P(
    Modes, FitterTest,
    ::testing::Values(FitCase{AspectRatioFitter::AspectMode::None, 2.0f, {50, 100}},
                      FitCase{AspectRatioFitter::AspectMode::WidthControlsHeight, 2.0f, {50, 25}},
                      FitCase{AspectRatioFitter::AspectMode::HeightControlsWidth, 2.0f, {200, 100}},
                      FitCase{AspectRatioFitter::AspectMode::FitInParent, 1.0f, {200, 200}},
                      FitCase{AspectRatioFitter::AspectMode::FitInParent, 4.0f, {400, 100}},
                      FitCase{AspectRatioFitter::AspectMode::EnvelopeParent, 1.0f, {400, 400}},
                      FitCase{AspectRatioFitter::AspectMode::EnvelopeParent, 4.0f, {800, 200}}));

TEST_F(RectLayoutTest, FitterFollowsItsParentAtTheCanvasUpdate) {
    Canvas* canvas = MakeCanvas();
    RectTransform* frame = MakeRect("Frame", canvas->transform(), {400, 200});
    auto* fitter = MakeRect<AspectRatioFitter>("Picture", frame, {50, 100});
    fitter->set_aspectMode(AspectRatioFitter::AspectMode::FitInParent);
    // The parent changes after the mode was set, and the fitter has caught up once the update is
    // done: at the default ratio of 1 the width of 100 is now the tighter limit.
    frame->set_sizeDelta({100, 300});
    Canvas::ForceUpdateCanvases();
    ExpectNear(fitter->GetComponent<RectTransform>()->rect().size(), {100, 100});
}

class TemplateTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        UiToolkit::RegisterComponents();
    }
    void TearDown() override {
        UiTest::TearDown();
        // The registry is static and outlives the fixture, so it is emptied here, after the base
        // teardown has run, to keep these registrations out of later tests.
        ComponentRegistry::Clear();
    }
};

// The example of docs/ui.md, read from the page, so the page cannot drift from the toolkit.
std::string DocsExample() {
    std::ifstream page(GAMEHOST_SOURCE_DIR "/docs/ui.md");
    std::stringstream text;
    text << page.rdbuf();
    const std::string all = text.str();
    const std::string open = "```json example=ui-template\n";
    const size_t at = all.find(open);
    if (at == std::string::npos) {
        return "";
    }
    // Searching from behind the opening fence finds the one that closes this block; starting the
    // match at the newline keeps that newline out of the JSON.
    const size_t close = all.find("\n```", at + open.size());
    return all.substr(at + open.size(), close - at - open.size());
}

TEST_F(TemplateTest, DocsTemplateBuildsWithReferencesAndIsFoundByTagNameAndPath) {
    const auto json = nlohmann::json::parse(DocsExample());
    auto tree = BuildObjectTree(json, "test template");
    auto scene = SceneManager::GetActiveScene();
    if (!scene) {
        scene = SceneManager::CreateScene("Main");
    }
    // Adoption comes before the lookups by tag, name and path, which are static calls and are
    // given no tree to search.
    scene->Adopt(tree);

    SceneObject* overlay = TaggedObjects::FindWithTag("OverlayCanvas");
    ASSERT_EQ(overlay, tree.get());
    SceneObject* ok = SceneObject::Find("Overlay/Ok");
    ASSERT_NE(ok, nullptr);
    auto* button = ok->GetComponent<Button>();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->targetGraphic(), ok->GetComponent<Image>());
    EXPECT_EQ(SceneObject::Find("Label")->GetComponent<Text>()->text(), "OK");
    // Bottom-right corner of a 400 x 300 canvas at scale 2.
    auto* rect = ok->GetComponent<RectTransform>();
    ExpectNear(Vector2(rect->position()), {800 - 20, 20});
    EXPECT_EQ(TaggedObjects::FindAllWithTag("Untagged").size(), 2u);
    tree->SetActive(false);
    EXPECT_EQ(TaggedObjects::FindWithTag("OverlayCanvas"), nullptr)
        << "inactive objects are skipped";
}

TEST_F(TemplateTest, BadFieldsFailTheTemplateWithTheFieldNamed) {
    const auto json = nlohmann::json::parse(R"({
      "name": "Bad", "components": [{"type": "RectTransform", "fields": {"pivot": "middle"}}]})");
    try {
        BuildObjectTree(json, "bad template");
        FAIL() << "the template loaded";
    } catch (const std::exception& error) {
        EXPECT_NE(std::string(error.what()).find("pivot"), std::string::npos) << error.what();
    }
    // 4294967296 is 2^32, one more than 32 unsigned bits can hold; cut down to 32 bits it would
    // become 0, so the reader has to check the range.
    const auto range = nlohmann::json::parse(R"({
      "name": "Bad", "components": [{"type": "Text", "fields": {"fontSize": 4294967296}}]})");
    EXPECT_ANY_THROW(BuildObjectTree(range, "bad template"));
}

}  // namespace
}  // namespace engine::testing
