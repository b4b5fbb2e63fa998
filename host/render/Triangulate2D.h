// Ear-clipping triangulation of a simple 2D polygon given as an outline of points in either
// winding; the triangles index into points() and come out clockwise, the last ear cut first.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

namespace KVRS::Rendering {

// Logged once by Triangulate() when the outline crosses itself.
inline constexpr std::string_view kTriangulateNotSimple =
    "Triangulate2D: the polygon is not simple; returning the triangles cut so far";

class Triangulate2D {
public:
    explicit Triangulate2D(std::span<const glm::vec2> points);

    // The polygon itself, not a copy.
    std::vector<glm::vec2>& points() { return m_Points; }
    const std::vector<glm::vec2>& points() const { return m_Points; }

    // Signed area, positive for counter-clockwise order; 0 for an empty list.
    float Area() const;
    // Three indices per triangle. For a polygon that is not simple: the triangles cut before the
    // search gave up, in the order cut (not reversed), and one warning in the log.
    std::vector<int> Triangulate() const;
    // Fills indices as Triangulate() does; false for a polygon that is not simple.
    bool TryTriangulate(std::vector<int>& indices) const;
    // Whether the corner at position v of the working polygon V (its first n entries) is an ear.
    bool Snip(int u, int v, int w, int n, std::span<const int> V) const;
    // Whether P lies inside triangle ABC or on its boundary.
    static bool InsideTriangle(const glm::vec2& P, const glm::vec2& A, const glm::vec2& B,
                               const glm::vec2& C);

private:
    std::vector<glm::vec2> m_Points;
};

}  // namespace KVRS::Rendering
