// The job-data value types: 2D and 3D boxes and the frustum plane.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <unordered_set>

#include "host/render/Bounds2D.h"
#include "host/render/FrustumBounds.h"
#include "host/render/FrustumPlane.h"

namespace {

using KVRS::Rendering::Bounds2D;
using KVRS::Rendering::FrustumBounds;
using KVRS::Rendering::FrustumPlane;

// Checks the box and plane value types with small exact numbers: growing, containment, equality,
// hashing and conversion to and from the engine types. The tests are independent and share only
// this NaN, used as a coordinate that must be ignored or rejected. The boxes are built from half
// sizes, whereas the engine box constructor takes a full size. A plane is one vec4 with the normal
// in xyz and the distance in w.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(FrustumBoundsTest, SetMinMaxAndEncapsulate) {
    FrustumBounds box;
    box.SetMinMax({-1, 0, 2}, {3, 4, 4});
    EXPECT_EQ(box.center, glm::vec3(1, 2, 3));
    EXPECT_EQ(box.extents, glm::vec3(2, 2, 1));

    // NaN is skipped for its own axis only: y keeps 0..4 while x grows to 5 and z drops to 1.
    box.Encapsulate(glm::vec3(5, kNaN, 1));
    EXPECT_EQ(box.min(), glm::vec3(-1, 0, 1));
    EXPECT_EQ(box.max(), glm::vec3(5, 4, 4));

    // The added box spans y from -11 to -9, so its low corner moves the minimum and its high
    // corner changes nothing.
    box.Encapsulate(FrustumBounds({0, -10, 0}, {1, 1, 1}));
    EXPECT_EQ(box.min(), glm::vec3(-1, -11, -1));
    EXPECT_EQ(box.max(), glm::vec3(5, 4, 4));
}

TEST(FrustumBoundsTest, ContainsCountsTheBoundary) {
    FrustumBounds box({0, 0, 0}, {1, 2, 3});
    EXPECT_TRUE(box.Contains(glm::vec3(1, -2, 3)));
    EXPECT_FALSE(box.Contains(glm::vec3(1.0001f, 0, 0)));
    // A NaN coordinate counts as outside.
    EXPECT_FALSE(box.Contains(glm::vec3(kNaN, 0, 0)));
    EXPECT_TRUE(box.Contains(box));
    EXPECT_TRUE(box.Contains(FrustumBounds({0.5f, 0, 0}, {0.5f, 2, 3})));
    EXPECT_FALSE(box.Contains(FrustumBounds({0.5f, 0, 0}, {0.6f, 2, 3})));
}

TEST(FrustumBoundsTest, EqualityHashAndEngineConversions) {
    FrustumBounds a({1, 2, 3}, {4, 5, 6});
    FrustumBounds b = a;
    EXPECT_TRUE(a.Equals(b));
    EXPECT_EQ(std::hash<FrustumBounds>{}(a), std::hash<FrustumBounds>{}(b));
    // This is the next float above 6, so equality has no tolerance and the set below keeps two
    // entries.
    b.extents.z = 6.0000005f;
    EXPECT_FALSE(a == b);
    std::unordered_set<FrustumBounds> set{a, b, a};
    EXPECT_EQ(set.size(), 2u);

    engine::Bounds engineBox = a;
    EXPECT_EQ(engineBox.center, engine::Vector3(1, 2, 3));
    EXPECT_EQ(engineBox.size(), engine::Vector3(8, 10, 12));
    EXPECT_EQ(FrustumBounds(engineBox), a);
}

TEST(Bounds2DTest, TakesTheHorizontalPlaneOfAnEngineBox) {
    engine::Bounds engineBox({1, 2, 3}, {8, 10, 12});
    // Engine x and z become the 2D x and y; height is dropped and the sizes 8 and 12 are halved.
    Bounds2D box = engineBox;
    EXPECT_EQ(box.center, glm::vec2(1, 3));
    EXPECT_EQ(box.extents, glm::vec2(4, 6));

    box.Encapsulate(glm::vec2(kNaN, 20));
    EXPECT_EQ(box.min(), glm::vec2(-3, -3));
    EXPECT_EQ(box.max(), glm::vec2(5, 20));
    EXPECT_TRUE(box.Contains(glm::vec2(5, -3)));
    EXPECT_TRUE(box.Contains(Bounds2D({0, 0}, {1, 1})));
    // This box starts at x = -4, left of the -3 edge.
    EXPECT_FALSE(box.Contains(Bounds2D({0, 0}, {4, 1})));
    EXPECT_EQ(std::hash<Bounds2D>{}(box), std::hash<Bounds2D>{}(Bounds2D(box.center, box.extents)));
}

TEST(FrustumPlaneTest, ConstructorsNormaliseTheNormal) {
    // The normal is scaled to length 1 first, then w is minus its dot product with the point: -(1
    // * 3) = -3.
    FrustumPlane fromPoint({0, 2, 0}, glm::vec3(5, 3, 7));
    EXPECT_EQ(fromPoint.m_Normal, glm::vec4(0, 1, 0, -3));
    // A distance passed in is kept as given, not divided by the normal's length of 4.
    FrustumPlane fromDistance({0, 0, -4}, 2.5f);
    EXPECT_EQ(fromDistance.normal(), glm::vec4(0, 0, -1, 2.5f));
    // Counter-clockwise seen from +z: the normal points along +z.
    FrustumPlane fromPoints({0, 0, 1}, {1, 0, 1}, {0, 1, 1});
    EXPECT_EQ(fromPoints.m_Normal, glm::vec4(0, 0, 1, -1));
}

TEST(FrustumPlaneTest, ZeroNormalGivesNaN) {
    // Normalising a zero vector divides zero by zero, hence NaN in the normal; the distance is
    // stored untouched.
    FrustumPlane plane({0, 0, 0}, 1.0f);
    EXPECT_TRUE(std::isnan(plane.m_Normal.x));
    EXPECT_EQ(plane.m_Normal.w, 1.0f);
    // The engine's plane gets a zero normal instead.
    engine::Plane converted = plane;
    EXPECT_EQ(converted.normal.x, 0.0f);
    EXPECT_EQ(converted.distance, 1.0f);
}

TEST(FrustumPlaneTest, ConvertsToAndFromTheEnginePlane) {
    FrustumPlane plane;
    // The length is 5, so y and z become 3/5 and 4/5, while the distance stays 2.
    plane.set_normal({0, 3, 4, 2});  // not unit length: the conversion renormalises
    engine::Plane converted = plane;
    EXPECT_NEAR(converted.normal.y, 0.6f, 1e-7f);
    EXPECT_NEAR(converted.normal.z, 0.8f, 1e-7f);
    EXPECT_EQ(converted.distance, 2.0f);
    engine::Plane engineSide({0, 0, 2}, -1.5f);
    FrustumPlane back = engineSide;
    EXPECT_EQ(back.m_Normal, glm::vec4(0, 0, 1, -1.5f));
    EXPECT_EQ(std::hash<FrustumPlane>{}(back), std::hash<FrustumPlane>{}(FrustumPlane(back)));
}

}  // namespace
