/*
 * Finds the nearest hit of one ray by testing triangles in list order. Input is widened to double
 * vectors, each index triple passes a chain of rejections, and a survivor replaces the best hit so
 * far. Calls share no state, and the result is empty when no triangle survives.
 */
#include "platform/physics/TriangleRaycast.h"

#include <cmath>

namespace engine {
namespace {

// Determinants below this (relative to the edge lengths) mean a ray parallel to the triangle's
// plane or a degenerate triangle.
constexpr double kParallel = 1e-12;

struct D3 {
    double x, y, z;
};
D3 Of(const Vector3& v) {
    return {v.x, v.y, v.z};
}
D3 Sub(const D3& a, const D3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
D3 Cross(const D3& a, const D3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Dot(const D3& a, const D3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The sign is tested before the cast, since -1 would become a huge size_t.
bool ValidIndex(int32_t index, size_t count) {
    return index >= 0 && static_cast<size_t>(index) < count;
}

}  // namespace

std::optional<TriangleHit> RaycastTriangles(const Vector3& origin, const Vector3& direction,
                                            std::span<const Vector3> vertices,
                                            std::span<const int32_t> triangles,
                                            std::span<const Vector4> uvs) {
    const D3 o = Of(origin);
    const D3 d = Of(direction);
    const bool withUvs = uvs.size() == vertices.size();
    std::optional<TriangleHit> best;
    // One or two indices left over at the end are ignored. Adding to first, instead of subtracting
    // from the size, keeps an empty list from wrapping.
    for (size_t first = 0; first + 2 < triangles.size(); first += 3) {
        const int32_t i0 = triangles[first];
        const int32_t i1 = triangles[first + 1];
        const int32_t i2 = triangles[first + 2];
        if (!ValidIndex(i0, vertices.size()) || !ValidIndex(i1, vertices.size()) ||
            !ValidIndex(i2, vertices.size())) {
            continue;
        }
        // Moeller-Trumbore, in double so thin or distant triangles keep their hits.
        const D3 p0 = Of(vertices[i0]);
        const D3 e1 = Sub(Of(vertices[i1]), p0);
        const D3 e2 = Sub(Of(vertices[i2]), p0);
        const D3 p = Cross(d, e2);
        const double det = Dot(e1, p);
        const double scale = std::sqrt(Dot(e1, e1) * Dot(e2, e2) * Dot(d, d));
        // The negated comparison also rejects NaN. A zero-length edge or direction makes both
        // sides 0 and stops here, before the division.
        if (!(std::fabs(det) > kParallel * scale)) {
            continue;
        }
        // Example: corners (0,0,0), (1,0,0), (0,1,0) and a ray from (0.25,0.25,-1) along (0,0,1)
        // give det -1, u 0.25, v 0.25 and t 1.
        const double inv = 1.0 / det;
        const D3 s = Sub(o, p0);
        const double u = Dot(s, p) * inv;
        if (!(u >= 0.0 && u <= 1.0)) {
            continue;
        }
        const D3 q = Cross(s, e1);
        const double v = Dot(d, q) * inv;
        if (!(v >= 0.0 && u + v <= 1.0)) {
            continue;
        }
        const double t = Dot(e2, q) * inv;
        // The comparison is strict, so of two triangles at the same distance the earlier one in
        // the list stays.
        if (!(t > 0.0) || (best && !(t < best->distance))) {
            continue;
        }
        D3 n = Cross(e1, e2);
        if (Dot(n, d) > 0.0) {
            n = {-n.x, -n.y, -n.z};
        }
        // The determinant equals minus the dot product of n and d, so a triangle that passed the
        // parallel test has a normal with length.
        const double length = std::sqrt(Dot(n, n));
        TriangleHit hit{static_cast<float>(t),
                        Vector3(static_cast<float>(n.x / length), static_cast<float>(n.y / length),
                                static_cast<float>(n.z / length)),
                        Vector2(), static_cast<int>(first / 3)};
        if (withUvs) {
            const double w0 = 1.0 - u - v;
            const Vector4& t0 = uvs[i0];
            const Vector4& t1 = uvs[i1];
            const Vector4& t2 = uvs[i2];
            hit.textureCoord = Vector2(static_cast<float>(w0 * t0.x + u * t1.x + v * t2.x),
                                       static_cast<float>(w0 * t0.y + u * t1.y + v * t2.y));
        }
        best = hit;
    }
    return best;
}

}  // namespace engine
