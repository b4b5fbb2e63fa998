// The painting scaler on the virtual clock: framing a painting's whole or a named frame through
// both fitter modes and blends, the snapshot, the paintings it leaves alone, the missing fitter
// and the re-frame that a script's change queues for the canvas update.
#include <gtest/gtest.h>

#include <string>

#include "host/ui/PaintingScaler.h"
#include "platform/core/Errors.h"
#include "platform/ui/AspectRatioFitter.h"
#include "tests/ui/UiFixture.h"

namespace {

using engine::AspectRatioFitter;
using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;
using Mode = AspectRatioFitter::AspectMode;

class PaintingScalerTest : public engine::testing::UiTest {
protected:
    // A display area under a canvas with its fitter and one 1000 x 2000 painting that carries the
    // frame "face" (200 x 100 at (300, 1500) from its lower-left corner).
    void Build(Mode mode, Vector2 areaSize) {
        engine::Canvas* canvas = MakeCanvas();
        area = MakeRect("Area", canvas->transform(), areaSize);
        auto* fitter = area->sceneObject()->AddComponent<AspectRatioFitter>();
        fitter->set_aspectMode(mode);
        scaler = area->sceneObject()->AddComponent<PaintingScaler>();
        painting = MakeRect("Painting", area, {1000, 2000}, {40, 40});
        auto* contain = MakeRect("frameContain", painting, {0, 0});
        MakeRect("face", contain, {200, 100}, {300, 1500}, {0, 0}, {0, 0});
    }

    void ExpectFramed(float areaRatio, float scale, Vector2 pivot, const std::string& what) {
        const auto* fitter = area->sceneObject()->GetComponent<AspectRatioFitter>();
        EXPECT_NEAR(fitter->aspectRatio(), areaRatio, 1e-4f) << what;
        EXPECT_NEAR(area->rect().width / area->rect().height, areaRatio, 1e-3f) << what;
        EXPECT_NEAR(painting->localScale().x, scale, 1e-4f) << what;
        EXPECT_NEAR(painting->localScale().y, scale, 1e-4f) << what;
        EXPECT_EQ(painting->localScale().z, 1.0f) << what;
        EXPECT_NEAR(painting->pivot().x, pivot.x, 1e-4f) << what;
        EXPECT_NEAR(painting->pivot().y, pivot.y, 1e-4f) << what;
        EXPECT_EQ(painting->anchoredPosition(), Vector2::zero) << what;
    }

