// The outline and gradient mesh effects, the material adjusters and grey-scale, the render-queue
// setter and the stencil mask, through the canvas update on the virtual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "host/ui/UIConst.h"
#include "host/ui/effects/EffectComponents.h"
#include "host/ui/effects/EffectTexts.h"
#include "host/ui/effects/Gradient.h"
#include "host/ui/effects/LOutLine.h"
#include "host/ui/effects/MaskExtend.h"
#include "host/ui/effects/RenderQueueSetter.h"
#include "host/ui/effects/UIMaterialAdjuster.h"
#include "platform/assets/Sprite.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Errors.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/CanvasRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/VertexHelper.h"
#include "tests/ui/UiFixture.h"

namespace {

using namespace engine;
using engine::testing::UiTest;

// Attaches effects to small images and checks what reaches the canvas renderer: vertices,
// materials and textures. A typical test changes a component, runs a canvas update or a full
// frame, then reads the result through Stream or the renderer. Many effect settings are plain
// fields that start no rebuild of their own, so tests mark the graphic dirty or toggle the
// component before updating. Shaders are looked up by name, so SetUp registers them before an
// effect is added, and some tests empty the registry to see the lookup fail.
class EffectsTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        Shader::ClearRegistered();
        for (const char* name : {"UI/NewOutLine", "UI/GrayScale", "Unlit/Mask", "Unlit/Maskable"}) {
            Shader::Register(std::make_shared<Shader>(name));
        }
        canvas = MakeCanvas();
    }
    void TearDown() override {
        Shader::ClearRegistered();
        UiTest::TearDown();
    }

    // A rect with its pivot at the bottom left, so its local rect starts at (0, 0).
    template <class T>
    T* Make(const std::string& name, Vector2 size, Transform* parent = nullptr) {
        return MakeRect<T>(name, parent ? parent : canvas->transform(), size, {}, {0.5f, 0.5f},
                           {0.5f, 0.5f}, {0.0f, 0.0f});
    }
    Image* MakeImage(const std::string& name, Vector2 size, Transform* parent = nullptr) {
        auto* image = Make<Image>(name, size, parent);
        // The sprite covers its whole texture, so the quad's texture coordinates run from 0 to 1;
        // the outline expectations are built on that.
        image->set_sprite(Sprite::Of(std::make_shared<Texture2D>(16, 16)));
        return image;
    }
    // Reads the mesh last handed to the renderer, so changes show here only after a canvas update.
    // The stream lists three vertices per triangle, which turns a quad's four vertices into six.
    static std::vector<UIVertex> Stream(const Graphic* graphic) {
        VertexHelper vh(graphic->canvasRenderer()->GetMesh());
        std::vector<UIVertex> stream;
        vh.GetUIVertexStream(stream);
        return stream;
    }
    bool Logged(const std::string& part) const {
        return std::any_of(errors.begin(), errors.end(),
                           [&](const std::string& line) { return line.find(part) != line.npos; });
    }

    Canvas* canvas = nullptr;
};

struct Box {
    // The limits start inside out, so the first point added sets all four.
    float xMin = 1e9f, yMin = 1e9f, xMax = -1e9f, yMax = -1e9f;
    void Add(float x, float y) {
        xMin = std::min(xMin, x), yMin = std::min(yMin, y);
        xMax = std::max(xMax, x), yMax = std::max(yMax, y);
    }
};

// ---- Outline ----------------------------------------------------------------------------------

