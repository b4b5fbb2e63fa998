// Colours, rects, bounds, planes and rays.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Math.h"

namespace engine {
namespace {

// Pins the number-level behaviour of colour conversion, rectangles, boxes, planes and rays:
// rounding, clamping, which edges count as inside, and what a failed ray query writes back. The
// cases build small shapes whose results can be worked out by hand and compare them exactly where
// the arithmetic allows it. Byte conversion runs as a table of parameters, while the other shapes
// have one test per group of rules. The tests share no state, so their order does not matter.
struct ByteCase {
    float component;
    uint8_t byte;
};

class ColorToBytes : public ::testing::TestWithParam<ByteCase> {};

TEST_P(ColorToBytes, ClampsScalesAndRounds) {
    const ByteCase& c = GetParam();
    EXPECT_EQ(Color32(Color(c.component, 0, 0, 1)).r, c.byte);
}

// 0.5 scales to 127.5 and must round up to 128, and 0.2 gives 51. Values outside 0 to 1 clamp, and
// NaN must come out as 0.
INSTANTIATE_TEST_SUITE_P(Cases, ColorToBytes,
                         ::testing::Values(ByteCase{0.0f, 0}, ByteCase{1.0f, 255},
                                           ByteCase{0.5f, 128}, ByteCase{1.5f, 255},
                                           ByteCase{-0.2f, 0}, ByteCase{std::nanf(""), 0},
                                           ByteCase{0.2f, 51}));

TEST(Color, NamedColoursAndConversions) {
    EXPECT_EQ(Color::yellow, Color(1.0f, 0.92156863f, 0.015686275f, 1.0f));
    EXPECT_EQ(Color::clear.a, 0.0f);
    EXPECT_EQ(Color(Color32(255, 0, 51, 255)), Color(1.0f, 0.0f, 0.2f, 1.0f));
    EXPECT_EQ(Color::Lerp(Color::black, Color::white, 0.5f), Color(0.5f, 0.5f, 0.5f, 1.0f));
    // The byte blend drops the fraction: 127.5 becomes 127 here, while the Color conversion above
    // turns the same value into 128.
    EXPECT_EQ(Color32::Lerp(Color32(0, 0, 0, 0), Color32(255, 255, 255, 255), 0.5f),
              Color32(127, 127, 127, 127));
    // The blend reaches 400, which must stop at 255 and not wrap round to 144.
    EXPECT_EQ(Color32::LerpUnclamped(Color32(0, 0, 0, 0), Color32(200, 0, 0, 0), 2.0f).r, 255);
    EXPECT_NEAR(Color::white.grayscale(), 1.0f, 1e-6f);
}

TEST(Rect, ContainsTakesMinEdgesButNotMaxEdges) {
    Rect r{10, 20, 100, 50};
    EXPECT_TRUE(r.Contains(Vector2(10, 20)));
    EXPECT_FALSE(r.Contains(Vector2(110, 30)));
    EXPECT_FALSE(r.Contains(Vector2(50, 70)));
    EXPECT_EQ(r.center(), Vector2(60, 45));
    EXPECT_EQ(r.max(), Vector2(110, 70));
    // A negative size stays as given unless the caller allows the inverse.
    Rect flipped{110, 70, -100, -50};
    EXPECT_EQ(flipped.min(), Vector2(110, 70));
    EXPECT_FALSE(flipped.Contains(Vector2(50, 30)));
    EXPECT_TRUE(flipped.Contains(Vector2(50, 30), true));
}

TEST(Rect, EdgeSettersKeepTheOppositeEdge) {
    Rect r{0, 0, 10, 10};
    // The width shrinks from 10 to 6 so that the right edge stays at 10.
    r.set_xMin(4);
    EXPECT_EQ(r, Rect(4, 0, 6, 10));
    r.set_yMax(3);
    EXPECT_EQ(r, Rect(4, 0, 6, 3));
}

TEST(Rect, OverlapsNeedsSharedArea) {
    Rect a{0, 0, 10, 10};
    EXPECT_TRUE(a.Overlaps(Rect(5, 5, 10, 10)));
    // The two share only the edge x = 10, which is no area.
    EXPECT_FALSE(a.Overlaps(Rect(10, 0, 5, 5)));
    // With its negative width this one covers x from 5 to 15, seen only when the inverse is
    // allowed.
    Rect mirrored{15, 5, -10, 2};
    EXPECT_FALSE(a.Overlaps(mirrored));
    EXPECT_TRUE(a.Overlaps(mirrored, true));
}

TEST(Bounds, EncapsulateContainsAndIntersects) {
    // The second argument is the full size, so the box reaches 1 each way from its centre.
    Bounds b{Vector3::zero, Vector3(2, 2, 2)};
    EXPECT_EQ(b.min(), Vector3(-1, -1, -1));
    // The maximum corner counts as inside, unlike in Rect.
    EXPECT_TRUE(b.Contains(Vector3(1, 1, 1)));
    EXPECT_FALSE(b.Contains(Vector3(1.01f, 0, 0)));
    // The x range grows from -1..1 to -1..3, which moves the centre as well as the size.
    b.Encapsulate(Vector3(3, 0, 0));
    EXPECT_EQ(b.center, Vector3(1, 0, 0));
    EXPECT_EQ(b.size(), Vector3(4, 2, 2));
    // This box starts at x = 3, exactly where b ends, and touching is enough. The next one starts
    // at 3.5.
    EXPECT_TRUE(b.Intersects(Bounds(Vector3(4, 0, 0), Vector3(2, 2, 2))));
    EXPECT_FALSE(b.Intersects(Bounds(Vector3(4.5f, 0, 0), Vector3(2, 2, 2))));
    b.Encapsulate(Bounds(Vector3(0, 5, 0), Vector3(1, 1, 1)));
    EXPECT_EQ(b.max(), Vector3(3, 5.5f, 1));
    // The amount is added to the whole size, not to each side: y goes from 6.5 to 7.5.
    b.Expand(1.0f);
    EXPECT_EQ(b.size(), Vector3(5, 7.5f, 3));
}

TEST(Bounds, IntersectRayReportsTheEntryDistance) {
    Bounds b{Vector3(0, 0, 10), Vector3(2, 2, 2)};
    float distance = -1.0f;
    EXPECT_TRUE(b.IntersectRay(Ray(Vector3::zero, Vector3::forward), distance));
    EXPECT_NEAR(distance, 9.0f, 1e-5f);
    EXPECT_FALSE(b.IntersectRay(Ray(Vector3::zero, Vector3::back)));
    EXPECT_FALSE(b.IntersectRay(Ray(Vector3(5, 0, 0), Vector3::forward)));
    // A ray that starts inside the box hits at distance 0.
    EXPECT_TRUE(b.IntersectRay(Ray(Vector3(0, 0, 10), Vector3::up), distance));
    EXPECT_EQ(distance, 0.0f);
}

TEST(Plane, DistancesAndRaycast) {
    // The normal comes first, then a point. It is scaled to length 1, without which the distances
    // below would be doubled.
    Plane ground{Vector3(0, 2, 0), Vector3(0, 1, 0)};
    EXPECT_EQ(ground.normal, Vector3::up);
    EXPECT_FLOAT_EQ(ground.GetDistanceToPoint(Vector3(5, 4, 5)), 3.0f);
    EXPECT_FLOAT_EQ(ground.GetDistanceToPoint(Vector3(0, -1, 0)), -2.0f);
    EXPECT_EQ(ground.ClosestPointOnPlane(Vector3(3, 7, 3)), Vector3(3, 1, 3));
    EXPECT_TRUE(ground.GetSide(Vector3(0, 2, 0)));

    float enter = 0.0f;
    EXPECT_TRUE(ground.Raycast(Ray(Vector3(0, 5, 0), Vector3::down), enter));
    EXPECT_FLOAT_EQ(enter, 4.0f);
    // The plane lies behind the ray, so the call fails but still writes the negative distance. A
    // parallel ray writes 0.
    EXPECT_FALSE(ground.Raycast(Ray(Vector3(0, 5, 0), Vector3::up), enter));
    EXPECT_FLOAT_EQ(enter, -4.0f);
    EXPECT_FALSE(ground.Raycast(Ray(Vector3(0, 5, 0), Vector3::right), enter));
    EXPECT_EQ(enter, 0.0f);

    // The order of the points decides the facing: forward cross right gives up.
    Plane fromPoints{Vector3::zero, Vector3::forward, Vector3::right};
    EXPECT_EQ(fromPoints.normal, Vector3::up);
}

TEST(Ray, NormalisesItsDirection) {
    Ray ray{Vector3(1, 0, 0), Vector3(0, 0, 5)};
    EXPECT_EQ(ray.direction, Vector3::forward);
    // The distance counts along the unit direction, so 2 moves z by 2 and not by 10.
    EXPECT_EQ(ray.GetPoint(2), Vector3(1, 0, 2));
}

}  // namespace
}  // namespace engine
