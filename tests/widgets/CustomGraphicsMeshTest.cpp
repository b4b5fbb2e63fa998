// The custom graphics on the toolkit's mesh model: mesh images, the invisible touch area, the
// alpha-tested image's mapping and texel tests (with a real PNG), and script-drawn polygons.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "host/ui/graphics/AlphaCheckImage.h"
#include "host/ui/graphics/DrawPolygon.h"
#include "host/ui/graphics/MeshImage.h"
#include "host/ui/graphics/NoDrawingGraphic.h"
#include "platform/assets/TextureLoading.h"
#include "platform/core/Quaternion.h"
#include "platform/render/MeshFilter.h"
#include "platform/ui/VertexHelper.h"
#include "tests/assets/ImageFixtures.h"
#include "tests/ui/UiFixture.h"

namespace {

using engine::Rect;
using engine::Vector2;
using engine::Vector3;
using engine::Vector4;

// Builds custom graphics on a test canvas and compares the meshes they produce, or the touches
// they accept, with values worked out by hand. Built asks a graphic for its vertices directly and
// copies them into a separate mesh, so geometry can be read without a canvas update. The hit tests
// use screen positions instead, on a screen whose centre is (400, 300). Several expectations
// depend on the state left by earlier steps in the same test, such as a stored sprite size or a
// threshold, so the steps cannot be reordered freely.
std::shared_ptr<engine::Sprite> SpriteOf(int width, int height, float pixelsPerUnit = 100.0f,
                                         Vector4 border = {}) {
    auto texture = std::make_shared<engine::Texture2D>(width, height);
    auto sprite = std::make_shared<engine::Sprite>(
        texture, Rect(0, 0, static_cast<float>(width), static_cast<float>(height)),
        Vector2(0.5f, 0.5f), pixelsPerUnit);
    sprite->set_border(border);
    return sprite;
}

// A 10 x 20 rectangle mesh (bounds 10 x 20) with its corners' texture coordinates.
std::shared_ptr<engine::Mesh> Plate() {
    auto mesh = std::make_shared<engine::Mesh>("plate");
    // Corners run bottom left, top left, top right, bottom right; the texture coordinates and the
    // expected positions in the mesh image test follow this order.
    const std::vector<Vector3> vertices{{0, 0, 0}, {0, 20, 0}, {10, 20, 0}, {10, 0, 0}};
    const std::vector<Vector4> uvs{{0, 0, 0, 0}, {0, 1, 0, 0}, {1, 1, 0, 0}, {1, 0, 0, 0}};
    const std::vector<int32_t> triangles{0, 1, 2, 2, 3, 0};
    mesh->set_vertices(vertices);
    mesh->SetUVs(0, uvs);
    mesh->set_triangles(triangles);
    // MeshImage derives its size from the bounds, so they have to match the vertices before the
    // mesh is handed over.
    mesh->RecalculateBounds();
    return mesh;
}

// Population can also change the graphic: MeshImage derives and stores its raw size during it,
// which is why some callers drop the returned mesh.
std::shared_ptr<engine::Mesh> Built(engine::Graphic& graphic) {
    engine::VertexHelper vh;
    graphic.PopulateMeshForRendering(vh);
    auto mesh = std::make_shared<engine::Mesh>();
    vh.FillMesh(*mesh);
    return mesh;
}

class CustomGraphicsMeshTest : public engine::testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        canvas = MakeCanvas();
    }
    engine::Canvas* canvas = nullptr;
};