TEST_F(EffectsTest, OutlineGrowsAQuadAndItsTextureRectAndCarriesTheOldBox) {
    auto* image = MakeImage("Image", {100, 50});
    auto* outline = image->sceneObject()->AddComponent<LOutLine>();
    outline->OutlineWidth = 10;
    Canvas::ForceUpdateCanvases();
    const auto stream = Stream(image);
    ASSERT_EQ(stream.size(), 6u);
    Box position, uv;
    for (const UIVertex& v : stream) {
        position.Add(v.position.x, v.position.y);
        uv.Add(v.uv0.x, v.uv0.y);
        // These two fields keep the texture box from before the growth, with values of 0 and 1
        // rather than the grown -0.1 and 1.1.
        EXPECT_EQ(v.uv1, Vector4(0, 0, 0, 0));
        EXPECT_EQ(v.tangent, Vector4(0, 0, 1, 1));
    }
    // The width is added on both sides: 100 + 2 * 10 and 50 + 2 * 10.
    EXPECT_FLOAT_EQ(position.xMax - position.xMin, 120.0f);
    EXPECT_FLOAT_EQ(position.yMax - position.yMin, 70.0f);
    // The texture box grows by the same share as the rect: 10 / 100 = 0.1 across and 10 / 50 = 0.2
    // up.
    EXPECT_FLOAT_EQ(uv.xMin, -0.1f);
    EXPECT_FLOAT_EQ(uv.xMax, 1.1f);
    EXPECT_FLOAT_EQ(uv.yMin, -0.2f);
    EXPECT_FLOAT_EQ(uv.yMax, 1.2f);

    // Width 0: positions and uv0 as populated, the boxes still written.
    outline->OutlineWidth = 0;
    // OutlineWidth is a plain field, so the graphic has to be marked for the canvas update to
    // populate it again.
    image->SetVerticesDirty();
    Canvas::ForceUpdateCanvases();
    VertexHelper plain;
    // Switching the outline off gives an unmodified quad to compare with. No canvas update
    // follows, so the renderer still holds the zero-width outline mesh that Stream reads below.
    outline->set_enabled(false);
    image->PopulateMeshForRendering(plain);
    std::vector<UIVertex> expected;
    plain.GetUIVertexStream(expected);
    const auto zero = Stream(image);
    ASSERT_EQ(zero.size(), expected.size());
    for (size_t i = 0; i < zero.size(); ++i) {
        EXPECT_EQ(zero[i].position, expected[i].position);
        EXPECT_EQ(zero[i].uv0, expected[i].uv0);
        EXPECT_EQ(zero[i].tangent, Vector4(0, 0, 1, 1));
    }
}

TEST_F(EffectsTest, OutlineLeavesATrailingVertexAndDegenerateTrianglesFinite) {
    auto* image = MakeImage("Image", {100, 50});
    auto* outline = image->sceneObject()->AddComponent<LOutLine>();
    outline->OutlineWidth = 4;
    VertexHelper vh;
    outline->set_enabled(false);  // the plain quad
    image->PopulateMeshForRendering(vh);
    outline->set_enabled(true);
    std::vector<UIVertex> list;
    vh.GetUIVertexStream(list);
    UIVertex seventh;
    seventh.position = Vector3(7, 7, 7);
    seventh.uv0 = Vector4(0.5f, 0.5f, 0.25f, 0.75f);
    list.push_back(seventh);
    // Seven vertices are two triangles and one left over; the outline works on whole triangles, so
    // the seventh must come back unchanged.
    outline->_ProcessVertices(list);
    ASSERT_EQ(list.size(), 7u);
    EXPECT_EQ(list[6].position, seventh.position);
    EXPECT_EQ(list[6].uv0, seventh.uv0);
    EXPECT_EQ(list[6].tangent, seventh.tangent);
    // The quad's bottom left corner is at (0, 0), and a width of 4 moves it outwards on both axes.
    EXPECT_EQ(list[0].position, Vector3(-4, -4, 0));

    // A rect of zero width: every triangle has a zero-length edge.
    image->rectTransform()->set_sizeDelta({0, 50});
    // Growing the texture coordinates relates them to edge lengths, and a length of 0 could
    // otherwise lead to infinite or undefined numbers.
    Canvas::ForceUpdateCanvases();
    for (const UIVertex& v : Stream(image)) {
        for (float f : {v.position.x, v.position.y, v.uv0.x, v.uv0.y}) {
            EXPECT_TRUE(std::isfinite(f));
        }
    }
}

