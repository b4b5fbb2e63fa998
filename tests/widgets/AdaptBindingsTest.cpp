// The panel adapter, the painting scaler and the blurs as scripts see them after the registry's
// pass: the enum-valued and numbered blur type, read-only settings, a writable pipeline mask,
// the base class's variables reached from a kind, the kind's enum field, and the static ratio,
// request and frame name that re-fit at the next frame.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/callbacks/DelegateFactory.h"
#include "host/registry/LuaBinder.h"
#include "host/ui/BaseUIBlur.h"
#include "host/ui/BlurOptimized.h"
#include "host/ui/NotchAdapt.h"
#include "host/ui/PaintingScaler.h"
#include "platform/lua/LuaState.h"
#include "platform/render/Camera.h"
#include "platform/ui/AspectRatioFitter.h"
#include "tests/lua/ScriptChunks.h"
#include "tests/ui/UiFixture.h"

namespace {

using engine::RectTransform;
using engine::Vector2;

class AdaptBindingsTest : public engine::testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Both values are static and outlive a test, so they are set here and again in TearDown; a
        // ratio of 2.1 left by one test would shift the widths expected by the next.
        NotchAdapt::CheckNotchRatio = 2.0f;
        NotchAdapt::UpdateAllowed = 0;
        DelegateFactory::Init();
        // A new state for each test, so globals such as `b` or `p` do not carry over; they do last
        // from one chunk to the next within a test.
        state_ = std::make_unique<engine::LuaState>();
        LuaBinder::Bind(state_.get());
    }
    void TearDown() override {
        // The state goes before the base teardown, so what scripts still refer to is released
        // while the UI fixture is standing.
        state_.reset();
        NotchAdapt::CheckNotchRatio = 2.0f;
        NotchAdapt::UpdateAllowed = 0;
        UiTest::TearDown();
    }
    engine::lua_test::ScriptChunks Chunks() { return {*state_, "=adapt"}; }
    void Run(const std::string& chunk) { Chunks().Run(chunk); }
    std::string Eval(const std::string& expression) { return Chunks().Eval(expression); }
    std::string ErrorOf(const std::string& chunk) { return Chunks().ErrorOf(chunk); }

    std::unique_ptr<engine::LuaState> state_;
};

TEST_F(AdaptBindingsTest, BlurSettingsFromScripts) {
    auto object = engine::SceneObject::Create("Main");
    object->AddComponent<engine::Camera>();
    auto* blur = object->AddComponent<BlurOptimized>();
    auto partialObject = engine::SceneObject::Create("Partial");
    auto* partial = partialObject->AddComponent<UIPartialBlur>();
    partial->blurIteration = 3;
    // One object under two names: `b` is handed over as the base class and `o` as the kind, so
    // both views can be checked against each other.
    Chunks().SetGlobal("b", static_cast<BaseUIBlur*>(blur));
    Chunks().SetGlobal("o", blur);
    Chunks().SetGlobal("p", partial);

    // Two variables differ only in the case of the first letter: BaseBlurType is the number,
    // baseBlurType the enum value.
    EXPECT_EQ(Eval("type(b.BaseBlurType)"), "number");
    EXPECT_NE(Eval("type(b.baseBlurType)"), "number");
    EXPECT_EQ(Eval("b.baseBlurType == o.blurType"), "true");
    EXPECT_NE(ErrorOf("b.isGlobal = true").find("isGlobal is read-only"), std::string::npos)
        << ErrorOf("b.isGlobal = true");
    Run("b.CullingMask = 5");
    EXPECT_EQ(blur->m_CullingMask, 5);
    EXPECT_EQ(Eval("b.CullingMask"), "5");
    EXPECT_EQ(Eval("b.Initialized and b.IsGlobal and b.isValid"), "true");
    EXPECT_EQ(Eval("p.BlurIteration"), "3");  // the base's variables through the kind
    EXPECT_EQ(Eval("p.isGlobal"), "false");
    Run("p.isValid = true");
    EXPECT_TRUE(partial->isValid());

    // The value is saved in the script, then the field is changed from C++, so only the script's
    // write can bring SgxGauss back.
    blur->blurType = BaseUIBlur::BlurType::SgxGauss;
    Run("saved = b.baseBlurType");
    blur->blurType = BaseUIBlur::BlurType::StandardGauss;
    Run("o.blurType = saved");
    EXPECT_EQ(blur->blurType, BaseUIBlur::BlurType::SgxGauss);
    // A plain number is no substitute for the enum value: the assignment raises an error and the
    // field keeps what it had.
    EXPECT_FALSE(ErrorOf("o.blurType = 1").empty());
    EXPECT_EQ(blur->blurType, BaseUIBlur::BlurType::SgxGauss);
}

