// Point tests of 2D colliders and ray hits on triangle lists: what the interface's hit filters
// and the map pointers read.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "platform/physics/Collider2D.h"
#include "platform/physics/TriangleRaycast.h"
#include "tests/physics/PhysicsFixture.h"

namespace {

using engine::Vector2;
using engine::Vector3;
using engine::Vector4;

class OverlapPointTest : public physics_testing::PhysicsTest {};

TEST_F(OverlapPointTest, ATurnedBoxContainsOnlyItsOwnOutline) {
    auto object = engine::SceneObject::Create("box");
    object->transform()->set_position({10.0f, 0.0f, 0.0f});
    auto* box = object->AddComponent<engine::BoxCollider2D>();
    box->set_size({100.0f, 100.0f});
    // Turned after it entered the world: the test follows the transform without a step.
    object->transform()->set_rotation(engine::Quaternion::Euler(0.0f, 0.0f, 45.0f));
    EXPECT_TRUE(box->OverlapPoint({10.0f, 0.0f}));
    EXPECT_TRUE(box->OverlapPoint({10.0f, 65.0f}));   // along the diagonal, inside (70.7)
    EXPECT_FALSE(box->OverlapPoint({55.0f, 45.0f}));  // a corner of the unturned box
    EXPECT_FALSE(box->OverlapPoint({std::numeric_limits<float>::quiet_NaN(), 0.0f}));
    box->set_enabled(false);
    EXPECT_FALSE(box->OverlapPoint({10.0f, 0.0f}));  // not in the world
}

// A unit quad in the xy plane at z = 5: triangles 0-1-2 and 2-3-0, UVs at its corners.
struct Quad {
    std::vector<Vector3> vertices{{0, 0, 5}, {0, 1, 5}, {1, 1, 5}, {1, 0, 5}};
    std::vector<int32_t> triangles{0, 1, 2, 2, 3, 0};
    std::vector<Vector4> uvs{{0, 0, 0, 0}, {0, 1, 0, 0}, {1, 1, 0, 0}, {1, 0, 0, 0}};
};

TEST(TriangleRaycast, HitsTheNearestTriangleWithItsTextureCoordinate) {
    Quad q;
    struct Case {
        Vector3 origin;
        Vector3 direction;
        bool hit;
        int triangle;
        Vector2 uv;
        float distance;
    };
    const Case cases[] = {
        {{0.25f, 0.75f, 0}, {0, 0, 1}, true, 0, {0.25f, 0.75f}, 5.0f},
        {{0.75f, 0.25f, 0}, {0, 0, 1}, true, 1, {0.75f, 0.25f}, 5.0f},
        {{0.4f, 0.6f, 10}, {0, 0, -1}, true, 0, {0.4f, 0.6f}, 5.0f},  // the back face counts
        {{2.0f, 0.5f, 0}, {0, 0, 1}, false, 0, {}, 0},                 // beside the quad
        {{0.5f, 0.5f, 6}, {0, 0, 1}, false, 0, {}, 0},                 // behind the origin
        {{0.5f, 0.5f, 0}, {1, 0, 0}, false, 0, {}, 0},                 // parallel
        {{0.5f, 0.5f, 0}, {0, 0, 0}, false, 0, {}, 0},                 // no direction
    };
    for (const Case& c : cases) {
        const auto hit = engine::RaycastTriangles(c.origin, c.direction, q.vertices, q.triangles,
                                                  q.uvs);
        ASSERT_EQ(hit.has_value(), c.hit) << c.origin.ToString();
        if (!c.hit) {
            continue;
        }
        EXPECT_EQ(hit->triangleIndex, c.triangle);
        EXPECT_NEAR(hit->textureCoord.x, c.uv.x, 1e-6f);
        EXPECT_NEAR(hit->textureCoord.y, c.uv.y, 1e-6f);
        EXPECT_NEAR(hit->distance, c.distance, 1e-6f);
        EXPECT_NEAR(hit->normal.z, -c.direction.z, 1e-6f);  // faces the ray's origin
    }
}

TEST(TriangleRaycast, TheNearerOfTwoLayersWinsAndBrokenIndicesAreSkipped) {
    Quad q;
    // A second quad at z = 2 drawn after the first.
    for (int i = 0; i < 4; ++i) {
        q.vertices.push_back({q.vertices[i].x, q.vertices[i].y, 2.0f});
        q.uvs.push_back({0.5f, 0.5f, 0, 0});
    }
    q.triangles.insert(q.triangles.end(), {4, 5, 6, 6, 7, 4});
    auto hit = engine::RaycastTriangles({0.25f, 0.75f, 0}, {0, 0, 1}, q.vertices, q.triangles, q.uvs);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->triangleIndex, 2);
    EXPECT_NEAR(hit->distance, 2.0f, 1e-6f);

    // Indices past the vertex list (or negative) and a trailing partial triangle are skipped;
    // without one texture coordinate per vertex the coordinate reads (0, 0).
    const std::vector<int32_t> broken{0, 1, 99, -1, 2, 3, 0, 1, 2, 3};
    hit = engine::RaycastTriangles({0.25f, 0.75f, 0}, {0, 0, 1}, q.vertices, broken, {});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->triangleIndex, 2);
    EXPECT_EQ(hit->textureCoord.x, 0.0f);
}

}  // namespace