TEST_F(EffectsTest, OutlineEnableSetsUpItsMaterialAndTheCanvasChannels) {
    auto* image = MakeImage("Image", {10, 10});
    auto* outline = image->sceneObject()->AddComponent<LOutLine>();
    // Adding the component already enables it, so the material is in place without a frame or a
    // canvas update.
    Material* made = image->material();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->name(), "outline_material");
    EXPECT_EQ(made->shaderName(), "UI/NewOutLine");
    EXPECT_EQ(made->GetColor("_OutlineColor"), Color(1, 1, 1, 1));
    EXPECT_TRUE(made->HasFloat("_OutlineWidth"));
    // The grey flag is written only when the outline replaces a grey material, which the last part
    // of this test shows.
    EXPECT_FALSE(made->HasInt("_IsGray"));
    // The outline stores data in uv1 and the tangent, so the canvas has to pass both channels on
    // to the shader.
    EXPECT_TRUE(HasChannel(canvas->additionalShaderChannels(),
                           AdditionalCanvasShaderChannels::TexCoord1 |
                               AdditionalCanvasShaderChannels::Tangent));

    // Enabled again: the outline material is kept; the new width reaches it only now.
    outline->OutlineWidth = 3;
    image->SetVerticesDirty();
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(Stream(image)[0].position, Vector3(-3, -3, 0));  // vertices at the next rebuild
    // The width takes two paths: vertices read the field at each rebuild, while the material
    // receives it when the outline is enabled. Until then the two differ, 3 against 0.
    EXPECT_EQ(made->GetFloat("_OutlineWidth"), 0.0f);
    outline->set_enabled(false);
    outline->set_enabled(true);
    EXPECT_EQ(image->material(), made);
    EXPECT_EQ(made->GetFloat("_OutlineWidth"), 3.0f);

    // After a grey material the new outline material is grey-flagged.
    image->set_material(std::make_shared<Material>(Shader::Find("UI/GrayScale")));
    // On enabling, the outline finds a material that is not its own and makes a new one instead of
    // going back to made.
    outline->set_enabled(false);
    outline->set_enabled(true);
    ASSERT_NE(image->material(), made);
    EXPECT_EQ(image->material()->GetInt("_IsGray"), 1);
}

TEST_F(EffectsTest, OutlineWithoutCanvasOrShaderTouchesNothingButTheVertices) {
    // This object has no canvas above it, so enabling the outline has no channels to set; the
    // fixture's canvas must stay untouched.
    auto loose = SceneObject::Create("Loose");
    loose->AddComponent<RectTransform>();
    auto* image = loose->AddComponent<Image>();
    loose->AddComponent<LOutLine>();
    EXPECT_EQ(image->material()->name(), "outline_material");
    EXPECT_EQ(canvas->additionalShaderChannels(), AdditionalCanvasShaderChannels::None);

    Shader::ClearRegistered();
    auto* other = MakeImage("Other", {10, 10});
    auto* outline = other->sceneObject()->AddComponent<LOutLine>();
    EXPECT_TRUE(Logged("Shader not found: UI/NewOutLine"));
    EXPECT_EQ(other->material(), Graphic::defaultGraphicMaterial());
    // The default material is shared between graphics, so outline properties written to it would
    // spread beyond this image.
    EXPECT_FALSE(Graphic::defaultGraphicMaterial()->HasColor("_OutlineColor"));
    outline->OutlineWidth = 2;
    other->SetVerticesDirty();
    Canvas::ForceUpdateCanvases();
    // The vertices grow even though the shader is missing, because that step does not use the
    // material.
    EXPECT_EQ(Stream(other)[0].position, Vector3(-2, -2, 0));
}

// ---- Gradient ---------------------------------------------------------------------------------

