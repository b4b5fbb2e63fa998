// The carousels and the platform's curves as scripts see them after the registry's pass: real
// script functions as the elliptic carousel's callbacks, its operations and handlers reaching
// the host, script errors for bad indices, the curve carousel's instance on its class table,
// curves made by scripts reaching the host's fields, and the items' placement call.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include "host/callbacks/DelegateFactory.h"
#include "host/registry/LuaBinder.h"
#include "host/ui/CircleList.h"
#include "host/ui/EnhancelScrollView.h"
#include "host/ui/EventTriggerListener.h"
#include "platform/core/AnimationCurve.h"
#include "platform/lua/LuaState.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "tests/lua/ScriptChunks.h"
#include "tests/support/DocExamples.h"
#include "tests/ui/UiFixture.h"

namespace {

// A full turn, used to write out the wrapped angles: 7 becomes 7 - 2π, about 0.717, and -1 becomes
// 2π - 1, about 5.283.
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

class CarouselBindingsTest : public engine::testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Comes before any script runs, because the chunks below turn script functions into host
        // delegates.
        DelegateFactory::Init();
        state_ = std::make_unique<engine::LuaState>();
        LuaBinder::Bind(state_.get());
        canvas = MakeCanvas();
        auto* ring = MakeRect("ring", canvas->transform(), {800, 600});
        // The relay is on the object before the carousel, which hooks its drag handlers into it.
        ring->sceneObject()->AddComponent<EventTriggerListener>();
        list = ring->sceneObject()->AddComponent<CircleList>();
        tpl = MakeRect("tpl", canvas->transform(), {50, 50});
        tpl->sceneObject()->AddComponent<engine::Image>();
        tpl->sceneObject()->AddComponent<engine::Button>();
        tpl->sceneObject()->AddComponent<engine::CanvasGroup>();
        Chunks().SetGlobal("list", list);
        Chunks().SetGlobal("tpl", tpl);
    }
    void TearDown() override {
        // The script state goes first, while the scene objects that its globals refer to still
        // exist.
        state_.reset();
        UiTest::TearDown();
    }

    void Run(const std::string& chunk) { Chunks().Run(chunk); }
    std::string Eval(const std::string& expression) { return Chunks().Eval(expression); }
    std::string ErrorOf(const std::string& chunk) { return Chunks().ErrorOf(chunk); }
    // Builds a light helper around the current state at each call, so it may be used only while
    // state_ is set. Lua shows a chunk name that starts with "=" as it stands in error messages,
    // here "carousels".
    engine::lua_test::ScriptChunks Chunks() { return {*state_, "=carousels"}; }

    std::unique_ptr<engine::LuaState> state_;
    engine::Canvas* canvas = nullptr;
    CircleList* list = nullptr;
    engine::RectTransform* tpl = nullptr;
};

