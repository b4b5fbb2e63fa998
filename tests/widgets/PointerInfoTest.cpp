// The colour-mask pointer of a 3D map surface: a 10 x 10 quad whose texture coordinates run as
// the map's (u towards -x, v towards -z), seen by a perspective camera from above.
#include <gtest/gtest.h>

#include "host/ui/EventTriggerListener.h"
#include "host/ui/mappointer/PointerInfo.h"
#include "platform/core/Quaternion.h"
#include "platform/physics/Colliders3D.h"
#include "platform/render/MeshFilter.h"
#include "platform/ui/PhysicsRaycaster.h"
#include "tests/ui/UiFixture.h"
#include "tests/widgets/PositionMask.h"

namespace {

using engine::Color;
using engine::Color32;
using engine::Vector2;
using engine::Vector3;
using engine::Vector4;

using widgets_test::PositionMask;
using widgets_test::TexelOf;

// Each test starts with the camera, map and mask fully wired; tests that need a missing part take
// it away themselves.
class PointerInfoTest : public engine::testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        auto cameraObject = engine::SceneObject::Create("MapCamera");
        cameraObject->transform()->set_position({1, 12, 2});
        // Pitched 80 degrees down from a height of 12, the view axis meets the ground about 2.1
        // further along z, near (1, 0, 4.1). That is almost the map's centre, so the surface sits
        // in the middle of the view.
        cameraObject->transform()->set_rotation(engine::Quaternion::Euler(80, 0, 0));
        camera = cameraObject->AddComponent<engine::Camera>();
        cameraObject->AddComponent<engine::PhysicsRaycaster>();