TEST_F(EffectsTest, GradientBlendsAlongItsDirection) {
    auto* image = MakeImage("Image", {10, 10});
    auto* gradient = image->sceneObject()->AddComponent<Gradient>();
    VertexHelper vh;
    // The helper is filled by hand with points at 0, 50 and 100. Their colour of 9s must vanish
    // completely, since the gradient replaces colours rather than tinting them.
    for (float y : {0.0f, 50.0f, 100.0f}) {
        vh.AddVert(Vector3(0, y, 0), Color32(9, 9, 9, 9), Vector4());
    }
    vh.AddTriangle(0, 1, 2);
    gradient->ModifyMesh(vh);
    UIVertex v;
    // The default direction points down, so the highest point has the smallest projection and
    // takes the top colour, white. The middle one lies halfway: 255 * 0.5 = 127.5, cut down to
    // 127.
    const Color32 want[] = {{0, 0, 0, 255}, {127, 127, 127, 255}, {255, 255, 255, 255}};
    for (int i = 0; i < 3; ++i) {
        vh.PopulateUIVertex(v, i);
        EXPECT_EQ(v.color, want[i]) << "vertex " << i;
        EXPECT_EQ(v.position.y, 50.0f * static_cast<float>(i));
    }

    // Along x: the left edge takes the top colour.
    gradient->gradientDir = Vector3(1, 0, 0);
    gradient->topColor = Color32(255, 0, 0, 255);
    gradient->bottomColor = Color32(0, 0, 255, 128);
    VertexHelper quad;
    image->PopulateMeshForRendering(quad);  // includes the gradient: component order
    for (int i = 0; i < 4; ++i) {
        quad.PopulateUIVertex(v, i);
        // Comparing with exactly 0 works because the pivot puts the left edge at x 0. Along x the
        // projections are 0 and 10, and the smaller one takes the top colour.
        EXPECT_EQ(v.color, v.position.x == 0.0f ? gradient->topColor : gradient->bottomColor);
    }

    // All projections equal: every vertex the top colour.
    gradient->gradientDir = Vector3(0, 0, 1);
    // All four vertices have z 0, so the projections span a range of 0, and dividing by that range
    // has to be avoided.
    gradient->ModifyMesh(quad);
    for (int i = 0; i < 4; ++i) {
        quad.PopulateUIVertex(v, i);
        EXPECT_EQ(v.color, gradient->topColor);
    }
}

TEST_F(EffectsTest, GradientDoesNothingInactiveAndItsMeshFormMatches) {
    auto* image = MakeImage("Image", {10, 20});
    auto* gradient = image->sceneObject()->AddComponent<Gradient>();
    VertexHelper vh;
    // Switched off, the gradient leaves the image's white in both the helper and the mesh, which
    // gives the two forms the same starting point.
    gradient->set_enabled(false);
    image->PopulateMeshForRendering(vh);
    Mesh mesh;
    vh.FillMesh(mesh);
    gradient->ModifyMesh(mesh);
    EXPECT_EQ(mesh.colors32()[0], Color32(255, 255, 255, 255));

    gradient->set_enabled(true);
    gradient->ModifyMesh(mesh);
    gradient->ModifyMesh(vh);
    ASSERT_EQ(mesh.vertexCount(), vh.currentVertCount());
    UIVertex v;
    for (int i = 0; i < vh.currentVertCount(); ++i) {
        vh.PopulateUIVertex(v, i);
        EXPECT_EQ(mesh.colors32()[static_cast<size_t>(i)], v.color);
    }
    EXPECT_EQ(mesh.colors32()[1], Color32(255, 255, 255, 255));  // top left
    EXPECT_EQ(mesh.colors32()[0], Color32(0, 0, 0, 255));        // bottom left
}

// ---- Material adjusters -----------------------------------------------------------------------

TEST_F(EffectsTest, ANonRecursiveAdjusterListsItsOwnImageAndText) {
    auto* image = MakeImage("Both", {10, 10});
    auto* text = image->sceneObject()->AddComponent<Text>();
    MakeImage("Child", {10, 10}, image->transform());
    auto* adjuster = image->sceneObject()->AddComponent<UIMaterialAdjuster>();
    // The image, the text on the same object and the child's image.
    ASSERT_EQ(adjuster->comps().size(), 3u);  // recursive at first: the child too
    adjuster->set_Recursive(false);
    ASSERT_EQ(adjuster->comps().size(), 2u);
    EXPECT_EQ(adjuster->comps()[0].get(), image);
    EXPECT_EQ(adjuster->comps()[1].get(), text);
}