    RectTransform* area = nullptr;
    PaintingScaler* scaler = nullptr;
    RectTransform* painting = nullptr;
};

TEST_F(PaintingScalerTest, FramesTheWholePaintingOrANamedFrame) {
    Build(Mode::WidthControlsHeight, {500, 300});
    scaler->UpdatePaintings();
    ExpectFramed(0.5f, 0.5f, {0.5f, 0.5f}, "whole painting");
    EXPECT_FLOAT_EQ(area->rect().height, 1000.0f);

    scaler->set_FrameName("face");
    scaler->set_Tween(1.0f);
    scaler->UpdatePaintings();
    ExpectFramed(2.0f, 2.5f, {0.3f, 0.75f}, "face");
    EXPECT_FLOAT_EQ(area->rect().height, 250.0f);

    struct Case {
        float tween;
        float ratio, scale;
        Vector2 pivot;
    };
    const Case clamped[] = {{1.7f, 2.0f, 2.5f, {0.3f, 0.75f}}, {-0.2f, 0.5f, 0.5f, {0.5f, 0.5f}}};
    for (const Case& c : clamped) {
        scaler->set_Tween(c.tween);
        scaler->UpdatePaintings();
        ExpectFramed(c.ratio, c.scale, c.pivot, "tween " + std::to_string(c.tween));
    }

    // A frame name the painting lacks frames the whole painting.
    scaler->set_FrameName("hand");
    scaler->set_Tween(1.0f);
    scaler->UpdatePaintings();
    ExpectFramed(0.5f, 0.5f, {0.5f, 0.5f}, "missing frame");
}

TEST_F(PaintingScalerTest, BlendsOnAHeightDrivenArea) {
    Build(Mode::HeightControlsWidth, {300, 400});
    scaler->set_FrameName("face");
    scaler->set_Tween(0.5f);
    scaler->UpdatePaintings();
    ExpectFramed(1.25f, 2.1f, {0.4f, 0.625f}, "halfway");
    EXPECT_FLOAT_EQ(area->rect().width, 500.0f);
}

TEST_F(PaintingScalerTest, SnapshotKeepsThePresentView) {
    Build(Mode::WidthControlsHeight, {500, 300});
    auto* hidden = MakeRect("Hidden", area, {400, 400});
    hidden->set_localScale({2, 4, 1});
    hidden->sceneObject()->SetActive(false);
    scaler->set_FrameName("face");
    scaler->UpdatePaintings();
    ExpectFramed(2.0f, 2.5f, {0.3f, 0.75f}, "face");
    EXPECT_EQ(hidden->localScale(), Vector3(2, 4, 1));  // an inactive painting is untouched

    scaler->Snapshoot();
    scaler->set_FrameName("");
    scaler->set_Tween(0.0f);
    scaler->UpdatePaintings();
    ExpectFramed(2.0f, 2.5f, {0.3f, 0.75f}, "snapshot at tween 0");

    // The inactive painting was recorded too: activated, it shows its snapshotted region
    // (the 500 x 250 area at scale 2 x 4 is 250 x 62.5 of it, centred on its pivot).
    hidden->sceneObject()->SetActive(true);
    scaler->UpdatePaintings();
    EXPECT_NEAR(hidden->localScale().x, 2.0f, 1e-4f);
    EXPECT_NEAR(hidden->pivot().x, 0.5f, 1e-4f);

    hidden->sceneObject()->SetActive(false);
    scaler->CleanSnapShoot();
    scaler->UpdatePaintings();
    ExpectFramed(0.5f, 0.5f, {0.5f, 0.5f}, "snapshot cleaned");
}

TEST_F(PaintingScalerTest, EmptyAreasFramesAndScalesAreSkipped) {
    Build(Mode::None, {0, 300});
    painting->set_localScale({3, 3, 1});
    scaler->Snapshoot();  // a zero-width area records nothing
    area->set_sizeDelta({500, 300});
    scaler->set_Tween(0.0f);
    scaler->UpdatePaintings();
    EXPECT_NEAR(painting->localScale().x, 0.5f, 1e-4f);  // framed whole: no snapshot entry
    painting->set_localScale({3, 3, 1});
    auto* flat = MakeRect("Flat", area, {0, 500}, {7, 7});
    flat->set_localScale({0, 1, 1});
    scaler->Snapshoot();  // the flat painting gets no entry
    scaler->set_Tween(0.0f);
    scaler->UpdatePaintings();
    // The empty painting keeps its place; the whole painting is still framed by the area.
    EXPECT_EQ(flat->anchoredPosition(), Vector2(7, 7));
    EXPECT_EQ(flat->localScale(), Vector3(0, 1, 1));
    EXPECT_NEAR(painting->localScale().x, 3.0f, 1e-4f);  // the snapshot of the 500-wide area
}

TEST_F(PaintingScalerTest, MissingFitterFailsBeforeAnyChange) {
    engine::Canvas* canvas = MakeCanvas();
    area = MakeRect("Area", canvas->transform(), {500, 300});
    scaler = area->sceneObject()->AddComponent<PaintingScaler>();
    painting = MakeRect("Painting", area, {1000, 2000}, {40, 40});
    EXPECT_THROW(scaler->UpdatePaintings(), engine::NullReferenceError);
    EXPECT_EQ(painting->anchoredPosition(), Vector2(40, 40));
    // From the layout pass the error is logged.
    errors.clear();
    scaler->set_FrameName("face");
    StepFrame();
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(PaintingScalerTest, AScriptChangeReframesAtTheNextCanvasUpdateOnce) {
    Build(Mode::WidthControlsHeight, {500, 300});
    StepFrame();  // the enable's rebuild frames the whole painting
    ExpectFramed(0.5f, 0.5f, {0.5f, 0.5f}, "on enable");
    scaler->set_FrameName("face");
    ExpectFramed(0.5f, 0.5f, {0.5f, 0.5f}, "before the canvas update");
    StepFrame();
    ExpectFramed(2.0f, 2.5f, {0.3f, 0.75f}, "re-framed");
    painting->set_localScale({9, 9, 1});
    StepFrame();
    EXPECT_EQ(painting->localScale(), Vector3(9, 9, 1));  // the pass did not queue itself again
    EXPECT_TRUE(errors.empty());
}

}  // namespace
