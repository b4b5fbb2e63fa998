// The gradient and the material adjusters as scripts see them after the registry's pass: the
// mesh modification's two forms chosen by the argument's type, 32-bit colours as boxed values,
// the adjusters' collection, the grey-scale adjuster reaching its base's members, and materials
// made and copied from scripts.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/callbacks/DelegateFactory.h"
#include "host/registry/LuaBinder.h"
#include "host/ui/effects/Gradient.h"
#include "host/ui/effects/UIMaterialAdjuster.h"
#include "platform/lua/LuaState.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/ui/Image.h"
#include "platform/ui/VertexHelper.h"
#include "tests/lua/ScriptChunks.h"
#include "tests/ui/UiFixture.h"

namespace {

using namespace engine;

// Lets Lua chunks use mesh effects and materials, then compares what the scripts read with the
// state of the C++ objects. Run executes statements, Eval returns an expression as text and
// ErrorOf returns the message of a chunk that should fail; they share one Lua state, so globals
// carry over within a test. Shaders are found by name in a registry that outlives a single test,
// so the fixture empties it at both ends and registers what it needs before a component looks it
// up.
class EffectBindingsTest : public engine::testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        Shader::ClearRegistered();
        Shader::Register(std::make_shared<Shader>("UI/GrayScale"));
        DelegateFactory::Init();
        state_ = std::make_unique<LuaState>();
        LuaBinder::Bind(state_.get());
        canvas_ = MakeCanvas();
    }
    void TearDown() override {
        state_.reset();
        Shader::ClearRegistered();
        UiTest::TearDown();
    }
    lua_test::ScriptChunks Chunks() { return {*state_, "=effects"}; }
    void Run(const std::string& chunk) { Chunks().Run(chunk); }
    std::string Eval(const std::string& expression) { return Chunks().Eval(expression); }
    std::string ErrorOf(const std::string& chunk) { return Chunks().ErrorOf(chunk); }
    Image* MakeImage(const std::string& name, Transform* parent) {
        // Pivot (0, 0) puts the quad's corners at (0, 0) and (10, 20) in local space, which is why
        // vertex 2, the top right, reads as 10,20.
        return MakeRect<Image>(name, parent, {10, 20}, {}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0});
    }

    std::unique_ptr<LuaState> state_;
    Canvas* canvas_ = nullptr;
};

TEST_F(EffectBindingsTest, GradientRecoloursAVertexHelperAndAMesh) {
    auto* image = MakeImage("Image", canvas_->transform());
    auto* gradient = image->sceneObject()->AddComponent<Gradient>();
    VertexHelper vh;
    // The gradient is switched off while the helper is filled, so the mesh starts with the image's
    // plain colours; it must be on again before ModifyMesh, which does nothing while inactive.
    gradient->set_enabled(false);
    image->PopulateMeshForRendering(vh);
    gradient->set_enabled(true);
    auto mesh = std::make_shared<Mesh>();
    vh.FillMesh(*mesh);
    Chunks().SetGlobal("g", gradient);
    // The script gets a bare pointer; the local shared pointer keeps the mesh alive until the test
    // ends.
    Chunks().SetGlobal("mesh", mesh.get());

    // The helper is filled from mesh before mesh itself is recoloured, so out and mesh get their
    // gradient from two separate calls, one for each form of ModifyMesh.
    Run(R"(
        g.topColor = engine.Color32.New(255, 0, 0, 255)
        local vh = engine.VertexHelper.New(mesh)
        g:ModifyMesh(vh)
        out = engine.Mesh.New()
        vh:FillMesh(out)
        g:ModifyMesh(mesh)
    )");
    EXPECT_EQ(gradient->topColor, Color32(255, 0, 0, 255));
    // Vertex 1 is the top left: the top colour; vertex 0 the bottom left: the bottom colour.
    EXPECT_EQ(Eval("out.colors32[1].r .. ',' .. out.colors32[1].g"), "255,0");
    EXPECT_EQ(Eval("out.colors32[0].r .. ',' .. out.colors32[0].a"), "0,255");
    EXPECT_EQ(mesh->colors32()[1], Color32(255, 0, 0, 255));
    EXPECT_EQ(mesh->colors32()[0], Color32(0, 0, 0, 255));
    EXPECT_EQ(Eval("g.bottomColor.a"), "255");
    EXPECT_EQ(Eval("g.gradientDir.y"), "-1");
    EXPECT_EQ(Eval("mesh.vertexCount .. ',' .. mesh.vertices[2].x .. ',' .. mesh.vertices[2].y"),
              "4,10,20");  // the top right
    EXPECT_EQ(Eval("engine.VertexHelper.New(mesh).currentIndexCount"), "6");

    const std::string error = ErrorOf("g.topColor = 1");
    EXPECT_NE(error.find("Color32"), std::string::npos) << error;
    // The refused write must leave the earlier colour in place.
    EXPECT_EQ(gradient->topColor, Color32(255, 0, 0, 255));
    // Two indices do not make a triangle; the write fails and the six old indices stay.
    EXPECT_NE(ErrorOf("mesh.triangles = {0, 1}"), "");
    EXPECT_EQ(mesh->triangles().size(), 6u);
}

