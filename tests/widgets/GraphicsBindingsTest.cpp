// The custom graphics, hit filters and map pointers as scripts see them after the registry's
// pass: a script function as the colour-mask click listener fed by an injected click, a mesh
// image sized through its raw size, polygons drawn and refused, the alpha test's answer, the
// pointer's layer mask from a number and from a mask value, and the alpha-test settings.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/callbacks/DelegateFactory.h"
#include "host/registry/LuaBinder.h"
#include "host/ui/EventTriggerListener.h"
#include "host/ui/graphics/AlphaCheck.h"
#include "host/ui/graphics/AlphaCheckImage.h"
#include "host/ui/graphics/DrawPolygon.h"
#include "host/ui/graphics/MeshImage.h"
#include "host/ui/mappointer/FMultiSpriteRenderCtrl.h"
#include "host/ui/mappointer/PointerInfo.h"
#include "host/ui/mappointer/PointerInfoUI.h"
#include "platform/lua/LuaLog.h"
#include "platform/lua/LuaState.h"
#include "platform/render/MeshFilter.h"
#include "platform/ui/Image.h"
#include "tests/lua/ScriptChunks.h"
#include "tests/ui/UiFixture.h"

namespace {

// Script chunks act on graphics, masks and pointers that were built in C++, and the results are
// read from the component fields, the meshes or the values returned to Lua. SetUp lays the image
// components out on one canvas around the screen's centre and puts the others on plain scene
// objects, then publishes them under one- and two-letter globals. It ends with one frame, so the
// tests start from components that have already been through an update. The mask has a single odd
// texel at its middle, which lets one tap show that a screen point is mapped to the right colour.
class GraphicsBindingsTest : public engine::testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        DelegateFactory::Init();
        state_ = std::make_unique<engine::LuaState>();
        LuaBinder::Bind(state_.get());
        eventSystem_ = MakeEventSystem();
        canvas_ = MakeCanvas();

        // A 200 x 100 map rect at the screen's centre with a 256 x 128 mask.
        auto* mapImage = MakeRect<engine::Image>("Map", canvas_->transform(), {200, 100});
        EventTriggerListener::Get(mapImage->sceneObject());
        ui = mapImage->sceneObject()->AddComponent<PointerInfoUI>();
        auto mask = std::make_shared<engine::Texture2D>(256, 128);
        std::vector<engine::Color32> texels(256 * 128, engine::Color32(10, 20, 30, 255));
        // Row 64, column 128 is the middle of the 256 x 128 mask. Every other texel has another
        // colour, so a mapping that is off by one texel would be noticed.
        texels[64 * 256 + 128] = engine::Color32(200, 100, 50, 255);
        mask->SetPixels32(texels);
        ui->tex = engine::Handle<engine::Texture2D>(mask);

        meshImage = MakeRect<MeshImage>("Mesh", canvas_->transform(), {10, 10}, {300, 0});
        auto plate = std::make_shared<engine::Mesh>();
        meshImage->set_mesh(engine::Handle<engine::Mesh>(plate));
        // The fixture shares ownership of both meshes. This one is meshes_[0] and the polygon's is
        // meshes_[1], an order the tests rely on when they index the list.
        meshes_.push_back(plate);

        polygonObject_ = engine::SceneObject::Create("Polygon");
        auto mesh = std::make_shared<engine::Mesh>();
        meshes_.push_back(mesh);
        // The filter and its mesh are in place before DrawPolygon is added to the same object, so
        // the component finds a mesh to draw into.
        polygonObject_->AddComponent<engine::MeshFilter>()->set_mesh(
            engine::Handle<engine::Mesh>(mesh));
        polygon = polygonObject_->AddComponent<DrawPolygon>();

        alphaImage = MakeRect<AlphaCheckImage>("Alpha", canvas_->transform(), {20, 20}, {-300, 0});
        pointerObject_ = engine::SceneObject::Create("Pointer");
        pointer = pointerObject_->AddComponent<PointerInfo>();
        check = pointerObject_->AddComponent<AlphaCheck>();
        fade = pointerObject_->AddComponent<FMultiSpriteRenderCtrl>();

        Chunks().SetGlobal("ui", ui);
        Chunks().SetGlobal("m", meshImage);
        Chunks().SetGlobal("d", polygon);
        Chunks().SetGlobal("a", alphaImage);
        Chunks().SetGlobal("p", pointer);
        Chunks().SetGlobal("c", check);
        Chunks().SetGlobal("f", fade);
        StepFrame();
    }
    void TearDown() override {
        // Ends the Lua state while the fixture's objects are still held. Left to the destructor it
        // would go only after the base teardown.
        state_.reset();
        UiTest::TearDown();
    }

    void Run(const std::string& chunk) { Chunks().Run(chunk); }
    std::string Eval(const std::string& expression) { return Chunks().Eval(expression); }
    std::string ErrorOf(const std::string& chunk) { return Chunks().ErrorOf(chunk); }
    engine::lua_test::ScriptChunks Chunks() { return {*state_, "=graphics"}; }

    std::unique_ptr<engine::LuaState> state_;
    std::shared_ptr<engine::SceneObject> eventSystem_;
    std::shared_ptr<engine::SceneObject> polygonObject_;
    std::shared_ptr<engine::SceneObject> pointerObject_;
    std::vector<std::shared_ptr<engine::Mesh>> meshes_;
    engine::Canvas* canvas_ = nullptr;
    PointerInfoUI* ui = nullptr;
    MeshImage* meshImage = nullptr;
    DrawPolygon* polygon = nullptr;
    AlphaCheckImage* alphaImage = nullptr;
    PointerInfo* pointer = nullptr;
    AlphaCheck* check = nullptr;
    FMultiSpriteRenderCtrl* fade = nullptr;
};

