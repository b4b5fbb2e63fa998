// Ear clipping: the documented index orders, collinear corners, random simple polygons and the
// failure of an outline that crosses itself.
#include "host/render/Triangulate2D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "platform/core/Log.h"

namespace {

using KVRS::Rendering::kTriangulateNotSimple;
using KVRS::Rendering::Triangulate2D;

// Checks ear clipping in two ways: small outlines against exact index lists, and larger ones
// through properties that any correct result has. The table cases pin the order of the indices for
// both windings and for outlines too small to fill. The other tests take the returned indices back
// to the original points and sum signed areas with TriangleArea, which does not depend on the
// class under test. Triangles come out clockwise whichever way the outline runs, so signs matter
// when sums are compared with Area.
struct OutlineCase {
    const char* name;
    std::vector<glm::vec2> points;
    std::vector<int> indices;
};

// googletest finds this overload by argument-dependent lookup and prints the case's name instead
// of its bytes.
void PrintTo(const OutlineCase& c, std::ostream* os) {
    *os << c.name;
}

class TriangulateOrderTest : public ::testing::TestWithParam<OutlineCase> {};

TEST_P(TriangulateOrderTest, GivesTheDocumentedIndices) {
    Triangulate2D polygon(GetParam().points);
    std::vector<int> indices;
    EXPECT_TRUE(polygon.TryTriangulate(indices));
    EXPECT_EQ(indices, GetParam().indices);
    // Asking the same object again must give the same list, so the first call may not use up the
    // outline.
    EXPECT_EQ(polygon.Triangulate(), GetParam().indices);
}

// A counter-clockwise outline is walked backwards: the square gives 3, 2, 1 and then 1, 0, 3,
// while the clockwise one gives 0, 1, 2 and 2, 3, 0. Fewer than three points count as success with
// an empty list. The lambda turns each case's name into the test's suffix.
INSTANTIATE_TEST_SUITE_P(
    Table, TriangulateOrderTest,
    ::testing::Values(OutlineCase{"triangle", {{0, 0}, {1, 0}, {0, 1}}, {1, 0, 2}},
                      OutlineCase{
                          "squareCcw", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {3, 2, 1, 1, 0, 3}},
                      OutlineCase{"squareCw", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, {0, 1, 2, 2, 3, 0}},
                      OutlineCase{"empty", {}, {}}, OutlineCase{"segment", {{0, 0}, {1, 1}}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

float TriangleArea(const std::vector<glm::vec2>& p, int a, int b, int c) {
    // Half the cross product of the edges from a, positive for counter-clockwise corners: (0,0),
    // (1,0), (0,1) gives 0.5.
    return 0.5f * ((p[b].x - p[a].x) * (p[c].y - p[a].y) - (p[b].y - p[a].y) * (p[c].x - p[a].x));
}

TEST(Triangulate2DTest, AreaIsSignedByWinding) {
    EXPECT_EQ(Triangulate2D(std::vector<glm::vec2>{{0, 0}, {1, 0}, {1, 1}, {0, 1}}).Area(), 1.0f);
    EXPECT_EQ(Triangulate2D(std::vector<glm::vec2>{{0, 0}, {0, 1}, {1, 1}, {1, 0}}).Area(), -1.0f);
    EXPECT_EQ(Triangulate2D(std::vector<glm::vec2>{}).Area(), 0.0f);
}

TEST(Triangulate2DTest, CollinearCornersAreSkippedUntilTheyBecomeEars) {
    // Point 1 lies on the straight line between points 0 and 2, so a triangle of those three would
    // have no area.
    std::vector<glm::vec2> points{{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}};
    Triangulate2D polygon(points);
    std::vector<int> indices = polygon.Triangulate();
    ASSERT_EQ(indices.size(), 9u);
    float total = 0.0f;
    for (size_t i = 0; i < indices.size(); i += 3) {
        float area = TriangleArea(points, indices[i], indices[i + 1], indices[i + 2]);
        // The strict comparison also rejects a triangle of zero area.
        EXPECT_LT(area, 0.0f) << "triangles come out clockwise";
        total += area;
    }
    // The triangles sum to -4 and the outline's area is +4. These small coordinates are exact in
    // float, so no tolerance is needed.
    EXPECT_EQ(-total, polygon.Area());
}

TEST(Triangulate2DTest, InsideTriangleCountsTheBoundary) {
    glm::vec2 a{0, 0}, b{4, 0}, c{0, 4};
    EXPECT_TRUE(Triangulate2D::InsideTriangle({1, 1}, a, b, c));
    // This point lies on an edge, the next is a corner, and (2, 2) is on the slanted edge x + y =
    // 4; 2.1 + 2 is just beyond it.
    EXPECT_TRUE(Triangulate2D::InsideTriangle({2, 0}, a, b, c));
    EXPECT_TRUE(Triangulate2D::InsideTriangle({0, 4}, a, b, c));
    EXPECT_TRUE(Triangulate2D::InsideTriangle({2, 2}, a, b, c));
    EXPECT_FALSE(Triangulate2D::InsideTriangle({2.1f, 2}, a, b, c));
    EXPECT_FALSE(Triangulate2D::InsideTriangle({-0.1f, 1}, a, b, c));
}

// A star-shaped outline around the origin: one point per sector of 2 pi / n at a random angle
// and radius, so consecutive points are less than pi apart and the outline is simple; random
// coordinates keep it in general position.
std::vector<glm::vec2> RandomStarPolygon(std::mt19937& rng, int n, bool clockwise) {
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<glm::vec2> points;
    for (int k = 0; k < n; ++k) {
        // The factor 0.9 leaves at least a tenth of a sector between neighbours, so angles
        // strictly increase and no two points share one.
        float angle = (static_cast<float>(k) + 0.9f * unit(rng)) / static_cast<float>(n) * 2.0f *
                      std::numbers::pi_v<float>;
        // Radii from 0.2 to 1.2 keep the points away from the origin.
        float radius = 0.2f + unit(rng);
        points.emplace_back(radius * std::cos(angle), radius * std::sin(angle));
    }
    if (clockwise) {
        std::reverse(points.begin(), points.end());
    }
    return points;
}

TEST(Triangulate2DTest, RandomSimplePolygonsGiveNMinusTwoTrianglesOfTheWholeArea) {
    std::mt19937 rng(8115);
    std::uniform_int_distribution<int> count(3, 80);
    for (int i = 0; i < 1000; ++i) {
        const int n = count(rng);
        // Odd rounds run clockwise, so both windings are covered.
        std::vector<glm::vec2> points = RandomStarPolygon(rng, n, i % 2 == 1);
        Triangulate2D polygon(points);
        std::vector<int> indices;
        ASSERT_TRUE(polygon.TryTriangulate(indices)) << "polygon " << i;
        ASSERT_EQ(indices.size(), static_cast<size_t>(3 * (n - 2))) << "polygon " << i;
        double total = 0.0;
        for (size_t k = 0; k < indices.size(); k += 3) {
            // Signed areas are added, so a triangle of the wrong winding would cancel area and
            // show up in the sum.
            total += TriangleArea(points, indices[k], indices[k + 1], indices[k + 2]);
        }
        double area = std::fabs(polygon.Area());
        ASSERT_NEAR(std::fabs(total), area, 1e-4 * area) << "polygon " << i;
    }
}

TEST(Triangulate2DTest, BowTieReportsFailureAndKeepsThePartialList) {
    std::vector<std::string> warnings;
    engine::Log::SetWriter([&](engine::LogType type, std::string_view line) {
        if (type == engine::LogType::Warning) {
            warnings.emplace_back(line);
        }
    });
    // The edges from (0,0) to (1,1) and from (1,0) to (0,1) cross at (0.5, 0.5).
    Triangulate2D bowTie(std::vector<glm::vec2>{{0, 0}, {1, 1}, {1, 0}, {0, 1}});
    std::vector<int> indices;
    EXPECT_FALSE(bowTie.TryTriangulate(indices));
    std::vector<int> partial = bowTie.Triangulate();
    // The writer holds a reference to the local `warnings`, so it is removed before an ASSERT can
    // leave the test.
    engine::Log::SetWriter({});
    EXPECT_EQ(partial, indices);
    // Zero area: the working polygon runs 3, 2, 1, 0; the ear 3, 2, 1 is cut and the remaining
    // triangle 3, 1, 0 runs clockwise, so the search gives up with that one triangle.
    EXPECT_EQ(indices, (std::vector<int>{3, 2, 1}));
    // Both calls fail, yet only one warning is logged between them.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(kTriangulateNotSimple), std::string::npos);
}

}  // namespace