TEST_F(CustomGraphicsMeshTest, MeshImageFitsItsMeshToTheRect) {
    auto* image = MakeRect<MeshImage>("mesh", canvas->transform(), {22, 42});
    // The sprite is needed even though its picture plays no part here: without one, MeshImage
    // falls back to the ordinary image quad.
    image->set_sprite(engine::Handle<engine::Sprite>(SpriteOf(4, 4)));
    image->set_color({1, 0, 0, 0.5f});
    auto plate = Plate();
    image->set_mesh(engine::Handle<engine::Mesh>(plate));

    const auto builtMesh = Built(*image);
    const engine::Mesh& built = *builtMesh;
    // Each side is the bound plus one: 10 + 1 and 20 + 1. The 22 x 42 rect is exactly twice that,
    // which keeps the expected positions whole numbers.
    EXPECT_EQ(image->rawSpriteSize(), Vector2(11, 21));  // derived and stored
    ASSERT_EQ(built.vertexCount(), 4);
    // x = (v.x - 0.5 * 11) * 22 / 11, y = (v.y - 0.5 * 21) * 42 / 21.
    const Vector3 want[] = {{-11, -21, 0}, {-11, 19, 0}, {9, 19, 0}, {9, -21, 0}};
    // For the top right corner (10, 20) this gives (10 - 5.5) * 2 = 9 and (20 - 10.5) * 2 = 19.
    // The alpha of 0.5 is 127.5 in bytes and rounds up to 128.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(built.vertices()[i], want[i]) << i;
        EXPECT_EQ(built.colors32()[i], engine::Color32(255, 0, 0, 128)) << i;
        EXPECT_EQ(built.GetUVs(0)[i].x, plate->GetUVs(0)[i].x) << i;
        EXPECT_EQ(built.GetUVs(0)[i].y, plate->GetUVs(0)[i].y) << i;
    }
    EXPECT_EQ(built.triangles(), plate->triangles());

    // The offsets shift before fitting.
    image->delta_offset_x = 1.0f;
    // (0 + 1 - 5.5) * 2 = -9. Shifting after the fit would give -10 instead.
    EXPECT_EQ(Built(*image)->vertices()[0].x, -9.0f);
    image->delta_offset_x = 0.0f;

    // One zero component: only that one is derived.
    auto other = Plate();
    image->set_rawSpriteSize({5, 0});
    image->set_mesh(engine::Handle<engine::Mesh>(other));
    // Called for its side effect: the missing height is derived as 20 + 1 = 21 while the mesh is
    // populated, and the given width of 5 stays.
    Built(*image);
    EXPECT_EQ(image->rawSpriteSize(), Vector2(5, 21));
    // Another mesh keeps the size until a script sets (0, 0).
    auto wide = std::make_shared<engine::Mesh>();
    const std::vector<Vector3> far{{0, 0, 0}, {40, 0, 0}, {40, 40, 0}};
    wide->set_vertices(far);
    // Three vertices without triangles are enough, as the bounds come from the vertices alone: 40
    // x 40, which gives 41 x 41 once the size is derived afresh.
    wide->RecalculateBounds();
    image->set_mesh(engine::Handle<engine::Mesh>(wide));
    Built(*image);
    EXPECT_EQ(image->rawSpriteSize(), Vector2(5, 21));
    image->set_rawSpriteSize({0, 0});
    Built(*image);
    EXPECT_EQ(image->rawSpriteSize(), Vector2(41, 41));
}

TEST_F(CustomGraphicsMeshTest, MeshImageNativeSizeAndTheOrdinaryImageMesh) {
    auto* image =
        MakeRect<MeshImage>("mesh", canvas->transform(), {30, 30}, {}, {0.2f, 0.2f}, {0.8f, 0.8f});
    auto* rect = image->rectTransform();
    // The rect is stretched between anchors 0.2 and 0.8, so a native size wrongly applied without
    // a mesh would show in sizeDelta or in the anchors.
    const Vector2 before = rect->sizeDelta();
    image->SetNativeSize();  // no mesh: nothing changes
    EXPECT_EQ(rect->sizeDelta(), before);
    EXPECT_EQ(rect->anchorMax(), Vector2(0.8f, 0.8f));

    // No sprite: the ordinary image mesh (one quad over the rect).
    image->set_mesh(engine::Handle<engine::Mesh>(Plate()));
    EXPECT_EQ(Built(*image)->vertexCount(), 4);
    EXPECT_EQ(Built(*image)->vertices()[0],
              Vector3(-rect->rect().width / 2, -rect->rect().height / 2, 0));

    image->set_sprite(engine::Handle<engine::Sprite>(SpriteOf(4, 4, 200.0f)));  // 2 per unit
    image->set_rawSpriteSize({200, 100});  // runs SetNativeSize
    // With both anchors at one point, sizeDelta is the rect's full size rather than a difference
    // from its parent: 200 / 2 by 100 / 2.
    EXPECT_EQ(rect->anchorMax(), rect->anchorMin());
    EXPECT_EQ(rect->sizeDelta(), Vector2(100, 50));
}

