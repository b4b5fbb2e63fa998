// The toolkit's render model up to where drawing would begin: meshes and their checks, the
// vertex builder, what images and texts populate, mesh and material modifiers and what the
// canvas update hands each canvas renderer.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/Sprite.h"
#include "platform/core/Errors.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/BaseMeshEffect.h"
#include "platform/ui/CanvasRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/VertexHelper.h"
#include "tests/ui/UiFixture.h"

namespace engine::testing {
namespace {

// Tests the path from UI components to what a canvas renderer would draw. Some tests build meshes,
// vertex builders and materials by hand; others put an image or text under a canvas and take one
// of two routes. PopulateMeshForRendering fills a builder straight away, while
// Canvas::ForceUpdateCanvases hands mesh and material to the CanvasRenderer, which is read
// afterwards, so changes must be made before that call. Two small components, one marking vertex
// colours and one swapping the material, show what modifiers do along the way.
struct Vertex {
    float x, y, u, v;
};

// Indexes the uv list by vertex number, so the mesh must carry a channel 0 entry for each vertex.
std::vector<Vertex> Corners(const Mesh& mesh) {
    std::vector<Vertex> out;
    for (int i = 0; i < mesh.vertexCount(); ++i) {
        const Vector3& p = mesh.vertices()[static_cast<size_t>(i)];
        const Vector4& uv = mesh.GetUVs(0)[static_cast<size_t>(i)];
        out.push_back({p.x, p.y, uv.x, uv.y});
    }
    return out;
}

void ExpectVertex(const Vertex& got, const Vertex& want, const std::string& where) {
    EXPECT_FLOAT_EQ(got.x, want.x) << where;
    EXPECT_FLOAT_EQ(got.y, want.y) << where;
    EXPECT_FLOAT_EQ(got.u, want.u) << where;
    EXPECT_FLOAT_EQ(got.v, want.v) << where;
}

// Appends a mark to every vertex colour's red channel, so the order of two effects shows.
class MarkEffect : public BaseMeshEffect {
public:
    // Shared between effects so that their marks land in one string in the order they ran; left
    // null, nothing is recorded.
    std::shared_ptr<std::string> trail;
    char mark = '?';
    using BaseMeshEffect::ModifyMesh;
    // Overriding this overload would hide the base's Mesh overload, which the effect test also
    // calls; the using declaration above keeps both visible.
    void ModifyMesh(VertexHelper& vh) override {
        if (trail) {
            *trail += mark;
        }
        UIVertex v;
        for (int i = 0; i < vh.currentVertCount(); ++i) {
            vh.PopulateUIVertex(v, i);
            // Halving before adding makes the result depend on order: from 255, b then a gives 127
            // + 10 = 137, then 68 + 100 = 168, while a then b would give 227, then 123. The
            // largest possible value is 127 + 100 = 227, so the cast back to a byte loses nothing.
            v.color.r = static_cast<uint8_t>(v.color.r / 2 + (mark == 'a' ? 100 : 10));
            vh.SetUIVertex(v, i);
        }
    }
};

// Draws its graphic with a copy whose render queue it chose.
class QueueModifier : public Component, public IMaterialModifier {
public:
    int queue = 3100;
    // Owns the copy whose raw pointer GetModifiedMaterial returns, so the pointer stays usable
    // after the call. The next call with a base replaces this copy, so an earlier pointer must not
    // be relied on past it.
    std::shared_ptr<Material> made;
    Material* GetModifiedMaterial(Material* base) override {
        if (base == nullptr) {
            return nullptr;
        }
        made = std::make_shared<Material>(*base);
        made->set_renderQueue(queue);
        return made.get();
    }
};

class MeshModelTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        canvas = MakeCanvas();
    }

    template <class T>
    T* MakeGraphic(const std::string& name, Vector2 size) {
        // The last argument is a pivot at the lower left corner, so the rect's local space starts
        // at (0, 0) and vertex positions compare directly with the size: a 100 x 50 graphic spans
        // 0..100 and 0..50.
        return MakeRect<T>(name, canvas->transform(), size, {}, {0.5f, 0.5f}, {0.5f, 0.5f},
                           {0.0f, 0.0f});
    }

    static std::shared_ptr<Sprite> WholeSprite(int width, int height) {
        return Sprite::Of(std::make_shared<Texture2D>(width, height));
    }