TEST_F(EffectsTest, NestedAdjustersSplitTheSubtreeWhicheverWakesFirst) {
    // In one order the outer adjuster first lists three graphics and gives two up when the inner
    // one wakes; in the other it must stop at an inner adjuster that is already there. Both orders
    // have to end in the same split.
    for (bool outerFirst : {true, false}) {
        SCOPED_TRACE(outerFirst ? "outer first" : "inner first");
        auto* top = MakeImage("Top", {10, 10});
        auto* middle = MakeImage("Middle", {10, 10}, top->transform());
        auto* leaf = MakeImage("Leaf", {10, 10}, middle->transform());
        UIMaterialAdjuster* outer = nullptr;
        UIMaterialAdjuster* inner = nullptr;
        if (outerFirst) {
            outer = top->sceneObject()->AddComponent<UIMaterialAdjuster>();
            inner = middle->sceneObject()->AddComponent<UIMaterialAdjuster>();
        } else {
            inner = middle->sceneObject()->AddComponent<UIMaterialAdjuster>();
            outer = top->sceneObject()->AddComponent<UIMaterialAdjuster>();
        }
        ASSERT_EQ(outer->comps().size(), 1u);
        EXPECT_EQ(outer->comps()[0].get(), top);
        ASSERT_EQ(inner->comps().size(), 2u);
        EXPECT_EQ(inner->comps()[1].get(), leaf);

        // Destroying the inner adjuster hands its two graphics back to the outer one: 1 + 2 = 3.
        Object::DestroyImmediate(inner);
        ASSERT_EQ(outer->comps().size(), 3u);
        EXPECT_EQ(outer->comps()[2].get(), leaf);
        // Removes the tree so that the second pass starts without leftovers from the first.
        Object::DestroyImmediate(top->sceneObject());
    }
}

TEST_F(EffectsTest, AnAdjusterRedrawsAfterTheGraphicsOwnRebuildAndRestoresOnDisable) {
    auto* top = MakeImage("Top", {10, 10});
    auto* child = MakeImage("Child", {10, 10}, top->transform());
    auto* gone = MakeImage("Gone", {10, 10}, top->transform());
    auto* adjuster = top->sceneObject()->AddComponent<UIMaterialAdjuster>();
    auto special = std::make_shared<Material>(std::make_shared<Shader>("UI/Special"));
    adjuster->adjusterMaterial = special;
    StepFrame();
    // One frame is not enough: the first rebuild, at the end of its frame, puts the graphics' own
    // materials on the renderers, and the adjuster's update in the next frame replaces them.
    StepFrame();
    CanvasRenderer* renderer = child->canvasRenderer();
    EXPECT_EQ(renderer->GetMaterial(), special.get());
    EXPECT_EQ(renderer->GetTexture(), child->mainTexture());

    child->SetMaterialDirty();
    StepFrame();  // the rebuild at the end of the frame hands over the graphic's own material
    EXPECT_EQ(renderer->GetMaterial(), Graphic::defaultGraphicMaterial());
    StepFrame();  // the next update puts the adjuster's back
    EXPECT_EQ(renderer->GetMaterial(), special.get());

    Object::DestroyImmediate(gone->sceneObject());
    StepFrame();  // a listed graphic destroyed later is skipped
    EXPECT_EQ(top->canvasRenderer()->GetMaterial(), special.get());

    auto own = std::make_shared<Material>(std::make_shared<Shader>("UI/Own"));
    // The material changes while the adjuster is active, so disabling has to restore what the
    // graphic uses now, not what it had when it was collected.
    child->set_material(own);
    adjuster->set_enabled(false);
    // No frame is stepped here; disabling writes to the renderers at once.
    EXPECT_EQ(renderer->GetMaterial(), own.get());
    EXPECT_EQ(renderer->GetTexture(), child->sprite()->texture().get());
    EXPECT_EQ(top->canvasRenderer()->GetMaterial(), Graphic::defaultGraphicMaterial());
}

TEST_F(EffectsTest, GrayScaleMakesItsMaterialAndDestroysItWithItself) {
    auto* image = MakeImage("Image", {10, 10});
    auto* gray = image->sceneObject()->AddComponent<UIGrayScale>();
    Material* material = gray->adjusterMaterial.get();
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->name(), "UI/GrayScale");
    const Color weights = material->GetColor("_GrayScale");
    EXPECT_EQ(weights, UIConst::GrayScale);
    EXPECT_FLOAT_EQ(weights.g, 0.7152f);
    StepFrame();
    StepFrame();
    EXPECT_EQ(image->canvasRenderer()->GetMaterial(), material);
    // The handle is taken while the material still exists, so that its destroyed state can be
    // asked for afterwards.
    auto held = HandleOf(material);
    Object::DestroyImmediate(gray);
    EXPECT_TRUE(held.raw()->IsDestroyed());
    EXPECT_EQ(image->canvasRenderer()->GetMaterial(), Graphic::defaultGraphicMaterial());

    Shader::ClearRegistered();
    auto* blind = image->sceneObject()->AddComponent<UIGrayScale>();
    // With no shader to be found there is no material to make; the component is still added, with
    // a null material and an error in the log.
    EXPECT_EQ(blind->adjusterMaterial.get(), nullptr);
    EXPECT_TRUE(Logged("Shader not found: UI/GrayScale"));
}

