// The job mesh records' neighbour tests and boxes.
#include "host/render/mesh/JobMesh.h"

namespace KVRS::Rendering {
namespace {

// 0.00001 × 0.00001 rounded to a float.
constexpr float kSamePlaceSquared = 0.00001f * 0.00001f;
// Pins the product's rounding, since the threshold decides which corners count as shared.
static_assert(kSamePlaceSquared == 9.99999944e-11f);

engine::Vector3 ToVector3(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}

}  // namespace

// Compares squared distances, which needs no square root. The test is strict, and a NaN coordinate
// makes it false, so such a point doesn't even match itself.
bool JobMeshPoint::SamePlace(const JobMeshPoint& other) const {
    const glm::vec3 d = vertex - other.vertex;
    return d.x * d.x + d.y * d.y + d.z * d.z < kSamePlaceSquared;
}

JobMeshPoint& JobMeshTriangle::operator[](int32_t index) {
    CheckRange(index);
    return index == 0 ? p0 : index == 1 ? p1 : p2;
}

const JobMeshPoint& JobMeshTriangle::operator[](int32_t index) const {
    CheckRange(index);
    return index == 0 ? p0 : index == 1 ? p1 : p2;
}

bool JobMeshTriangle::HasPoint(const JobMeshPoint& p) const {
    return p0.SamePlace(p) || p1.SamePlace(p) || p2.SamePlace(p);
}

// Counts corners of t found here, not distinct places: if two corners of t coincide, one matching
// place already counts as 2.
bool JobMeshTriangle::IsNeighbor(const JobMeshTriangle& t) const {
    const int32_t shared =
        (HasPoint(t.p0) ? 1 : 0) + (HasPoint(t.p1) ? 1 : 0) + (HasPoint(t.p2) ? 1 : 0);
    return shared >= 2;
}

engine::Bounds JobMeshTriangle::RecalculateBounds() const {
    // Starts as a zero-size box at p0 rather than a default box, so the origin is not drawn in.
    engine::Bounds box(ToVector3(p0.vertex), engine::Vector3::zero);
    box.Encapsulate(ToVector3(p1.vertex));
    box.Encapsulate(ToVector3(p2.vertex));
    return box;
}

bool JobMeshQuad::IsNeighbor(const JobMeshQuad& q) const {
    return triangle0.IsNeighbor(q.triangle0) || triangle1.IsNeighbor(q.triangle1) ||
           triangle0.IsNeighbor(q.triangle1) || triangle1.IsNeighbor(q.triangle0);
}

engine::Bounds JobMeshQuad::RecalculateBounds() {
    engine::Bounds box = triangle0.RecalculateBounds();
    box.Encapsulate(triangle1.RecalculateBounds());
    bounds = box;
    return bounds;
}

void JobCluster::AddQuad(const JobMeshQuad& quad) {
    quads[quadCount] = quad;
    ++quadCount;
}

engine::Bounds JobCluster::RecalculateBounds() {
    // Cleared first, so a quadCount that fails the range test below leaves the zero box, not a
    // stale one.
    bounds = engine::Bounds();
    if (quadCount >= 1 && quadCount <= quads.Length()) {
        // A copy, because the quad's RecalculateBounds writes its own bounds field.
        JobMeshQuad first = quads[0];
        engine::Bounds box = first.RecalculateBounds();
        for (int32_t k = 1; k < quadCount; ++k) {
            JobMeshQuad copy = quads[k];
            box.Encapsulate(copy.RecalculateBounds());
        }
        bounds = box;
    }
    return bounds;
}

}  // namespace KVRS::Rendering
