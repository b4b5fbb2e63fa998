/*
 * Turns per-point instance counts into instance matrices, then thins and culls those matrices for
 * a camera. InitializeTerrainDetail::Execute maps a flat index to a patch and a grid point and
 * appends one matrix per counted instance to a shared list. Scale, turn and offset come from
 * hashes of the grid coordinates and the instance number, so the same inputs give the same
 * instances again, though parallel appends may reorder them. TerrainDetailCullingJob reads a
 * filled list of matrices and copies the survivors to an output array, with an atomic counter
 * handing out the slots.
 */
#include "host/render/terrain/TerrainDetailJobs.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>

#include "host/render/UnsafeExtensions.h"
#include "host/render/terrain/TerrainTexts.h"
#include "platform/core/Errors.h"
#include "platform/jobs/Atomic.h"
#include "platform/jobs/TextFormat.h"

namespace KVRS::Rendering {
namespace {

constexpr float kPi = 3.14159265f;

float RoundedSin(float v) {
    return static_cast<float>(std::sin(static_cast<double>(v)));
}
float RoundedCos(float v) {
    return static_cast<float>(std::cos(static_cast<double>(v)));
}

// Called before the integer divisions below, where a zero divisor would be undefined behaviour;
// the error carries the name of the field at fault.
void CheckGridSize(int64_t size, const char* field) {
    if (size == 0) {
        throw engine::ArgumentError(
            engine::FillPlaceholders(terrain_texts::kZeroGridSize, {std::string(field)}));
    }
}

float Dot(const glm::vec3& a, const glm::vec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

glm::vec3 Cross(const glm::vec3& a, const glm::vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Divided by its length when that is above 0.00001, else the zero vector (a NaN length too).
glm::vec3 Normalize(const glm::vec3& v) {
    const float length = std::sqrt(Dot(v, v));
    if (length > 0.00001f) {
        return {v.x / length, v.y / length, v.z / length};
    }
    return glm::vec3(0.0f);
}

// Row r of a column matrix.
glm::vec3 Row(const TerrainDetailMatrix3& m, int r) {
    return {m.c0[r], m.c1[r], m.c2[r]};
}

// a x b with every element the three products summed left to right, zero terms included.
TerrainDetailMatrix3 Multiply(const TerrainDetailMatrix3& a, const TerrainDetailMatrix3& b) {
    TerrainDetailMatrix3 m;
    glm::vec3* columns[3] = {&m.c0, &m.c1, &m.c2};
    const glm::vec3* right[3] = {&b.c0, &b.c1, &b.c2};
    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 3; ++r) {
            (*columns[c])[r] = Dot(Row(a, r), *right[c]);
        }
    }
    return m;
}

}  // namespace

float InitializeTerrainDetail::rand3dTo1d(const glm::vec3& value) {
    const glm::vec3 s(RoundedSin(value.x), RoundedSin(value.y), RoundedSin(value.z));
    const float d = s.x * 12.9898f + s.y * 78.233f + s.z * 37.719f;
    const float r = RoundedSin(d) * 143758.546875f;
    // Subtracting the floor keeps the fraction for negative products as well: -2.25 has floor -3
    // and gives 0.75.
    return r - std::floor(r);
}

// The second channel counts for 1/255 of the first and refines it: (0.5, 1.0) gives about 0.5039.
// TerrainLayerBuildBoundsOS decodes with the same weight, so instances and culling boxes agree on
// heights.
float InitializeTerrainDetail::DecodeFloatRG(const glm::vec2& rg) {
    return rg.x + rg.y * 0.003921569f;
}

glm::vec3 InitializeTerrainDetail::OctahedronToUnitVector(const glm::vec2& uv) {
    float u = uv.x;
    float v = uv.y;
    const float z = 1.0f - std::fabs(u) - std::fabs(v);
    // A negative z marks the lower half of the sphere, which is folded over the square's corners:
    // (0.75, 0.75) has z -0.5 and unfolds to (0.25, 0.25, -0.5) before scaling. Both folded values
    // are computed before u and v change, since each needs the other's original value.
    if (z < 0.0f) {
        const float foldedU = 1.0f - std::fabs(v);
        const float foldedV = 1.0f - std::fabs(u);
        u = u >= 0.0f ? foldedU : -foldedU;
        v = v >= 0.0f ? foldedV : -foldedV;
    }
    const float length = std::sqrt(u * u + v * v + z * z);
    return {u / length, v / length, z / length};
}

TerrainDetailQuaternion InitializeTerrainDetail::QuaternionFromToRotation(const glm::vec3& from,
                                                                          const glm::vec3& to) {
    const glm::vec3 f = Normalize(from);
    const glm::vec3 t = Normalize(to);
    // Rounding can push the dot product of unit vectors past 1, where acos gives NaN.
    const float dot = std::clamp(Dot(f, t), -1.0f, 1.0f);
    const glm::vec3 axis = Normalize(Cross(f, t));
    // The axis vanishes when the inputs are parallel or opposite, or when one was too short to
    // normalize. The dot product separates the cases; a zero input has dot 0 and takes the
    // identity.
    if (axis == glm::vec3(0.0f)) {
        if (dot >= 0.0f) {
            return {};
        }
        // Opposite: half a turn about an axis perpendicular to `from`.
        glm::vec3 perpendicular = Normalize(Cross(f, glm::vec3(0.0f, 0.0f, 1.0f)));
        // The cross product with z vanishes when `from` runs along z itself, so x steps in. For
        // `from` (0, 1, 0) the first attempt already gives (1, 0, 0).
        if (perpendicular == glm::vec3(0.0f)) {
            perpendicular = Normalize(Cross(f, glm::vec3(1.0f, 0.0f, 0.0f)));
        }
        if (perpendicular == glm::vec3(0.0f)) {
            return {};
        }
        return {0.0f, perpendicular.x, perpendicular.y, perpendicular.z};
    }
    const float theta = static_cast<float>(std::acos(static_cast<double>(dot)));
    const float half = theta / 2.0f;
    const float sine = RoundedSin(half);
    return {RoundedCos(half), axis.x * sine, axis.y * sine, axis.z * sine};
}

// Expects a unit quaternion, as nothing is normalized here. A half turn about x, (0, 1, 0, 0),
// leaves c0 alone and yields c1 (0, -1, 0) and c2 (0, 0, -1).
TerrainDetailMatrix3 InitializeTerrainDetail::QuaternionToMatrix(const TerrainDetailQuaternion& q) {
    const float w = q.w;
    const float x = q.x;
    const float y = q.y;
    const float z = q.z;
    TerrainDetailMatrix3 m;
    m.c0 = {1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y + w * z), 2.0f * (x * z - w * y)};
    m.c1 = {2.0f * (x * y - w * z), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z + w * x)};
    m.c2 = {2.0f * (x * z + w * y), 2.0f * (y * z - w * x), 1.0f - 2.0f * (x * x + y * y)};
    return m;
}