TEST_F(CustomGraphicsMeshTest, NoDrawingGraphicBuildsNothingButIsHit) {
    MakeEventSystem();
    auto* area = MakeRect<NoDrawingGraphic>("area", canvas->transform(), {100, 100});
    StepFrame();
    EXPECT_EQ(Built(*area)->vertexCount(), 0);
    area->SetAllDirty();  // its vertex and material requests do nothing
    // Both flags stay clear after SetAllDirty, so the graphic asks for no rebuild of its vertices
    // or material, yet the raycast below still finds it.
    EXPECT_FALSE(area->vertsDirty());
    EXPECT_FALSE(area->materialDirty());
    engine::PointerEventData data(engine::EventSystem::current());
    data.position = {400, 300};
    std::vector<engine::RaycastResult> hits;
    engine::EventSystem::current()->RaycastAll(data, hits);
    // Stops the test before front() is called on an empty vector, which would be undefined
    // behaviour.
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits.front().gameObject.get(), area->sceneObject());
}

TEST_F(CustomGraphicsMeshTest, AlphaCheckImageMapsTouchesIntoSpritePixels) {
    auto* image = MakeRect<AlphaCheckImage>("alpha", canvas->transform(), {60, 10});
    // 30 pixels wide with borders of 10 on both sides, one pixel per unit.
    image->set_sprite(engine::Handle<engine::Sprite>(SpriteOf(30, 10, 100.0f, {10, 0, 10, 0})));
    const Rect rect = image->GetPixelAdjustedRect();
    using T = engine::Image::Type;
    struct Case {
        T type;
        float x, sprite;
    };
    // On the 60-wide rect the sliced middle spans 10 to 50 and shows sprite pixels 10 to 20: x 30
    // gives 10 + 20 / 40 * 10 = 15. In the right border the distance to the edge is kept: x 55
    // gives 30 - 5 = 25. Tiled repeats the middle: x 35 gives 10 + (25 mod 10) = 15, where Sliced
    // would give 16.25. Simple and Filled scale the full width by 30 / 60.
    const Case cases[] = {
        {T::Sliced, 30, 15}, {T::Sliced, 55, 25}, {T::Sliced, 5, 5},   {T::Sliced, 10, 10},
        {T::Tiled, 35, 15},  {T::Tiled, 5, 5},    {T::Simple, 30, 15}, {T::Filled, 60, 30},
    };
    for (const Case& c : cases) {
        image->set_type(c.type);
        EXPECT_FLOAT_EQ(image->MapCoordinate({c.x, 5}, rect).x, c.sprite)
            << static_cast<int>(c.type) << " at " << c.x;
    }
    // Borders wider than the rect shrink in proportion: 15 + 15 on 20 become 10 + 10.
    auto* narrow = MakeRect<AlphaCheckImage>("narrow", canvas->transform(), {20, 10});
    narrow->set_sprite(engine::Handle<engine::Sprite>(SpriteOf(30, 10, 100.0f, {15, 0, 15, 0})));
    narrow->set_type(T::Sliced);
    const Rect small = narrow->GetPixelAdjustedRect();
    // Inside a shrunken border the distance to the outer edge is kept, not scaled back: 5 stays 5,
    // where scaling by 15 / 10 would give 7.5. From the right, 15 is 5 short of 20, which gives 30
    // - 5 = 25.
    EXPECT_FLOAT_EQ(narrow->MapCoordinate({5, 5}, small).x, 5.0f);
    EXPECT_FLOAT_EQ(narrow->MapCoordinate({15, 5}, small).x, 25.0f);
}

