// Mesh colliders in the 3D raycast: the nearest triangle of the object's mesh, in the object's
// space, with the hit's texture coordinate and triangle number; layers as for every collider.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/core/Quaternion.h"
#include "platform/physics/Colliders3D.h"
#include "platform/physics/Physics.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "tests/physics/PhysicsFixture.h"

namespace {

using engine::Vector3;
using engine::Vector4;

// A 2 x 2 quad in the local xy plane around the origin, u along x and v along y.
std::shared_ptr<engine::Mesh> Quad() {
    auto mesh = std::make_shared<engine::Mesh>("quad");
    const std::vector<Vector3> vertices{{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}};
    const std::vector<Vector4> uvs{{0, 0, 0, 0}, {0, 1, 0, 0}, {1, 1, 0, 0}, {1, 0, 0, 0}};
    const std::vector<int32_t> triangles{0, 1, 2, 2, 3, 0};
    mesh->set_vertices(vertices);
    mesh->SetUVs(0, uvs);
    mesh->set_triangles(triangles);
    return mesh;
}

class MeshColliderTest : public physics_testing::PhysicsTest {};

TEST_F(MeshColliderTest, RaysHitTheMeshWhereItsTransformPutsIt) {
    auto object = engine::SceneObject::Create("surface");
    object->transform()->set_position({0, 0, 10});
    object->transform()->set_localScale({5, 5, 1});  // 10 x 10
    auto mesh = Quad();
    object->AddComponent<engine::MeshFilter>()->set_mesh(engine::Handle<engine::Mesh>(mesh));
    auto* collider = object->AddComponent<engine::MeshCollider>();
    ASSERT_EQ(collider->sharedMesh(), mesh.get());  // taken from the filter at wake

    struct Case {
        Vector3 origin;
        bool hit;
        float u, v;
        int triangle;
    };
    const Case cases[] = {
        {{0, 2.5f, 0}, true, 0.5f, 0.75f, 0},
        {{2.5f, -2.5f, 0}, true, 0.75f, 0.25f, 1},
        {{-4.9f, 4.9f, 0}, true, 0.01f, 0.99f, 0},
        {{5.5f, 0, 0}, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        engine::RaycastHit hit;
        ASSERT_EQ(engine::Physics::Raycast({c.origin, Vector3::forward}, hit), c.hit)
            << c.origin.ToString();
        if (!c.hit) {
            continue;
        }
        EXPECT_EQ(hit.collider, collider);
        EXPECT_NEAR(hit.distance, 10.0f, 1e-4f);
        EXPECT_NEAR(hit.point.z, 10.0f, 1e-4f);
        EXPECT_NEAR(hit.textureCoord.x, c.u, 1e-5f);
        EXPECT_NEAR(hit.textureCoord.y, c.v, 1e-5f);
        EXPECT_EQ(hit.triangleIndex, c.triangle);
        EXPECT_NEAR(hit.normal.z, -1.0f, 1e-5f);
    }

    // Turned edge-on, the ray runs along the plane; another layer than the mask's, not hit.
    engine::RaycastHit hit;
    object->transform()->set_rotation(engine::Quaternion::Euler(0, 90, 0));
    EXPECT_FALSE(engine::Physics::Raycast({{0, 0, 0}, Vector3::forward}, hit));
    object->transform()->set_rotation(engine::Quaternion::identity);
    object->set_layer(3);
    EXPECT_FALSE(engine::Physics::Raycast({{0, 0, 0}, Vector3::forward}, hit,
                                          engine::Physics::kInfinity, ~(1 << 3)));
    EXPECT_TRUE(engine::Physics::Raycast({{0, 0, 0}, Vector3::forward}, hit,
                                         engine::Physics::kInfinity, 1 << 3));
    // Fewer vertices than the triangles name: the broken triangle is skipped, nothing reads
    // past the vertices.
    const std::vector<Vector3> three{{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}};
    mesh->set_vertices(three);
    EXPECT_TRUE(engine::Physics::Raycast({{-2.5f, 2.5f, 0}, Vector3::forward}, hit));
    EXPECT_FALSE(engine::Physics::Raycast({{2.5f, -2.5f, 0}, Vector3::forward}, hit));
}

TEST_F(MeshColliderTest, WithoutAMeshNothingIsHit) {
    auto object = engine::SceneObject::Create("empty");
    object->transform()->set_position({0, 0, 10});
    object->AddComponent<engine::MeshCollider>();
    engine::RaycastHit hit;
    EXPECT_FALSE(engine::Physics::Raycast({{0, 0, 0}, Vector3::forward}, hit));
}

}  // namespace