void InitializeTerrainDetail::CalculateDetailLocal2WorldMatrix3X4(int32_t baseX, int32_t baseY,
                                                                  int32_t index, glm::vec4& p1,
                                                                  glm::vec4& p2,
                                                                  glm::vec4& p3) const {
    const auto X = static_cast<float>(baseX);
    const auto Y = static_cast<float>(baseY);
    const auto k = static_cast<float>(index);
    // Three hashes of the same point and instance, made to differ by offsets and argument order,
    // each centred on zero. b and c are used again below for the turn and the sideways offset.
    const float a = rand3dTo1d({X + 193.3024f, Y + 193.3024f, k + 193.3024f}) - 0.5f;
    const float b = rand3dTo1d({X + 1353.1168f, Y, k}) - 0.5f;
    const float c = rand3dTo1d({Y, k, X + 966.512f}) - 0.5f;

    // The sum lies between -1.5 and 1.5, so the factor brings it to about -0.5 .. 0.5 before the
    // shift; a sum of 0.6 gives t of about 0.7. One t drives all three axes, so they grow together
    // from minimum to maximum.
    const float t = std::clamp((a + b + c) * 0.333f + 0.5f, 0.0f, 1.0f);
    const glm::vec3 scale(
        terrain_DetailMinScale.x + (terrain_DetailMaxScale.x - terrain_DetailMinScale.x) * t,
        terrain_DetailMinScale.y + (terrain_DetailMaxScale.y - terrain_DetailMinScale.y) * t,
        terrain_DetailMinScale.z + (terrain_DetailMaxScale.z - terrain_DetailMinScale.z) * t);

    // b + c lies between -1 and 1, so the turn spans a full circle, from -pi to pi.
    const float angle = (b + c) * kPi;
    const float cosine = RoundedCos(angle);
    const float sine = RoundedSin(angle);

    const auto D = static_cast<float>(terrain_DetailResolution);
    // Depends on the grid point alone: every instance of a point shares one height and one normal,
    // whatever its offset.
    const glm::vec2 uv(Y / D, X / D);
    const glm::vec4 texel = UnsafeExtensions::Sample(terrain_PackTexture, uv);
    const float h = DecodeFloatRG({texel.x, texel.y});
    const glm::vec3 v = OctahedronToUnitVector({texel.z * 2.0f - 1.0f, texel.w * 2.0f - 1.0f});
    // The decoded pole is z while up is y here, so the two are swapped. Flat ground decodes to (0,
    // 0, 1), becomes (0, 1, 0) and makes N the identity.
    const TerrainDetailMatrix3 N =
        QuaternionToMatrix(QuaternionFromToRotation({0.0f, 1.0f, 0.0f}, {v.x, v.z, v.y}));

    TerrainDetailMatrix3 Ry;
    Ry.c0 = {cosine, 0.0f, -sine};
    Ry.c1 = {0.0f, 1.0f, 0.0f};
    Ry.c2 = {sine, 0.0f, cosine};
    TerrainDetailMatrix3 S;
    S.c0 = {scale.x, 0.0f, 0.0f};
    S.c1 = {0.0f, scale.y, 0.0f};
    S.c2 = {0.0f, 0.0f, scale.z};
    // Applied from right to left: scale along the instance's own axes, turn about its up axis,
    // then tilt onto the ground normal. Another order would turn it about the wrong axis or skew
    // it.
    const TerrainDetailMatrix3 M = Multiply(Multiply(N, Ry), S);

    const glm::vec3 position(terrainPos.x + terrainSize.x * uv.x - b,
                             terrainPos.y + terrainSize.y * h,
                             terrainPos.z + terrainSize.z * uv.y - c);
    p1 = {M.c0.x, M.c0.y, M.c0.z, M.c1.x};
    p2 = {M.c1.y, M.c1.z, M.c2.x, M.c2.y};
    p3 = {M.c2.z, position.x, position.y, position.z};
}