TEST_F(AdaptBindingsTest, PanelRatioAndRequestRefitInTheNextFrame) {
    // The parent's ratio is 2300 / 1000 = 2.3, above the limit of 2, so the panel is held to 1000
    // * 2 = 2000 wide.
    RectTransform* parent = MakeRect("Parent", nullptr, {2300, 1000});
    auto* panel = MakeRect("Panel", parent, {10, 10});
    auto* adapt = panel->sceneObject()->AddComponent<NotchAdapt>();
    Chunks().SetGlobal("n", adapt);
    StepFrame();
    StepFrame();
    EXPECT_NEAR(panel->rect().width, 2000.0f, 0.01f);

    Run("NotchAdapt.CheckNotchRatio = 2.1");
    // Setting the static ratio does nothing by itself; the next frame picks it up and gives 1000 *
    // 2.1 = 2100.
    EXPECT_NEAR(panel->rect().width, 2000.0f, 0.01f);
    StepFrame();
    EXPECT_NEAR(panel->rect().width, 2100.0f, 0.01f);

    // With the fitter off and the size spoiled while the ratio stays the same, only the explicit
    // request can bring the width back to 2100.
    panel->sceneObject()->GetComponent<engine::AspectRatioFitter>()->set_enabled(false);
    panel->set_sizeDelta({10, 10});
    Run("NotchAdapt.AdjustUI()");
    EXPECT_EQ(NotchAdapt::UpdateAllowed, 1);
    StepFrame();
    EXPECT_NEAR(panel->rect().width, 2100.0f, 0.01f);
    // The request is used up by the frame that serves it, so the counter is back at 0.
    EXPECT_EQ(NotchAdapt::UpdateAllowed, 0);

    auto* bg = MakeRect("Bg", parent, {1, 1});
    Chunks().SetGlobal("bg", bg);
    // A script table replaces the whole list, and reading it back gives an array-like value with
    // Length.
    Run("n.equalRatioImgs = { bg }");
    ASSERT_EQ(adapt->equalRatioImgs.size(), 1u);
    EXPECT_EQ(adapt->equalRatioImgs[0].get(), bg);
    EXPECT_EQ(Eval("n.equalRatioImgs.Length"), "1");
}

TEST_F(AdaptBindingsTest, FrameNameFromAScriptReframes) {
    engine::Canvas* canvas = MakeCanvas();
    auto* area = MakeRect("Area", canvas->transform(), {500, 300});
    area->sceneObject()->AddComponent<engine::AspectRatioFitter>()->set_aspectMode(
        engine::AspectRatioFitter::AspectMode::WidthControlsHeight);
    auto* scaler = area->sceneObject()->AddComponent<PaintingScaler>();
    auto* painting = MakeRect("Painting", area, {1000, 2000});
    auto* contain = MakeRect("frameContain", painting, {0, 0});
    MakeRect("face", contain, {200, 100}, {300, 1500}, {0, 0}, {0, 0});
    Chunks().SetGlobal("p", scaler);
    StepFrame();
    // Without a frame name the painting is fitted by its own width: 500 / 1000 = 0.5.
    EXPECT_NEAR(painting->localScale().x, 0.5f, 1e-4f);
    Run("p.FrameName = 'face'");
    EXPECT_EQ(Eval("p.FrameName"), "face");
    StepFrame();
    // The scale now comes from the 200-wide face: 500 / 200 = 2.5. The pivot moves to its height
    // within the painting, 1500 / 2000 = 0.75.
    EXPECT_NEAR(painting->localScale().x, 2.5f, 1e-4f);
    EXPECT_NEAR(painting->pivot().y, 0.75f, 1e-4f);
    // With the frame name unchanged, a snapshot followed by an update must leave the scale where
    // it was.
    Run("p.Tween = 0; p:Snapshoot(); p:UpdatePaintings()");
    EXPECT_NEAR(painting->localScale().x, 2.5f, 1e-4f);
}

}  // namespace