    Canvas* canvas = nullptr;
};

TEST(MeshTest, RefusesBadTrianglesAndKeepsTheOldOnes) {
    Mesh mesh;
    const std::vector<Vector3> three = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    mesh.set_vertices(three);
    const std::vector<int32_t> good = {0, 1, 2};
    mesh.set_triangles(good);
    // In turn: a count that is not a multiple of three, an index past the last vertex (2), a
    // negative index, and a valid triangle with one index left over.
    const std::vector<std::vector<int32_t>> bad = {{0, 1}, {0, 1, 3}, {0, -1, 2}, {0, 1, 2, 2}};
    for (const auto& indices : bad) {
        EXPECT_THROW(mesh.set_triangles(indices), ArgumentError);
        // A refused list must leave the earlier triangles whole, so validation has to come before
        // any assignment.
        EXPECT_EQ(mesh.triangles(), good);
    }
    mesh.RecalculateBounds();
    EXPECT_EQ(mesh.bounds().min(), Vector3(0, 0, 0));
    EXPECT_EQ(mesh.bounds().max(), Vector3(1, 1, 0));
    EXPECT_THROW(mesh.GetUVs(4), IndexOutOfRangeError);
    mesh.Clear();
    EXPECT_EQ(mesh.vertexCount(), 0);
    EXPECT_TRUE(mesh.triangles().empty());
}

TEST(VertexHelperTest, BuildsStreamsKeepsStorageAndRoundTripsAMesh) {
    VertexHelper vh;
    std::array<UIVertex, 4> quad{};
    for (int i = 0; i < 4; ++i) {
        quad[static_cast<size_t>(i)].position = Vector3(static_cast<float>(i), 0, 0);
    }
    vh.AddUIVertexQuad(quad);
    // Four vertices allow indices 0 to 3. The refused triangle must add nothing, or the stream
    // below would be longer than six.
    EXPECT_THROW(vh.AddTriangle(0, 1, 4), ArgumentError);
    std::vector<UIVertex> stream;
    vh.GetUIVertexStream(stream);
    ASSERT_EQ(stream.size(), 6u);
    const float order[] = {0, 1, 2, 2, 3, 0};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(stream[i].position.x, order[i]);
    }
    // A stream of 7: seven vertices, two triangles.
    stream.push_back(stream.front());
    VertexHelper fromStream;
    fromStream.AddUIVertexTriangleStream(stream);
    // The seventh vertex is kept but joins no triangle: 7 / 3 gives 2 whole triangles, hence 6
    // indices.
    EXPECT_EQ(fromStream.currentVertCount(), 7);
    EXPECT_EQ(fromStream.currentIndexCount(), 6);

    Mesh mesh;
    vh.FillMesh(mesh);
    EXPECT_EQ(mesh.vertexCount(), 4);
    EXPECT_EQ(mesh.triangles(), (std::vector<int32_t>{0, 1, 2, 2, 3, 0}));
    // No RecalculateBounds call is made here, so FillMesh itself has to leave the bounds up to
    // date.
    EXPECT_EQ(mesh.bounds().max().x, 3.0f);
    VertexHelper again(mesh);
    UIVertex v;
    again.PopulateUIVertex(v, 3);
    EXPECT_EQ(v.position.x, 3.0f);
    EXPECT_EQ(v.tangent, Vector4(1, 0, 0, -1));
    EXPECT_THROW(again.PopulateUIVertex(v, 4), IndexOutOfRangeError);

    // A mesh without colours or uvs reads as the simple vertex's.
    Mesh bare;
    const std::vector<Vector3> one = {{5, 5, 0}};
    bare.set_vertices(one);
    VertexHelper fromBare(bare);
    fromBare.PopulateUIVertex(v, 0);
    EXPECT_EQ(v.color, Color32(255, 255, 255, 255));
    EXPECT_EQ(v.uv0, Vector4());

    // The vector holds seven entries and the refill needs six, so its capacity is enough; an
    // unchanged address shows that the call refills the buffer instead of swapping in a new one.
    const auto* before = &stream.front();
    vh.GetUIVertexStream(stream);
    EXPECT_EQ(&stream.front(), before);  // the list keeps its storage
    vh.Clear();
    EXPECT_EQ(vh.currentVertCount(), 0);
    EXPECT_EQ(vh.currentIndexCount(), 0);
}

