// The small interface components as scripts see them after the registry's pass: the gauge's
// variables and a frame, the marker's rate and variables, the click effect's three forms of
// RegisterEffect and its argument error, the collision listener's appending setter with real
// script functions and a Box2D collision, the holder's miss, the item list's array, and the
// examples of docs/ui.md's section.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/callbacks/DelegateFactory.h"
#include "host/registry/LuaBinder.h"
#include "host/ui/gadgets/ChargeArea.h"
#include "host/ui/gadgets/ClickEffectBehaviour.h"
#include "host/ui/gadgets/ItemList.h"
#include "host/ui/gadgets/LockTag.h"
#include "host/ui/gadgets/Physics2dCollisionListener.h"
#include "host/ui/gadgets/PicHolder.h"
#include "platform/assets/Sprite.h"
#include "platform/lua/LuaLog.h"
#include "platform/lua/LuaState.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Camera.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Image.h"
#include "tests/lua/ScriptChunks.h"
#include "tests/support/DocExamples.h"
#include "tests/ui/UiFixture.h"

namespace {

using engine::SceneObject;
using engine::Transform;

// Lua chunks write to live components and C++ reads the result, or the other way round, so a test
// shows that both sides see the same object. SetUp wires the components to the parts they need and
// publishes them as Lua globals, and the chunks then use those names. Run, Eval and ErrorOf build
// a short-lived ScriptChunks over the one Lua state, so globals set in one chunk are still there
// in the next. Some tests rely on that to count calls across frames.
class GadgetBindingsTest : public engine::testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The physics world is static state shared by the tests in the process, so it is reset
        // here and again in TearDown. Otherwise bodies left by one test could meet the falling box
        // of another.
        engine::Physics2D::Reset();
        DelegateFactory::Init();
        state_ = std::make_unique<engine::LuaState>();
        LuaBinder::Bind(state_.get());

        auto gaugeObject = SceneObject::Create("Gauge");
        // The raw component pointer outlives the local shared_ptr of its object, so it relies on
        // the scene keeping the object alive until teardown. The other components made here depend
        // on the same thing.
        gauge = gaugeObject->AddComponent<ChargeArea>();
        gauge->UpperArea = engine::HandleOf(Part("Upper", gaugeObject->transform(), true));
        gauge->LowerArea = engine::HandleOf(Part("Lower", gaugeObject->transform(), true));
        gauge->UpperEdge = engine::HandleOf(Part("UpperEdge", gaugeObject->transform()));
        gauge->LowerEdge = engine::HandleOf(Part("LowerEdge", gaugeObject->transform()));
        gauge->minAngle = 30.0f;
        gauge->maxAngle = 120.0f;

        auto lockObject = SceneObject::Create("Lock");
        // The marker collects its layers into a list when it wakes. Keeping the object inactive
        // until the slots are filled means that list is built from real parts and not from empty
        // handles.
        lockObject->SetActive(false);
        lock = lockObject->AddComponent<LockTag>();
        for (auto* slot :
             {&lock->square, &lock->blur_1, &lock->blur_2, &lock->blur_3, &lock->blur_4}) {
            *slot = engine::HandleOf(Part("Layer", lockObject->transform()));
        }
        for (auto* slot :
             {&lock->upperQuarter, &lock->lowerQuarter, &lock->leftQuarter, &lock->rightQuarter}) {
            *slot = engine::HandleOf(Part("Piece", lockObject->transform(), true));
        }
        lockObject->SetActive(true);

        canvas_ = MakeCanvas();
        rect_ = MakeRect("Parent", canvas_->transform(), {800, 600});
        effectObject_ = SceneObject::Create("Fx");
        effectObject_->transform()->SetParent(rect_, false);
        fx = SceneObject::Create("Clicks")->AddComponent<ClickEffectBehaviour>();

        auto ground = SceneObject::Create("Ground");
        // The ground is one unit high and centred on the origin, so its top lies at y = 0.5. The
        // box starts at y = 2 and has to fall before anything collides.
        ground->AddComponent<engine::BoxCollider2D>()->set_size({10.0f, 1.0f});
        auto box = SceneObject::Create("Box");
        box->transform()->set_position({0.0f, 2.0f, 0.0f});
        box->AddComponent<engine::BoxCollider2D>();
        box->AddComponent<engine::Rigidbody2D>();
        listener = box->AddComponent<Physics2dCollisionListener>();

        holder = SceneObject::Create("Pics")->AddComponent<PicHolder>();
        auto sprite = engine::Sprite::Of(std::make_shared<engine::Texture2D>(2, 2));
        sprite->set_name("star");
        // The holder gets exactly one sprite, so index 0 is the only valid index and Count reads 1
        // from a script.
        holder->pics()->push_back(engine::Handle<engine::Sprite>(sprite));

        items = SceneObject::Create("Items")->AddComponent<ItemList>();
        // The second slot is left empty on purpose, so a script can be shown an array of length 2
        // whose last element reads as nil.
        items->prefabItem = {engine::HandleOf(gauge->sceneObject()), {}};