TEST_F(EffectBindingsTest, AdjustersCollectFromScripts) {
    auto* top = MakeImage("Top", canvas_->transform());
    MakeImage("Child", top->transform());
    auto* adjuster = top->sceneObject()->AddComponent<UIMaterialAdjuster>();
    auto* grayImage = MakeImage("Gray", canvas_->transform());
    MakeImage("GrayChild", grayImage->transform());
    auto* gray = grayImage->sceneObject()->AddComponent<UIGrayScale>();
    Chunks().SetGlobal("a", adjuster);
    Chunks().SetGlobal("gs", gray);
    ASSERT_EQ(adjuster->comps().size(), 2u);

    // Changing the flag collects anew at once: Top and Child give 2, Top alone gives 1.
    Run("a.Recursive = false");
    EXPECT_EQ(adjuster->comps().size(), 1u);
    EXPECT_EQ(Eval("a.Recursive"), "false");
    ASSERT_EQ(gray->comps().size(), 2u);
    Run("gs.Recursive = false; gs:InitEffectComonent()");  // through its base
    EXPECT_EQ(gray->comps().size(), 1u);
    EXPECT_EQ(Eval("gs.adjusterMaterial.shaderName"), "UI/GrayScale");
    EXPECT_EQ(Eval("gs == gs"), "true");
    Run("a.adjusterMaterial = gs.adjusterMaterial");
    EXPECT_EQ(adjuster->adjusterMaterial.get(), gray->adjusterMaterial.get());
    // The second argument chooses the direction. With false, the grey adjuster's one graphic joins
    // the list, 1 + 1 = 2; with true it is taken out again, which leaves 1.
    Run("a:CallFromChild(gs, false)");
    EXPECT_EQ(adjuster->comps().size(), 2u);  // the grey one's image is appended
    Run("a:CallFromChild(gs, true)");
    EXPECT_EQ(adjuster->comps().size(), 1u);
}

TEST_F(EffectBindingsTest, MaterialsFromScripts) {
    auto shader = std::make_shared<Shader>("UI/Test");
    Chunks().SetGlobal("shader", shader.get());
    // New takes either a shader or a material; given a material, it copies the shader, the render
    // queue and the properties into a separate object, so copy and m compare unequal.
    Run(R"(
        m = engine.Material.New(shader)
        m.renderQueue = 3100
        m:SetInt("_Value", 2)
        m:SetFloat("_Width", 1.5)
        copy = engine.Material.New(m)
    )");
    EXPECT_EQ(Eval("copy.renderQueue"), "3100");
    EXPECT_EQ(Eval("copy:GetInt('_Value')"), "2");
    EXPECT_EQ(Eval("copy:GetFloat('_Width')"), "1.5");
    EXPECT_EQ(Eval("copy:HasProperty('_Value')"), "true");
    EXPECT_EQ(Eval("copy == m"), "false");
    EXPECT_EQ(Eval("copy.shaderName"), "UI/Test");
    EXPECT_EQ(Eval("m.name"), "UI/Test");
}

}  // namespace