// ---- Render queue and stencil mask ------------------------------------------------------------

TEST_F(EffectsTest, RenderQueueSetterDrawsACachedCopyAndGoesBackToTheBase) {
    auto* image = MakeImage("Image", {10, 10});
    auto base = std::make_shared<Material>(std::make_shared<Shader>("UI/Base"));
    image->set_material(base);
    auto* setter = image->sceneObject()->AddComponent<RenderQueueSetter>();
    setter->queue = 3100;
    Canvas::ForceUpdateCanvases();
    CanvasRenderer* renderer = image->canvasRenderer();
    Material* copy = renderer->GetMaterial();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, base.get());
    EXPECT_EQ(copy->renderQueue(), 3100);
    // The copy carries the new queue, while the base, which other graphics may use, keeps its own.
    EXPECT_EQ(base->renderQueue(), 3000);
    // The id identifies the object better than its address, which a new copy could reuse after the
    // old one is freed.
    const int32_t id = copy->GetInstanceID();
    // A hundred rebuilds with the same queue must go on using the first copy instead of making one
    // each time.
    for (int i = 0; i < 100; ++i) {
        image->SetMaterialDirty();
        Canvas::ForceUpdateCanvases();
    }
    EXPECT_EQ(renderer->GetMaterial()->GetInstanceID(), id);

    setter->queue = 3200;  // a new queue makes a new copy, the old one goes
    // Writing queue does not mark the graphic, so the new copy is made only after this call.
    image->SetMaterialDirty();
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(renderer->GetMaterial()->renderQueue(), 3200);

    setter->set_enabled(false);
    // No SetMaterialDirty is needed before this update, because disabling the setter has the
    // graphic rebuilt by itself.
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(renderer->GetMaterial(), base.get());
}

TEST_F(EffectsTest, MaskExtendMasksItsSubtreeAndLetsGoOfItsMaterials) {
    auto* rect = Make<RectTransform>("Mask", {10, 10});
    auto* hidden = MakeImage("Hidden", {10, 10}, rect);
    // An inactive object, and the model placed below it, must be given the mask's child material
    // as well.
    hidden->sceneObject()->SetActive(false);
    auto* text = Make<Text>("Label", {10, 10}, rect);
    auto model = SceneObject::Create("Model");
    model->transform()->SetParent(hidden->transform(), false);
    auto* renderer = model->AddComponent<MeshRenderer>();

    auto* mask = rect->sceneObject()->AddComponent<MaskExtend>();
    Graphic* own = mask->graphic();
    ASSERT_NE(dynamic_cast<Image*>(own), nullptr);  // added: the object had no graphic
    ASSERT_NE(mask->material(), nullptr);
    ASSERT_NE(mask->childMaterial(), nullptr);
    EXPECT_EQ(own->material(), mask->material());
    EXPECT_EQ(mask->material()->shaderName(), "Unlit/Mask");
    EXPECT_EQ(mask->childMaterial()->shaderName(), "Unlit/Maskable");
    EXPECT_EQ(mask->material()->GetInt("_Value"), 1);
    EXPECT_EQ(mask->childMaterial()->GetInt("_Value"), 1);
    // The list's type is spelled out because an Image pointer and a Text pointer do not lead to a
    // common element type by deduction.
    for (Graphic* graphic : std::initializer_list<Graphic*>{hidden, text}) {
        EXPECT_EQ(graphic->material(), mask->childMaterial()) << graphic->name();
    }
    EXPECT_EQ(renderer->sharedMaterial(), mask->childMaterial());

    auto* later = MakeImage("Later", {10, 10});
    later->transform()->SetParent(rect, false);  // a child added later
    // Moving the image under the mask is enough; neither a frame nor a new enable comes between.
    EXPECT_EQ(later->material(), mask->childMaterial());

    mask->set_refValue(2);
    // A new reference value does not touch the existing materials; it is used when the mask is
    // enabled again, where both read 2.
    EXPECT_EQ(mask->childMaterial()->GetInt("_Value"), 1);
    // This update puts the mask's materials on the renderers before they are let go, so the next
    // one has to replace them everywhere or a renderer would keep a destroyed material.
    Canvas::ForceUpdateCanvases();
    mask->set_enabled(false);
    EXPECT_EQ(mask->material(), nullptr);
    Canvas::ForceUpdateCanvases();
    for (Graphic* graphic : std::initializer_list<Graphic*>{own, text, later}) {
        Material* drawn = graphic->canvasRenderer()->GetMaterial();
        ASSERT_NE(drawn, nullptr) << graphic->name();
        EXPECT_FALSE(drawn->IsDestroyed());
        EXPECT_EQ(drawn, Graphic::defaultGraphicMaterial());
    }
    // The mesh renderer had no material before the mask, and it ends without one again.
    EXPECT_EQ(renderer->sharedMaterial(), nullptr);
    mask->set_enabled(true);
    EXPECT_EQ(mask->material()->GetInt("_Value"), 2);
    EXPECT_EQ(text->material()->GetInt("_Value"), 2);
}