        map = engine::SceneObject::Create("Map");
        map->set_layer(9);
        map->transform()->set_position({1, 0, 4});
        // The turn keeps the map's axes off the world's, so a conversion that forgot the object's
        // rotation would give wrong pixels.
        map->transform()->set_rotation(engine::Quaternion::Euler(0, 20, 0));
        auto mesh = std::make_shared<engine::Mesh>("map");
        const std::vector<Vector3> vertices{{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
        // Entries pair with the vertices by index and amount to u = (5 - x) / 10 and v = (5 - z) /
        // 10. The corner (-5, -5) gets (1, 1) and the local origin gets (0.5, 0.5).
        const std::vector<Vector4> uvs{{1, 1, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 0}, {1, 0, 0, 0}};
        const std::vector<int32_t> triangles{0, 1, 2, 2, 3, 0};
        mesh->set_vertices(vertices);
        mesh->SetUVs(0, uvs);
        mesh->set_triangles(triangles);
        mesh_ = mesh;
        // The filter gets its mesh before the collider is added, because the collider is given
        // none of its own here.
        map->AddComponent<engine::MeshFilter>()->set_mesh(engine::Handle<engine::Mesh>(mesh));
        map->AddComponent<engine::MeshCollider>();
        pointer = map->AddComponent<PointerInfo>();
        // Every mask pixel has a colour that TexelOf turns back into its coordinates, so a test
        // can tell exactly which pixel was read. The unequal sides would expose swapped axes.
        pointer->tex = engine::Handle<engine::Texture2D>(PositionMask(64, 32));
        pointer->cam = engine::HandleOf(camera);
    }
    // Works only while no finger is down, since a touch takes precedence over the mouse position
    // set here.
    Color ColourAtScreen(Vector3 screen) {
        engine::Input::SetMousePosition(screen);
        return pointer->GetPointerColor();
    }

    engine::Camera* camera = nullptr;
    std::shared_ptr<engine::SceneObject> map;
    std::shared_ptr<engine::Mesh> mesh_;
    PointerInfo* pointer = nullptr;
};

TEST_F(PointerInfoTest, MaskPixelsAndScreenPointsMatch) {
    const Vector3 origin = camera->WorldToScreenPoint(map->transform()->position());
    // Pixel (32, 16) of the 64 x 32 mask is uv (0.5, 0.5), the quad's local origin, so it must
    // project to the same point as the object's position, depth included.
    const Vector3 centre = pointer->GetMapScreenPos({32, 16});
    EXPECT_NEAR(centre.x, origin.x, 1e-3f);
    EXPECT_NEAR(centre.y, origin.y, 1e-3f);
    EXPECT_NEAR(centre.z, origin.z, 1e-3f);

    const Vector2 pixels[] = {{0, 0}, {63, 31}, {32, 16}, {10, 25}, {50, 3}};
    for (const Vector2& p : pixels) {
        // The half pixel aims at the texel's centre. A whole coordinate lies on a border between
        // texels, or for (0, 0) on the very edge of the quad, where rounding could pick a
        // neighbour or miss the surface.
        const Vector3 screen = pointer->GetMapScreenPos({p.x + 0.5f, p.y + 0.5f});
        EXPECT_EQ(TexelOf(ColourAtScreen(screen)), p) << p.ToString();
    }
    // Off the surface, or on a layer the pointer does not look at: opaque black.
    EXPECT_EQ(ColourAtScreen({0, 0, 0}), Color(0, 0, 0, 1));
    const Vector3 inTexel = pointer->GetMapScreenPos({32.5f, 16.5f});
    // Looks at every layer except 9, the map's own. The same screen point gives black here and its
    // texel again once the mask holds only layer 9.
    pointer->layer = engine::LayerMask(~(1 << 9));
    EXPECT_EQ(ColourAtScreen(inTexel), Color(0, 0, 0, 1));
    pointer->layer = engine::LayerMask(1 << 9);
    EXPECT_EQ(TexelOf(ColourAtScreen(inTexel)), Vector2(32, 16));
    // The first touch wins over the mouse.
    engine::Input::BeginTouch(0, {inTexel.x, inTexel.y});
    // The mouse goes to the corner that read black above, so a result of (32, 16) can only come
    // from the touch.
    engine::Input::SetMousePosition({0, 0, 0});
    EXPECT_EQ(TexelOf(pointer->GetPointerColor()), Vector2(32, 16));
}

TEST_F(PointerInfoTest, MissingPartsRaiseTheMissingObjectError) {
    pointer->cam = {};
    EXPECT_THROW(pointer->GetPointerColor(), engine::MissingReferenceError);
    EXPECT_THROW(pointer->GetMapScreenPos({1, 1}), engine::MissingReferenceError);
    pointer->cam = engine::HandleOf(camera);
    pointer->tex = {};
    // Aimed at the map's centre because the mask is needed only after a hit; a point off the map
    // would raise nothing.
    EXPECT_THROW(ColourAtScreen(camera->WorldToScreenPoint(map->transform()->position())),
                 engine::MissingReferenceError);
    EXPECT_EQ(ColourAtScreen({0, 0, 0}), Color(0, 0, 0, 1));  // no hit: the mask is not read
}

TEST_F(PointerInfoTest, AClickOnTheMapCallsTheListenerWithTheColourUnderIt) {
    MakeEventSystem();
    EventTriggerListener::Get(map.get());
    int calls = 0;
    Vector2 heard;
    // The handler captures locals by reference, so it may run only while this test does; the tap
    // below is the one click it is meant for.
    pointer->AddColorMaskClickListener(ColorMaskClickCall::FromFunctor(
        [&](Color colour, std::shared_ptr<engine::PointerEventData> data) {
            ++calls;
            heard = TexelOf(colour);
            EXPECT_TRUE(data != nullptr);
        }));
    const Vector3 at = pointer->GetMapScreenPos({10.5f, 25.5f});
    // Only x and y are passed on, as a touch has no depth. Press and release together must count
    // as one click.
    Tap(0, {at.x, at.y});
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(heard, Vector2(10, 25));
}

}  // namespace
