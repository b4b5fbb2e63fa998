// The 3D raycast stand-in: boxes and spheres placed by their transforms, nearest hit first,
// distance limits, layer masks, triggers, and rays that start inside.
#include <gtest/gtest.h>

#include "platform/core/Ray.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "tests/physics/PhysicsFixture.h"

namespace {

using engine::Physics;
using engine::RaycastHit;
using engine::Vector3;

// Checks 3D raycasts against boxes and spheres placed on the z axis. Shape creates a live object
// with one collider, and most tests cast the shared ray from the origin along +z, so an expected
// distance is the centre's z minus half the shape's depth. Shapes that a test does not resize
// count on the default box side of 1 and sphere radius of 0.5.
class RaycastTest : public physics_testing::PhysicsTest {
protected:
    template <class T>
    T* Shape(const char* name, const Vector3& at) {
        auto object = engine::SceneObject::Create(name);
        object->transform()->set_position(at);
        return object->AddComponent<T>();
    }
    const engine::Ray forward{Vector3::zero, Vector3::forward};
};

TEST_F(RaycastTest, TheNearestShapeIsHitWithItsDistancePointAndNormal) {
    auto* box = Shape<engine::BoxCollider>("box", {0.0f, 0.0f, 10.0f});
    box->set_size({2.0f, 2.0f, 2.0f});
    auto* sphere = Shape<engine::SphereCollider>("sphere", {0.0f, 0.0f, 5.0f});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(forward, hit));
    // The sphere was created second but is nearer, so the result depends on distance and not on
    // creation order. Its surface starts at 5 - 0.5 = 4.5.
    EXPECT_EQ(hit.collider, sphere);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-5f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-5f);

    const auto all = Physics::RaycastAll(forward);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1].collider, box);
    // The box is 2 deep around z = 10, so its near face is at 9.
    EXPECT_NEAR(all[1].distance, 9.0f, 1e-5f);
    EXPECT_NEAR(all[1].point.z, 9.0f, 1e-5f);

    // A limit of 4 ends before the sphere at 4.5; a limit of 6 takes in the sphere but not the box
    // at 9.
    EXPECT_FALSE(Physics::Raycast(forward, hit, 4.0f));
    EXPECT_EQ(Physics::RaycastAll(forward, 6.0f).size(), 1u);
}

TEST_F(RaycastTest, ShapesScaleAndTurnWithTheirTransforms) {
    auto* box = Shape<engine::BoxCollider>("box", {0.0f, 0.0f, 10.0f});
    box->transform()->set_localScale({1.0f, 1.0f, 4.0f});  // 4 deep
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(forward, hit));
    // The default depth of 1 scaled by 4 reaches 2 to each side of the centre: 10 - 2 = 8.
    EXPECT_NEAR(hit.distance, 8.0f, 1e-4f);

    box->transform()->set_localScale({1.0f, 1.0f, 1.0f});
    box->transform()->set_rotation(engine::Quaternion::Euler(0.0f, 45.0f, 0.0f));
    ASSERT_TRUE(Physics::Raycast(forward, hit));
    EXPECT_NEAR(hit.distance, 10.0f - 0.70710678f, 1e-4f);  // an edge faces the ray
    // The ray meets the edge between two faces, and either face's normal would do, so only the
    // length is checked.
    EXPECT_NEAR(hit.normal.magnitude(), 1.0f, 1e-5f);
}

TEST_F(RaycastTest, MasksTriggersDisabledShapesAndInsideStartsAreNotHit) {
    auto* sphere = Shape<engine::SphereCollider>("sphere", {0.0f, 0.0f, 5.0f});
    RaycastHit hit;
    sphere->sceneObject()->set_layer(5);
    // The mask has each bit set except that of layer 5, where the sphere is.
    EXPECT_FALSE(Physics::Raycast(forward, hit, Physics::kInfinity, ~(1 << 5)));
    EXPECT_TRUE(Physics::Raycast(forward, hit, Physics::kInfinity, 1 << 5));

    sphere->set_isTrigger(true);
    // The last argument leaves triggers out; the next call shows that they are included by
    // default.
    EXPECT_FALSE(Physics::Raycast(forward, hit, Physics::kInfinity, Physics::kAllLayers, false));
    EXPECT_TRUE(Physics::Raycast(forward, hit));

    // This ray starts at the sphere's centre, and the next one points away from it.
    EXPECT_FALSE(Physics::Raycast(engine::Ray({0.0f, 0.0f, 5.0f}, Vector3::forward), hit));
    EXPECT_FALSE(Physics::Raycast(engine::Ray(Vector3::zero, Vector3::back), hit));

    sphere->set_enabled(false);
    EXPECT_FALSE(Physics::Raycast(forward, hit));
}

}  // namespace