// ---- Templates --------------------------------------------------------------------------------

TEST_F(EffectsTest, TheEffectsAreMadeByTypeNameWithTheirTemplateFields) {
    // Creating a component from its type name depends on this registration, so it comes before the
    // lookups.
    effect_components::Register();
    for (const char* name : {"LOutLine", "Gradient", "UIMaterialAdjuster", "UIGrayScale",
                             "RenderQueueSetter", "MaskExtend"}) {
        EXPECT_TRUE(ComponentRegistry::Contains(name)) << name;
    }
    auto* image = MakeImage("Image", {10, 10});
    // Creation by name returns a general component pointer; the cast also checks that the name
    // produced the expected type, as it gives null otherwise.
    auto* gradient = dynamic_cast<Gradient*>(image->sceneObject()->AddComponent("Gradient"));
    ASSERT_NE(gradient, nullptr);
    // Fields missing from the input keep their values: bottomColor is not given and is still (0,
    // 0, 0, 255) when saved.
    gradient->LoadFields({{"topColor", {1, 2, 3, 4}}, {"gradientDir", {1, 0, 0}}});
    EXPECT_EQ(gradient->topColor, Color32(1, 2, 3, 4));
    EXPECT_EQ(gradient->gradientDir, Vector3(1, 0, 0));
    EXPECT_EQ(gradient->SaveFields()["bottomColor"], nlohmann::json({0, 0, 0, 255}));
    // A colour byte ends at 255, so 300 is refused, and the field keeps its old value instead of a
    // wrapped or clamped one.
    EXPECT_THROW(gradient->LoadFields({{"bottomColor", {300, 0, 0, 0}}}), ArgumentError);
    EXPECT_EQ(gradient->bottomColor, Color32(0, 0, 0, 255));

    auto* outline = dynamic_cast<LOutLine*>(image->sceneObject()->AddComponent("LOutLine"));
    ASSERT_NE(outline, nullptr);
    outline->LoadFields({{"OutlineColor", {0, 0, 0, 1}}, {"OutlineWidth", 2}});
    EXPECT_EQ(outline->OutlineWidth, 2);
    EXPECT_EQ(outline->OutlineColor, Color(0, 0, 0, 1));
    // The width is a whole number; 1.5 raises an error rather than being rounded.
    EXPECT_THROW(outline->LoadFields({{"OutlineWidth", 1.5}}), ArgumentError);
    auto* setter = dynamic_cast<RenderQueueSetter*>(
        image->sceneObject()->AddComponent("RenderQueueSetter"));
    ASSERT_NE(setter, nullptr);
    setter->LoadFields({{"queue", 3100}});
    EXPECT_EQ(setter->queue, 3100);
}

}  // namespace