TEST_F(GraphicsBindingsTest, AScriptListenerHearsTheMaskColourOfAnInjectedClick) {
    // Colour channels reach the script as fractions of 1, so the chunk multiplies by 255, adds 0.5
    // and floors to get whole bytes back. For example 200 / 255 is about 0.784 and returns to 200
    // even if the product falls slightly short.
    Run(R"(
        heard = {}
        ui:AddColorMaskClickListener(function(c, e)
            heard[#heard + 1] = string.format("%d %d %d %g", math.floor(c.r * 255 + 0.5),
                math.floor(c.g * 255 + 0.5), math.floor(c.b * 255 + 0.5), e.position.x)
        end)
    )");
    // The point is the centre of the map rect. Halfway across 256 and up 128 texels is column 128,
    // row 64, the odd texel.
    Tap(0, {400, 300});
    EXPECT_EQ(Eval("table.concat(heard, ',')"), "200 100 50 400");
    EXPECT_EQ(Eval("ui.tex == nil"), "false");
}

TEST_F(GraphicsBindingsTest, MeshImagePolygonsAlphaTestsPointerAndSettings) {
    // The raw size runs SetNativeSize: one pixel per unit without a sprite.
    Run("m.rawSpriteSize = Vector2.New(200, 100)");
    // The rect was created at 10 x 10, so this size can only come from the script's assignment.
    EXPECT_EQ(meshImage->rectTransform()->sizeDelta(), engine::Vector2(200, 100));
    Run("m.delta_offset_x = 3; m.delta_offset_y = -2");
    EXPECT_EQ(Eval("m.delta_offset_x .. ' ' .. m.delta_offset_y"), "3 -2");
    EXPECT_EQ(Eval("m.rawSpriteSize.x"), "200");
    EXPECT_EQ(Eval("m.mesh ~= nil"), "true");

    Run("d:draw({Vector3.New(0, 0, 0), Vector3.New(0, 1, 0), Vector3.New(1, 1, 0)}, {0, 1, 2})");
    // Read from the mesh held by the fixture, which shows that draw filled the mesh already on the
    // filter and did not put a new one in its place.
    EXPECT_EQ(meshes_[1]->vertexCount(), 3);
    EXPECT_EQ(meshes_[1]->triangles().size(), 3u);
    // Three vertices allow the indices 0 to 2, so index 3 has to raise a script error.
    EXPECT_NE(ErrorOf("d:draw({Vector3.New(0, 0, 0), Vector3.New(0, 1, 0), Vector3.New(1, 1, 0)},"
                      " {0, 1, 3})"),
              "");
    // The refused call does not leave the triangles of the earlier good draw in place; the mesh
    // ends with none.
    EXPECT_TRUE(meshes_[1]->triangles().empty());

    // Only the type is checked: the method has to accept nil as the camera and give a real Lua
    // boolean.
    EXPECT_EQ(Eval("type(a:IsRaycastLocationValid(Vector2.New(10, 10), nil))"), "boolean");
    Run("a.alphaThreshold = 0.7");
    // Lua holds 0.7 as a double and the field is a float, so the comparison allows for the
    // rounding.
    EXPECT_FLOAT_EQ(alphaImage->alphaThreshold, 0.7f);

    // A plain number is taken as the mask bits themselves and not as a layer index, so 256 is
    // stored as 256.
    Run("p.layer = 256");
    EXPECT_EQ(pointer->layer.value, 256);
    Run("p.layer = LayerMask.New(32)");
    // The mask type also takes bits and not an index: New(32) gives the value 32.
    EXPECT_EQ(pointer->layer.value, 32);
    EXPECT_EQ(Eval("p.layer.value"), "32");
    EXPECT_EQ(Eval("p.cam == nil"), "true");
    // With no camera set the call has to fail with an error that names the field, so a script
    // author can see what is missing.
    EXPECT_NE(ErrorOf("p:GetPointerColor()").find("cam"), std::string::npos);

    Run("c.AlphaThreshold = 0.25; c.IncludeMaterialAlpha = true");
    // 0.25 is exact in binary, so it prints without stray digits.
    EXPECT_EQ(Eval("c.AlphaThreshold .. ' ' .. tostring(c.IncludeMaterialAlpha)"), "0.25 true");
    // The object was given no sprites to fade, so both calls have to manage with nothing to work
    // on. The alpha set by the script also has to survive Init.
    Run("f.alpha = 0.5; f:UpdateAlpha(); f:Init()");
    EXPECT_EQ(Eval("f.alpha"), "0.5");
}

}  // namespace