        Chunks().SetGlobal("gauge", gauge);
        Chunks().SetGlobal("lock", lock);
        Chunks().SetGlobal("fx", fx);
        Chunks().SetGlobal("listener", listener);
        Chunks().SetGlobal("holder", holder);
        Chunks().SetGlobal("items", items);
        Chunks().SetGlobal("effectObject", effectObject_.get());
        Chunks().SetGlobal("rect", rect_);
        // The cast picks the Camera overload of SetGlobal for a null pointer. Chunks can then pass
        // the name camera where a method takes a camera and none is present.
        Chunks().SetGlobal("camera", static_cast<engine::Camera*>(nullptr));
    }
    void TearDown() override {
        // An explicit reset is needed because state_ would otherwise live until the fixture's
        // destructor, which runs after UiTest::TearDown. This way the Lua state ends before the
        // physics reset and the base teardown.
        state_.reset();
        engine::Physics2D::Reset();
        UiTest::TearDown();
    }

    Transform* Part(const std::string& name, Transform* parent, bool withImage = false) {
        auto object = SceneObject::Create(name);
        if (withImage) {
            object->AddComponent<engine::RectTransform>();
            object->AddComponent<engine::Image>();
        }
        object->transform()->SetParent(parent, false);
        return object->transform();
    }
    void Run(const std::string& chunk) { Chunks().Run(chunk); }
    std::string Eval(const std::string& expression) { return Chunks().Eval(expression); }
    std::string ErrorOf(const std::string& chunk) { return Chunks().ErrorOf(chunk); }
    engine::lua_test::ScriptChunks Chunks() { return {*state_, "=gadgets"}; }
    // Steps the world in slices of 0.02 s until a script function has added to hits, and gives up
    // after 200 steps, which is 4 simulated seconds. The expression also copes with hits being
    // nil, so the loop is bounded even if no chunk has set the table. A timeout shows up as a
    // failed check in the test that called it.
    void Collide() {
        for (int i = 0; i < 200 && Eval("hits and #hits or 0") == "0"; ++i) {
            engine::Physics2D::Simulate(0.02f);
        }
    }

    std::unique_ptr<engine::LuaState> state_;
    engine::Canvas* canvas_ = nullptr;
    engine::RectTransform* rect_ = nullptr;
    std::shared_ptr<SceneObject> effectObject_;
    ChargeArea* gauge = nullptr;
    LockTag* lock = nullptr;
    ClickEffectBehaviour* fx = nullptr;
    Physics2dCollisionListener* listener = nullptr;
    PicHolder* holder = nullptr;
    ItemList* items = nullptr;
};

TEST_F(GadgetBindingsTest, TheGaugesRateFromAScriptSetsTheFillInTheNextFrame) {
    Run("gauge.rate = 0.5");
    EXPECT_EQ(gauge->rate, 0.5f);
    StepFrame();
    // The angle lies halfway between 30 and 120 degrees: 30 + 0.5 * 90 = 75. The fill is its share
    // of a half circle, 75 / 180 = 0.41667.
    EXPECT_NEAR(gauge->UpperArea.get()->GetComponent<engine::Image>()->fillAmount(), 0.41667f,
                1e-5f);
    EXPECT_EQ(Eval("gauge.maxAngle .. ' ' .. gauge.minAngle"), "120 30");
    EXPECT_EQ(Eval("gauge.UpperEdge.name"), "UpperEdge");
    Run("gauge.LowerEdge = gauge.UpperEdge");
    EXPECT_EQ(gauge->LowerEdge, gauge->UpperEdge);
    EXPECT_EQ(Eval("gauge == gauge"), "true");
    // The class is called ChargeArea, so finding "Gauge" in the text shows that tostring uses the
    // scene object's name.
    EXPECT_NE(Eval("tostring(gauge)").find("Gauge"), std::string::npos);
    // Scripts get no constructor for the component; it has to come from a scene object.
    EXPECT_EQ(Eval("ChargeArea.New"), "nil");
}

TEST_F(GadgetBindingsTest, TheMarkersRateAndVariablesFromAScript) {
    Run("lock:SetRate(0.8)");
    EXPECT_NEAR(lock->upperQuarter.get()->localPosition().y, 36.87f, 1e-4f);
    EXPECT_EQ(Eval("lock.quarterDistance"), "121");
    Run("lock.quarterDistance = 10; lock.count = 3; lock.blurRotateDelta = -7");
    EXPECT_EQ(lock->quarterDistance, 10);
    EXPECT_EQ(lock->count, 3u);
    EXPECT_EQ(lock->blurRotateDelta, -7);
    EXPECT_EQ(Eval("lock.squareMaxRotate .. ' ' .. lock.square.name"), "-180 Layer");
    // The list is readable from C++ but is not bound, so a script sees nil and not an error.
    EXPECT_EQ(Eval("lock._blurList"), "nil");

    // Destroying one piece leaves the marker with a dead reference. The script call must then fail
    // with the engine's missing-object message, carried through the Lua error.
    engine::Object::DestroyImmediate(lock->rightQuarter.get()->sceneObject());
    EXPECT_NE(ErrorOf("lock:SetRate(1)").find("Object reference not set"), std::string::npos);
}