TEST_F(CustomGraphicsMeshTest, AlphaCheckImageTestsTheTexelsOfARealPicture) {
    // 4 x 4, opaque but for the bottom-left texel; the picture's first row is the top.
    std::vector<uint8_t> rgba(4 * 4 * 4, 255);
    // Row 3, column 0, fourth byte: the alpha of the last row's first pixel. Picture rows run from
    // the top and texture rows from the bottom, so this is texel (0, 0).
    rgba[(3 * 4 + 0) * 4 + 3] = 0;
    auto texture = engine::DecodeTexture(engine::EncodePng(4, 4, rgba), "alpha.png");
    ASSERT_EQ(texture->GetPixel(0, 0).a, 0.0f);
    // Halfway between the transparent texel and its opaque neighbour.
    EXPECT_FLOAT_EQ(texture->GetPixelBilinear(0.25f, 0.125f).a, 0.5f);

    // 40 x 40 at the screen's centre: a sprite pixel is 10 screen pixels from (380, 280).
    auto* image = MakeRect<AlphaCheckImage>("alpha", canvas->transform(), {40, 40});
    // The overlay canvas needs no camera, hence the null; screen positions serve as world
    // positions.
    const auto accepts = [&](Vector2 at) { return image->IsRaycastLocationValid(at, nullptr); };
    // In sprite pixels, corner is (0.5, 0.5), the middle of the transparent texel. Centre is (2,
    // 2), surrounded by opaque texels. Halfway is (1, 0.5), on the border between texels 0 and 1
    // of the bottom row, where the blended alpha is 0.5.
    const Vector2 corner{385, 285}, centre{400, 300}, halfway{390, 285};
    EXPECT_TRUE(accepts(corner));  // no sprite
    image->set_sprite(engine::Handle<engine::Sprite>(engine::Sprite::Of(texture)));
    EXPECT_FALSE(accepts(corner));
    EXPECT_TRUE(accepts(centre));
    // 0.49 and 0.51 lie on either side of the blended 0.5, which a nearest-texel lookup giving 0
    // or 1 could not satisfy both times.
    image->alphaThreshold = 0.49f;
    EXPECT_TRUE(accepts(halfway));
    image->alphaThreshold = 0.51f;
    EXPECT_FALSE(accepts(halfway));
    image->alphaThreshold = 0.0f;
    EXPECT_TRUE(accepts(corner));
    // Opaque alpha is 1, so a threshold above 1 turns down even the opaque centre.
    image->alphaThreshold = 1.01f;
    EXPECT_FALSE(accepts(centre));
    // Edge-on to the overlay's straight ray: the conversion fails.
    image->alphaThreshold = 0.2f;
    // After a quarter turn about y the rect's plane contains the direction of the ray, so there is
    // no single point where they meet.
    image->transform()->set_localRotation(engine::Quaternion::Euler(0, 90, 0));
    EXPECT_FALSE(accepts(centre));
    image->transform()->set_localRotation(engine::Quaternion::identity);

    // An unreadable texture accepts and says why, at every test.
    auto hidden = std::make_shared<engine::Texture2D>(4, 4, false);
    // The texture's name is part of the expected message.
    hidden->set_name("packed");
    image->set_sprite(engine::Handle<engine::Sprite>(engine::Sprite::Of(hidden)));
    EXPECT_TRUE(accepts(corner));
    // The second call is there to show that the message is logged again rather than once per
    // image.
    EXPECT_TRUE(accepts(corner));
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0],
              "[error] Using alphaThreshold greater than 0 on Image whose sprite texture cannot "
              "be read. "
              "Texture 'packed' is not readable Also make sure to disable sprite packing for "
              "this sprite.");
}

TEST_F(CustomGraphicsMeshTest, DrawPolygonSetsTheFiltersMesh) {
    auto object = engine::SceneObject::Create("polygon");
    auto mesh = std::make_shared<engine::Mesh>();
    // The filter and the test share one mesh object, so what draw writes can be read through mesh.
    object->AddComponent<engine::MeshFilter>()->set_mesh(engine::Handle<engine::Mesh>(mesh));
    auto* polygon = object->AddComponent<DrawPolygon>();
    polygon->draw({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}, {0, 1, 2, 2, 3, 0});
    EXPECT_EQ(mesh->vertexCount(), 4);
    EXPECT_EQ(mesh->triangles().size(), 6u);
    // Fewer vertices than the old triangles name.
    polygon->draw({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {0, 1, 2});
    EXPECT_EQ(mesh->vertexCount(), 3);
    EXPECT_EQ(mesh->triangles(), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_THROW(polygon->draw({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {0, 1, 3}),
                 engine::ArgumentError);
    // A failed draw is not rolled back: index 3 is out of range for vertices 0 to 2, and what
    // remains is the new vertices with no triangles.
    EXPECT_EQ(mesh->vertexCount(), 3);
    EXPECT_TRUE(mesh->triangles().empty());

    auto bare = engine::SceneObject::Create("bare")->AddComponent<DrawPolygon>();
    // The object has no MeshFilter, so there is no mesh to write to and even empty lists raise the
    // error.
    EXPECT_THROW(bare->draw({}, {}), engine::MissingReferenceError);
}

}  // namespace