TEST_F(MeshModelTest, ASimpleImageIsOneQuadInTheStatedOrder) {
    auto* image = MakeGraphic<Image>("Image", {100, 50});
    image->set_sprite(WholeSprite(64, 32));
    image->set_color(Color(1, 0, 0, 1));
    // The renderer's mesh and material are filled during this update, so it must come after the
    // setters and before the reads.
    Canvas::ForceUpdateCanvases();
    const Mesh& mesh = image->canvasRenderer()->GetMesh();
    const auto v = Corners(mesh);
    ASSERT_EQ(v.size(), 4u);
    ExpectVertex(v[0], {0, 0, 0, 0}, "bottom left");
    ExpectVertex(v[1], {0, 50, 0, 1}, "top left");
    ExpectVertex(v[2], {100, 50, 1, 1}, "top right");
    ExpectVertex(v[3], {100, 0, 1, 0}, "bottom right");
    EXPECT_EQ(mesh.triangles(), (std::vector<int32_t>{0, 1, 2, 2, 3, 0}));
    EXPECT_EQ(mesh.colors32()[0], Color32(255, 0, 0, 255));
    EXPECT_EQ(image->canvasRenderer()->GetTexture(), image->sprite()->texture().get());
    EXPECT_EQ(image->canvasRenderer()->GetMaterial(), Graphic::defaultGraphicMaterial());
}

TEST_F(MeshModelTest, ASpriteRectGivesItsTextureCoordinates) {
    auto texture = std::make_shared<Texture2D>(200, 100);
    auto* image = MakeGraphic<Image>("Image", {10, 10});
    image->set_sprite(std::make_shared<Sprite>(texture, Rect(50, 25, 100, 50)));
    VertexHelper vh;
    image->PopulateMeshForRendering(vh);
    UIVertex first, third;
    vh.PopulateUIVertex(first, 0);
    vh.PopulateUIVertex(third, 2);
    // Texels divide by the texture size: 50 / 200 and 25 / 100 give 0.25, while (50 + 100) / 200
    // and (25 + 50) / 100 give 0.75 at the opposite corner.
    EXPECT_EQ(first.uv0, Vector4(0.25f, 0.25f, 0, 0));
    EXPECT_EQ(third.uv0, Vector4(0.75f, 0.75f, 0, 0));
}

TEST_F(MeshModelTest, ASlicedImageIsNineQuadsMeetingAtTheBorderLines) {
    auto sprite = WholeSprite(40, 40);
    sprite->set_border(Vector4(10, 5, 10, 15));  // left, bottom, right, top
    // Left plus right is 50 on a sprite 40 wide. The refusal must keep the first border, which the
    // expectations below rely on.
    EXPECT_THROW(sprite->set_border(Vector4(30, 0, 20, 0)), ArgumentError);
    auto* image = MakeGraphic<Image>("Image", {100, 50});
    image->set_sprite(sprite);
    image->set_type(Image::Type::Sliced);
    VertexHelper vh;
    image->PopulateMeshForRendering(vh);
    ASSERT_EQ(vh.currentVertCount(), 36);
    ASSERT_EQ(vh.currentIndexCount(), 54);
    // Corners keep their pixel size and the middle stretches: x breaks at 10 and 100 - 10 = 90, y
    // at 5 and 50 - 15 = 35.
    const float xs[] = {0, 10, 90, 100}, ys[] = {0, 5, 35, 50};
    // The same borders measured on the 40-pixel sprite: 10 / 40 and 30 / 40 across, 5 / 40 and 25
    // / 40 up.
    const float us[] = {0, 0.25f, 0.75f, 1}, vs[] = {0, 0.125f, 0.625f, 1};
    int quad = 0;
    for (int x = 0; x < 3; ++x) {
        // Quads run column by column, bottom to top within a column, so the quad at (x, y) is
        // number 3x + y.
        for (int y = 0; y < 3; ++y, ++quad) {
            UIVertex bl, tr;
            vh.PopulateUIVertex(bl, quad * 4);
            vh.PopulateUIVertex(tr, quad * 4 + 2);
            const std::string where = "quad " + std::to_string(quad);
            EXPECT_FLOAT_EQ(bl.position.x, xs[x]) << where;
            EXPECT_FLOAT_EQ(bl.position.y, ys[y]) << where;
            EXPECT_FLOAT_EQ(tr.position.x, xs[x + 1]) << where;
            EXPECT_FLOAT_EQ(tr.position.y, ys[y + 1]) << where;
            EXPECT_FLOAT_EQ(bl.uv0.x, us[x]) << where;
            EXPECT_FLOAT_EQ(bl.uv0.y, vs[y]) << where;
            EXPECT_FLOAT_EQ(tr.uv0.x, us[x + 1]) << where;
            EXPECT_FLOAT_EQ(tr.uv0.y, vs[y + 1]) << where;
        }
    }
    // Borders wider than the rect shrink in proportion; without a border a sliced image is simple.
    image->rectTransform()->set_sizeDelta({10, 50});
    // The side borders need 10 + 10 = 20 but the rect is 10 wide, so both are halved and the left
    // one ends at 5.
    image->PopulateMeshForRendering(vh);
    UIVertex inner;
    vh.PopulateUIVertex(inner, 3 * 4);  // second column's bottom left
    EXPECT_FLOAT_EQ(inner.position.x, 5.0f);
    image->set_sprite(WholeSprite(8, 8));
    image->PopulateMeshForRendering(vh);
    EXPECT_EQ(vh.currentVertCount(), 4);
}

