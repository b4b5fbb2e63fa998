// Triangulate2D: ear clipping with a bounded search, so an outline that crosses itself ends the
// search instead of looping.
#include "host/render/Triangulate2D.h"

#include <algorithm>
#include <limits>

#include "platform/core/Log.h"

namespace KVRS::Rendering {
namespace {

float Cross(const glm::vec2& a, const glm::vec2& b) {
    return a.x * b.y - a.y * b.x;
}

}  // namespace

Triangulate2D::Triangulate2D(std::span<const glm::vec2> points)
    : m_Points(points.begin(), points.end()) {}

// Shoelace sum: j trails i by one and starts at the last point, so the closing edge counts too.
// The square (0,0), (1,0), (1,1), (0,1) sums to 2 and returns 1.
float Triangulate2D::Area() const {
    const int n = static_cast<int>(m_Points.size());
    float area = 0.0f;
    for (int j = n - 1, i = 0; i < n; j = i++) {
        area += m_Points[j].x * m_Points[i].y - m_Points[i].x * m_Points[j].y;
    }
    return area * 0.5f;
}

std::vector<int> Triangulate2D::Triangulate() const {
    std::vector<int> indices;
    if (!TryTriangulate(indices)) {
        engine::Log::Warning(kTriangulateNotSimple);
    }
    return indices;
}

bool Triangulate2D::TryTriangulate(std::vector<int>& indices) const {
    indices.clear();
    const int n = static_cast<int>(m_Points.size());
    if (n < 3) {
        return true;
    }
    // The working polygon runs counter-clockwise whatever the input's winding.
    std::vector<int> V(static_cast<size_t>(n));
    const bool counterClockwise = Area() > 0.0f;
    for (int i = 0; i < n; ++i) {
        V[static_cast<size_t>(i)] = counterClockwise ? i : n - 1 - i;
    }
    indices.reserve(static_cast<size_t>(n - 2) * 3);
    int nv = n;
    int count = 2 * nv;  // tries left before the outline counts as not simple
    for (int v = nv - 1; nv > 2;) {
        if (count-- <= 0) {
            return false;
        }
        // u, v and w are neighbouring positions that wrap at nv. After a cut at the last position
        // v equals the reduced nv, hence the first test.
        int u = v < nv ? v : 0;
        v = u + 1 < nv ? u + 1 : 0;
        int w = v + 1 < nv ? v + 1 : 0;
        if (Snip(u, v, w, nv, V)) {
            indices.push_back(V[static_cast<size_t>(u)]);
            indices.push_back(V[static_cast<size_t>(v)]);
            indices.push_back(V[static_cast<size_t>(w)]);
            std::copy(V.begin() + v + 1, V.begin() + nv, V.begin() + v);
            --nv;
            // Each cut renews the budget, so the search ends only after two full rounds over the
            // remaining corners without an ear.
            count = 2 * nv;
        }
    }
    // Reversing the whole list also flips each triangle to clockwise: the unit square's cuts 3,0,1
    // and 1,2,3 become 3,2,1 and 1,0,3.
    std::reverse(indices.begin(), indices.end());
    return true;
}

bool Triangulate2D::Snip(int u, int v, int w, int n, std::span<const int> V) const {
    const glm::vec2& A = m_Points[static_cast<size_t>(V[static_cast<size_t>(u)])];
    const glm::vec2& B = m_Points[static_cast<size_t>(V[static_cast<size_t>(v)])];
    const glm::vec2& C = m_Points[static_cast<size_t>(V[static_cast<size_t>(w)])];
    // Twice the signed area of ABC, positive for a left turn at B.
    float z = (B.x - A.x) * (C.y - A.y) - (B.y - A.y) * (C.x - A.x);
    // Reflex or degenerate corner.
    if (z < std::numeric_limits<float>::denorm_min()) {
        return false;
    }
    for (int p = 0; p < n; ++p) {
        // Corners are skipped by position, so another point with the same coordinates as A, B or C
        // still blocks the ear.
        if (p == u || p == v || p == w) {
            continue;
        }
        if (InsideTriangle(m_Points[static_cast<size_t>(V[static_cast<size_t>(p)])], A, B, C)) {
            return false;
        }
    }
    return true;
}

// The sign of each cross product tells on which side of an edge P lies. Snip passes
// counter-clockwise triangles, where P is inside if no sign is negative and a zero puts it on an
// edge; the all-negative case covers clockwise ones.
bool Triangulate2D::InsideTriangle(const glm::vec2& P, const glm::vec2& A, const glm::vec2& B,
                                   const glm::vec2& C) {
    float d1 = Cross(P - B, P - C);
    float d2 = Cross(P - A, P - B);
    float d3 = Cross(P - C, P - A);
    bool anyNegative = d1 < 0.0f || d2 < 0.0f || d3 < 0.0f;
    bool allNegative = d1 < 0.0f && d2 < 0.0f && d3 < 0.0f;
    return allNegative || !anyNegative;
}

}  // namespace KVRS::Rendering