void InitializeTerrainDetail::Execute(int32_t index) const {
    const int32_t n = terrain_DetailResolutionPerPatch;
    // n^2 wraps in 32 bits as the scheduler's arithmetic does.
    const auto points = static_cast<int32_t>(static_cast<uint32_t>(n) * static_cast<uint32_t>(n));
    if (points < 0) {
        return;
    }
    CheckGridSize(points, "terrain_DetailResolutionPerPatch");
    const int32_t slot = index / points;
    const int32_t local = index % points;
    if (slot >= terrain_DetailPatchCount) {
        return;
    }
    const int32_t count = terrain_DetailPatchInfo[index];
    if (count == 0) {
        return;
    }
    const int64_t R = terrain_DetailPatchResolution;
    CheckGridSize(R, "terrain_DetailPatchResolution");
    const int64_t id = terrain_DetailPatchId[slot];
    const int32_t lx = local / n;
    const int32_t ly = local % n;
    // With n = 16 and R = 4, index 300 is slot 1, local 44, so lx = 2 and ly = 12. Patch id 5 is
    // row 1, column 1, which gives X = 18 and Y = 28.
    const auto X = static_cast<int32_t>(id / R * n + lx);
    const auto Y = static_cast<int32_t>(id % R * n + ly);
    for (int32_t k = 0; k < count; ++k) {
        TerrainDetailMatrix m;
        CalculateDetailLocal2WorldMatrix3X4(X, Y, k, m.p1, m.p2, m.p3);
        // A refused append means the list has no room left, so the point's remaining instances are
        // dropped.
        if (!terrain_AllPatchDetailData.TryAddNoResize(m)) {
            return;
        }
    }
}

float TerrainDetailCullingJob::rand3dTo1dState(const glm::vec3& value) {
    const auto b = std::bit_cast<uint32_t>(value.x);
    const uint32_t s = (b << 13) ^ (b << 17) ^ (b << 5);
    // The upper 23 bits of the mix become the mantissa of a float in [1, 2), and subtracting 1
    // shifts it to [0, 1). An instance that stays in place gets the same value each frame, so
    // thinning does not flicker.
    return std::bit_cast<float>(0x3F800000u | (s >> 9)) - 1.0f;
}

void TerrainDetailCullingJob::Execute(int32_t index) const {
    if (index >= terrain_DetailCount) {
        return;
    }
    const TerrainDetailMatrix m = terrain_AllPatchDetailData[index];
    const glm::vec3 p = m.position();
    const float dx = p.x - _CameraPosition.x;
    const float dy = p.y - _CameraPosition.y;
    const float dz = p.z - _CameraPosition.z;
    const float d2 = dx * dx + dy * dy + dz * dz;
    const float e = terrain_DetailExtents.w;
    const glm::vec4& h = terrain_DetailScreenRelativeTransitionHeight2;
    float f = 0.0f;
    // Multiplying by d2 avoids a division, so an instance at the camera itself is no special case.
    // The first match wins, and f is the threshold below which the hash drops an instance: with e
    // = 4, d2 = 100 and h = (0.1, 0.03, 0.01), 4 > 10 fails, 4 > 3 holds and f is 0.5.
    if (e > h.x * d2) {
        f = 0.3f;
    } else if (e > h.y * d2) {
        f = 0.5f;
    } else if (e > h.z * d2) {
        f = 0.8f;
    } else {
        return;
    }
    if (f > rand3dTo1dState(p)) {
        return;
    }
    // One half size serves all instances; the matrix's own scale and turn do not enter the box.
    const FrustumBounds box(p, glm::vec3(terrain_DetailExtents));
    if (!CullingUtility::TestPlanesAABB(viewFrustum, box)) {
        return;
    }
    // The increment returns the new count, so each survivor gets its own number from 1 up and
    // parallel calls write different slots. The count may end up larger than the number of
    // matrices stored.
    const int32_t k = engine::AtomicIncrement(instanceCount[0]);
    if (k >= 1 && k <= terrain_DetailMatrices.Length()) {
        terrain_DetailMatrices[k - 1] = m;
    }
}

}  // namespace KVRS::Rendering