TEST_F(MeshModelTest, ATextGivesOneQuadPerCharacterButBlanks) {
    auto* text = MakeGraphic<Text>("Text", {200, 40});
    text->set_fontSize(20);  // advance 10, line 20
    text->set_text("ab c");
    VertexHelper vh;
    text->PopulateMeshForRendering(vh);
    ASSERT_EQ(vh.currentVertCount(), 12);
    UIVertex v;
    const float lefts[] = {0, 10, 30};  // the blank keeps its advance
    for (int q = 0; q < 3; ++q) {
        vh.PopulateUIVertex(v, q * 4);
        EXPECT_FLOAT_EQ(v.position.x, lefts[q]);
        EXPECT_FLOAT_EQ(v.position.y, 20.0f);  // upper left: the first line ends at the top
    }
    // Centred in both directions; a line break starts a line of its own; tags are characters.
    text->set_alignment(TextAnchor::MiddleCenter);
    text->set_text("ab\n<b>");
    text->PopulateMeshForRendering(vh);
    // Two quads for ab and three for the characters of the tag; the line break yields none.
    ASSERT_EQ(vh.currentVertCount(), 5 * 4);
    vh.PopulateUIVertex(v, 0);
    EXPECT_FLOAT_EQ(v.position.x, 90.0f);  // (200 - 20) / 2
    EXPECT_FLOAT_EQ(v.position.y, 20.0f);  // block 40 high fills the rect: first line 20..40
    vh.PopulateUIVertex(v, 2 * 4);
    EXPECT_FLOAT_EQ(v.position.x, 85.0f);  // (200 - 30) / 2
    EXPECT_FLOAT_EQ(v.position.y, 0.0f);
    EXPECT_EQ(text->mainTexture(), text->font()->glyphTexture());
}

TEST_F(MeshModelTest, MeshEffectsRunInComponentOrderAndOnlyWhileEnabled) {
    auto* image = MakeGraphic<Image>("Image", {10, 10});
    auto trail = std::make_shared<std::string>();
    // Added first although it is called second: the run order follows the components, not the
    // variable names or marks.
    auto* second = image->sceneObject()->AddComponent<MarkEffect>();
    second->trail = trail;
    second->mark = 'b';
    auto* first = image->sceneObject()->AddComponent<MarkEffect>();
    first->trail = trail;
    first->mark = 'a';
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(*trail, "ba");
    // White 255 -> b: 137 -> a: 168.
    EXPECT_EQ(image->canvasRenderer()->GetMesh().colors32()[0].r, 168);

    first->set_enabled(false);
    // Disabling marks the vertices dirty by itself; without that the next update would keep the
    // old mesh.
    EXPECT_TRUE(image->vertsDirty());
    trail->clear();
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(*trail, "b");
    EXPECT_EQ(image->canvasRenderer()->GetMesh().colors32()[0].r, 137);
    // The mesh form gives what the builder form gives.
    Mesh mesh;
    VertexHelper vh;
    // This output already contains b's mark, since b is still enabled: red is 137 here.
    image->PopulateMeshForRendering(vh);
    vh.FillMesh(mesh);
    // Called directly, the disabled effect still works, so the enabled check lies with whoever
    // runs the effects. The result matches 255 -> 137 -> 168 from the first update.
    first->ModifyMesh(mesh);
    EXPECT_EQ(mesh.colors32()[0].r, 168);
    EXPECT_EQ(mesh.triangles().size(), 6u);
}