TEST_F(GadgetBindingsTest, RegisterEffectTakesNoneOneOrTwoCallbacks) {
    // The camera global is null here, so the effect is set up with only the parent rect.
    Run("fx:Init(camera, rect)");
    Run("fx:RegisterEffect(effectObject)");
    EXPECT_TRUE(fx->inited);
    EXPECT_FALSE(fx->playHandler);
    EXPECT_FALSE(fx->stopHandler);
    // Registering hides the effect object, which stays inactive until a touch plays it.
    EXPECT_FALSE(effectObject_->activeSelf());

    // The counter starts at zero here and is not reset by the three-argument form below, so its
    // final value would also reveal a stray call made between the two registrations.
    Run("played = 0; fx:RegisterEffect(effectObject, function() played = played + 1 end)");
    EXPECT_TRUE(fx->playHandler);
    EXPECT_FALSE(fx->stopHandler);

    Run(R"(stopped = 0
           fx:RegisterEffect(effectObject, function() played = played + 1 end,
                             function() stopped = stopped + 1 end))");
    EXPECT_TRUE(fx->stopHandler);
    engine::Input::BeginTouch(0, {400, 300});
    StepFrame();
    StepFrame();  // no particle systems: stopped, then played again under the finger
    // The first frame plays once. The second stops and plays again, which gives two plays and one
    // stop.
    EXPECT_EQ(Eval("played .. ' ' .. stopped"), "2 1");

    // The whole message is compared, so the text that names the class and method is part of what
    // scripts can rely on.
    EXPECT_EQ(ErrorOf("fx:RegisterEffect()"),
              "invalid arguments to method: ClickEffectBehaviour.RegisterEffect");
    Run("fx:UnRegisterEffect()");
    EXPECT_EQ(fx->effect, nullptr);
    Run("fx.lerpSpeed = 30; fx.lerpDisLimit = 80");
    EXPECT_EQ(Eval("fx.lerpSpeed .. ' ' .. fx.lerpDisLimit"), "30 80");
}

TEST_F(GadgetBindingsTest, TwoEnterFunctionsBothRunOnACollisionAndClearDropsThem) {
    Run(R"(hits = {}
           listener:SetEnterCall(function(c) hits[#hits + 1] = "a " .. c.collider.name end)
           listener:SetEnterCall(function(c) hits[#hits + 1] = "b" end))");
    // Both functions are already set when the simulation starts, and Collide looks at hits only
    // between steps, so one contact has to produce both entries.
    Collide();
    // The order of the entries is the order of the two SetEnterCall calls, so a second call
    // appends to the first and does not replace it.
    EXPECT_EQ(Eval("table.concat(hits, ',')"), "a Ground,b");
    Run("listener:Clear()");
    EXPECT_FALSE(listener->EnterCall);
}

TEST_F(GadgetBindingsTest, TheHolderAndTheItemListFromAScript) {
    EXPECT_EQ(Eval("holder:GetSpriteByIndex(-1)"), "nil");
    // The whole error list is compared, so this also requires that SetUp logged nothing.
    EXPECT_EQ(errors, std::vector<std::string>{"[error] 未找到index为-1的图片"});
    EXPECT_EQ(Eval("holder:GetSpriteByName('star').name"), "star");
    EXPECT_EQ(Eval("holder.pics.Count"), "1");
    Run("holder.pics = nil");
    // Writing nil from a script drops the list itself and does not merely empty it. The lookup
    // below then has to give nil with no list to search.
    EXPECT_EQ(holder->pics(), nullptr);
    EXPECT_EQ(Eval("holder:GetSpriteByIndex(0)"), "nil");

    EXPECT_EQ(Eval("items.prefabItem.Length"), "2");
    EXPECT_EQ(Eval("items.prefabItem[0].name"), "Gauge");
    EXPECT_EQ(Eval("items.prefabItem[1]"), "nil");
    // A plain Lua table is converted to the component's array and replaces it whole, so the length
    // falls from 2 to 1.
    Run("items.prefabItem = { effectObject }");
    ASSERT_EQ(items->prefabItem.size(), 1u);
    EXPECT_EQ(items->prefabItem[0].get(), effectObject_.get());
}

// The script examples of docs/ui.md's section run as they stand.
TEST_F(GadgetBindingsTest, DocsExamplesRun) {
    const std::vector<std::string> blocks = test_support::FencedBlocks(
        GAMEHOST_SOURCE_DIR "/docs/ui.md", "lua", "Small interface components");
    // The count is asserted first because blocks[0] is read next. It also makes the test fail if
    // the section gains or loses a Lua example.
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_NO_THROW(Run(blocks[0])) << blocks[0];
}

}  // namespace