TEST_F(CarouselBindingsTest, ScriptFunctionsBecomeTheCarouselsCallbackTypes) {
    // Three ways to hand over a function: wrapped in its callback type, assigned plainly, and
    // wrapped together with a table that arrives as self. Indices passed to callbacks count from
    // 0, so faced[1] == 1 means that the first report was about the second item.
    Run(R"(
        faced = {}
        list.onRotateToFace = CircleList.FinishRotateToFace(function(i, rt) faced[#faced + 1] = i end)
        list.onFinishInited = function() inited = true end
        list.onItemInited = CircleList.FinishInstantiateTpl(function(self, i, rt)
            self.made = (self.made or 0) + 1
        end, {})
        list.ItemCount = 3
        list.ItemRectTpl = tpl
        list:Init()
        assert(inited)
        list:SetItemToTargetDirectly(list.ItemTransformList[1])
        assert(faced[1] == 1, tostring(faced[1]))
    )");
    EXPECT_FALSE(list->onRotateToFace.empty());
    EXPECT_EQ(list->ItemTransformList()->size(), 3u);
    // The list is the host's own: a script's removal shortens the carousel's list.
    Run(R"(
        local items = list.ItemTransformList
        assert(items.Count == 3 and items[2] ~= nil)
        local first = items[0]
        assert(items:Remove(first) and items.Count == 2)
        local more = System.Collections.Generic.List_engine_RectTransform.New()
        more:Add(first)
        list:BatchAddItem(more)
        assert(list.ItemTransformList[2] == first)
    )");
    // Three items, less the removed one, plus the same one added back at the end: the count is 3
    // again, but the order has changed.
    EXPECT_EQ(list->ItemTransformList()->size(), 3u);
    // A plain function assigned to the field is converted to the field's type.
    Run("list.onRotateToFace = function(i, rt) plain = i end");
    // Called from the host to show that the converted function runs. The item may be null because
    // the script function doesn't use it.
    list->onRotateToFace(2, nullptr);
    EXPECT_EQ(Eval("plain"), "2");
}

TEST_F(CarouselBindingsTest, OperationsAndHandlersReachTheHost) {
    EXPECT_NEAR(std::stof(Eval("list:AddToRotateAngle(7)")), 7.0f - kTwoPi, 1e-5f);
    // Sets the frame time that the following steps use: half a second at 0.05 per second lowers
    // the angle by 0.025.
    StepFrame(0.5f);
    // Read after the frame, so the differences below come from the script calls alone.
    const float before = list->rotateAngle();
    Run("list:StepAutoRotation()");
    EXPECT_NEAR(list->rotateAngle(), before - 0.025f, 1e-5f);
    Run("list:Update()");  // auto rotation off: the handler leaves θ
    EXPECT_NEAR(list->rotateAngle(), before - 0.025f, 1e-5f);
    // Now Update takes a second step of 0.025, which makes 0.05 in all. The enable and disable
    // handlers can be called from a script and leave the angle as it is.
    Run("list.IsAutoMove = true; list:Update(); list:OnEnable(); list:OnDisable()");
    EXPECT_NEAR(list->rotateAngle(), before - 0.05f, 1e-5f);
    Run("list:SetRotateAngle(-1)");
    EXPECT_NEAR(list->rotateAngle(), kTwoPi - 1.0f, 1e-5f);
    EXPECT_EQ(Eval("list.RadiusX"), "500");
    // A bad index is a script error; nothing changes.
    EXPECT_NE(ErrorOf("list:InsertItem(5, tpl)").find("Index was outside the bounds"),
              std::string::npos);
    EXPECT_TRUE(list->ItemTransformList()->empty());
    EXPECT_NE(ErrorOf("list:AddItem(nil)").find("Object reference not set"), std::string::npos);
    // A plain script table is accepted where the host expects a list of items.
    Run("list:BatchAddItem({ tpl })");
    EXPECT_EQ(list->ItemTransformList()->size(), 1u);
}

TEST_F(CarouselBindingsTest, TheCurveCarouselsInstanceCurvesAndItemsFromScripts) {
    auto* rect = MakeRect("view", canvas->transform(), {800, 200});
    auto* item = MakeRect<EnhanceItem>("item", rect, {100, 100});
    auto* view = rect->sceneObject()->AddComponent<EnhancelScrollView>();
    Chunks().SetGlobal("item", item);
    // All of this runs before the view's first frame: the instance is already available on the
    // class table, and the curves can be replaced before the view starts.
    Run(R"(
        local view = EnhancelScrollView.GetInstance()
        assert(view ~= nil)
        view.scaleCurve = engine.AnimationCurve.New({ engine.Keyframe.New(0, 2, 2, 2),
                                                      engine.Keyframe.New(1, 4, 2, 2) })
        local position = engine.AnimationCurve.New()
        assert(position:AddKey(0, -1) == 0 and position:AddKey(engine.Keyframe.New(1, 1)) == 1)
        position:RemoveKey(1)
        assert(position.length == 1)
        view.positionCurve = position
        view.dFactor = 0.25
        view.onCenterClick = EnhancelScrollView.CenterClick(function(go) centre = go end)
        assert(view.scaleCurve:Evaluate(0.5) == 3)
        item:UpdateScrollViewItems(10, 46, 0.5)
        item.inRightArea = true
    )");
    EXPECT_EQ(EnhancelScrollView::GetInstance(), view);
    ASSERT_NE(view->scaleCurve, nullptr);
    // The keys (0, 2) and (1, 4) both have tangent 2, which equals the slope between them, so the
    // curve is a straight line: 2 + 2 × 0.25 = 2.5, and 3 at the middle, as the script asserts.
    EXPECT_FLOAT_EQ(view->scaleCurve->Evaluate(0.25f), 2.5f);
    EXPECT_EQ(view->positionCurve->length(), 1);
    EXPECT_FLOAT_EQ(view->dFactor, 0.25f);
    EXPECT_FALSE(view->onCenterClick.empty());
    EXPECT_EQ(item->transform()->localPosition(), engine::Vector3(10, 46, 0));
    // The third argument scales x and y, while z stays 1.
    EXPECT_EQ(item->transform()->localScale(), engine::Vector3(0.5f, 0.5f, 1));
    EXPECT_TRUE(item->inRightArea);
    EXPECT_NE(ErrorOf("engine.AnimationCurve.New():RemoveKey(0)").find("outside the bounds"),
              std::string::npos);
    StepFrame(0.05f);  // the view starts and collects its item
    Run(R"(
        local items = EnhancelScrollView.GetInstance().scrollViewItems
        assert(items.Count == 1 and items[0] == item)
        items:Clear()
    )");
    // The script cleared the host's own list, not a copy of it.
    EXPECT_TRUE(view->scrollViewItems->empty());
}

TEST_F(CarouselBindingsTest, TheUiPagesCarouselExamplesRun) {
    auto* rect = MakeRect("view", canvas->transform(), {800, 200});
    auto* item = MakeRect<EnhanceItem>("item", rect, {100, 100});
    auto* view = rect->sceneObject()->AddComponent<EnhancelScrollView>();
    // The page's examples run against the globals of this fixture: list and tpl from SetUp, and
    // item from here. Renaming one of them in a test or on the page breaks the run.
    Chunks().SetGlobal("item", item);
    const auto blocks =
        test_support::FencedBlocks(GAMEHOST_SOURCE_DIR "/docs/ui.md", "lua", "Carousels");
    // Fixes the number of examples, so that a renamed section or a lost block fails here instead
    // of letting the loop pass over nothing.
    ASSERT_EQ(blocks.size(), 2u);
    for (const std::string& block : blocks) {
        Run(block);
    }
    // These values result from the examples on the page, whose blocks run in order in one script
    // state. A change to the examples needs a matching change here.
    EXPECT_EQ(list->ItemTransformList()->size(), 5u);
    EXPECT_FLOAT_EQ(view->scaleCurve->Evaluate(0.5f), 1.0f);
    EXPECT_EQ(item->targetScale, engine::Vector3(0.5f, 0.5f, 1));
}

}  // namespace