TEST_F(MeshModelTest, MaterialsCopyQueueAndAnswerForTheirProperties) {
    auto shader = std::make_shared<Shader>("UI/Test", nlohmann::json{{"_Declared", 1}});
    shader->set_renderQueue(2500);
    Material base(shader);
    EXPECT_EQ(base.name(), "UI/Test");
    EXPECT_EQ(base.renderQueue(), 2500);
    base.SetInt("_Value", 2);
    base.SetFloat("_Width", 1.5f);
    Material copy(base);
    copy.set_renderQueue(3100);
    EXPECT_EQ(copy.GetInt("_Value"), 2);
    EXPECT_EQ(copy.GetFloat("_Width"), 1.5f);
    EXPECT_EQ(copy.renderQueue(), 3100);
    EXPECT_EQ(base.renderQueue(), 2500);
    EXPECT_NE(copy.GetInstanceID(), base.GetInstanceID());
    // A property counts as present if the shader declares it or a value was set on the material;
    // _Declared was never set, _Value never declared.
    EXPECT_TRUE(copy.HasProperty("_Declared"));
    EXPECT_TRUE(copy.HasProperty("_Value"));
    EXPECT_FALSE(copy.HasProperty("_Other"));
    EXPECT_EQ(Material("x", nullptr, nlohmann::json::object()).renderQueue(), 3000);
}

TEST_F(MeshModelTest, TheCanvasRendererGetsTheModifiedMaterialAndLosesADestroyedOne) {
    auto* image = MakeGraphic<Image>("Image", {10, 10});
    auto own = std::make_shared<Material>(std::make_shared<Shader>("UI/Own"));
    image->set_material(own);
    auto* modifier = image->sceneObject()->AddComponent<QueueModifier>();
    Canvas::ForceUpdateCanvases();
    CanvasRenderer* renderer = image->canvasRenderer();
    ASSERT_NE(renderer->GetMaterial(), nullptr);
    EXPECT_EQ(renderer->GetMaterial(), modifier->made.get());
    EXPECT_EQ(renderer->GetMaterial()->renderQueue(), 3100);
    EXPECT_EQ(own->renderQueue(), 3000);

    // Disabling the modifier alone does not redraw; a material rebuild goes back to the base.
    modifier->set_enabled(false);
    image->SetMaterialDirty();
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(renderer->GetMaterial(), own.get());

    // A destroyed own material counts as none: the default is drawn at the next update.
    Object::DestroyImmediate(own.get());
    // The shared_ptr still holds the memory; destruction is a state of the object, and the
    // renderer has to report null for it before any update runs.
    EXPECT_EQ(renderer->GetMaterial(), nullptr);
    // The image notices the loss itself, so no SetMaterialDirty call is needed before the next
    // update.
    EXPECT_TRUE(image->rendererMaterialLost());
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(renderer->GetMaterial(), Graphic::defaultGraphicMaterial());
}

TEST_F(MeshModelTest, CanvasShaderChannelsAreFlagsAndATemplateField) {
    // 17 is 16 + 1, two flags in one field: TexCoord1 and Tangent are set and Normal is not.
    canvas->LoadFields({{"additionalShaderChannels", 17}});
    EXPECT_TRUE(HasChannel(canvas->additionalShaderChannels(),
                           AdditionalCanvasShaderChannels::TexCoord1));
    EXPECT_TRUE(HasChannel(canvas->additionalShaderChannels(),
                           AdditionalCanvasShaderChannels::Tangent));
    EXPECT_FALSE(HasChannel(canvas->additionalShaderChannels(),
                            AdditionalCanvasShaderChannels::Normal));
    EXPECT_EQ(canvas->SaveFields()["additionalShaderChannels"], 17);
    EXPECT_THROW(canvas->LoadFields({{"additionalShaderChannels", 32}}), ArgumentError);
}

}  // namespace
}  // namespace engine::testing
