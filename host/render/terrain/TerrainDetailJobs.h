// The terrain detail instances: InitializeTerrainDetail expands the per-point instance counts of
// the patches in use into instance matrices regenerated from hashes of the grid coordinates;
// TerrainDetailCullingJob thins them with distance and culls them against the frustum each frame.
//
// Precision: every step is single precision with explicit conversions, except the sines of
// rand3dTo1d, the turn's cosine and sine, the from-to arccos and the half angle's cosine and
// sine, which are the double functions rounded once to float, so the words do not depend on the
// C library's float functions.
//
// Both jobs append inside their output: the list's bounded parallel append, and the survivors'
// counter slot only while it lies inside terrain_DetailMatrices (a stale counter still counts).
#pragma once

#include <cstddef>
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <type_traits>

#include "host/render/CullingUtility.h"
#include "host/render/NativeTexture.h"
#include "platform/jobs/NativeArray.h"
#include "platform/jobs/NativeList.h"

namespace KVRS::Rendering {

// The instance matrix of the instancing shader: an affine 3 x 4 transform by columns,
// p1 = (c0.x, c0.y, c0.z, c1.x), p2 = (c1.y, c1.z, c2.x, c2.y), p3 = (c2.z, t.x, t.y, t.z);
// floats 9, 10 and 11 are the position.
struct TerrainDetailMatrix {
    glm::vec4 p1{0.0f};
    glm::vec4 p2{0.0f};
    glm::vec4 p3{0.0f};

    glm::vec3 position() const { return {p3.y, p3.z, p3.w}; }
    bool operator==(const TerrainDetailMatrix&) const = default;
};

static_assert(std::is_standard_layout_v<TerrainDetailMatrix>);
static_assert(std::is_trivially_copyable_v<TerrainDetailMatrix>);
static_assert(offsetof(TerrainDetailMatrix, p1) == 0 && offsetof(TerrainDetailMatrix, p2) == 16 &&
              offsetof(TerrainDetailMatrix, p3) == 32 && sizeof(TerrainDetailMatrix) == 48);

// A rotation with the scalar part first: (w, x, y, z).
struct TerrainDetailQuaternion {
    float w = 1.0f;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// A 3 x 3 matrix by columns.
struct TerrainDetailMatrix3 {
    glm::vec3 c0{1.0f, 0.0f, 0.0f};
    glm::vec3 c1{0.0f, 1.0f, 0.0f};
    glm::vec3 c2{0.0f, 0.0f, 1.0f};
};

struct InitializeTerrainDetail {
    int32_t terrain_DetailResolution = 0;          // D: detail points per side of the terrain
    int32_t terrain_DetailPatchCount = 0;          // patches handed to the job
    int32_t terrain_DetailResolutionPerPatch = 0;  // n: points per side of a patch
    int32_t terrain_DetailPatchResolution = 0;     // R: patches per row
    glm::vec3 terrain_DetailMaxScale{0.0f};
    glm::vec3 terrain_DetailMinScale{0.0f};
    glm::vec3 terrainSize{0.0f};
    glm::vec3 terrainPos{0.0f};                     // the terrain's corner
    glm::vec4 terrain_PackTexture_TexelSize{0.0f};  // not read
    NativeTexture terrain_PackTexture;              // r, g: height; b, a: octahedral normal
    // Instance count per point, n x n bytes per patch, point (lx, ly) at lx x n + ly.
    engine::NativeArray<uint8_t> terrain_DetailPatchInfo;
    engine::NativeArray<int32_t> terrain_DetailPatchId;  // patch row x R + patch column
    engine::NativeList<TerrainDetailMatrix>::ParallelWriter terrain_AllPatchDetailData;

    // Point i of the handed patches; indices from terrain_DetailPatchCount x n^2 on do nothing.
    void Execute(int32_t index) const;

    // Instance k of detail point (X, Y): Y runs along world x, X along world z.
    void CalculateDetailLocal2WorldMatrix3X4(int32_t baseX, int32_t baseY, int32_t index,
                                             glm::vec4& p1, glm::vec4& p2, glm::vec4& p3) const;

    // A hash of three floats in [0, 1).
    static float rand3dTo1d(const glm::vec3& value);
    static float DecodeFloatRG(const glm::vec2& rg);
    // The unit vector of an octahedral code with u, v in -1 .. 1; z is the pole.
    static glm::vec3 OctahedronToUnitVector(const glm::vec2& uv);
    // The rotation that turns `from` onto `to`: identity for parallel vectors, a half turn about
    // an axis perpendicular to `from` for opposite ones.
    static TerrainDetailQuaternion QuaternionFromToRotation(const glm::vec3& from,
                                                            const glm::vec3& to);
    static TerrainDetailMatrix3 QuaternionToMatrix(const TerrainDetailQuaternion& q);
};

struct TerrainDetailCullingJob {
    engine::NativeArray<int32_t> instanceCount;  // element 0 counts the survivors; zeroed first
    engine::NativeArray<TerrainDetailMatrix> terrain_DetailMatrices;  // the survivors
    engine::NativeList<TerrainDetailMatrix> terrain_AllPatchDetailData;
    int32_t terrain_DetailCount = 0;        // instances to examine
    glm::vec4 terrain_DetailExtents{0.0f};  // xyz: half size of the box; w: size term
    glm::vec4 terrain_DetailScreenRelativeTransitionHeight2{0.0f};  // xyz: thresholds
    glm::vec3 _CameraPosition{0.0f};
    CullingUtility::Frustum viewFrustum;

    void Execute(int32_t index) const;

    // A hash of v.x alone in [0, 1).
    static float rand3dTo1dState(const glm::vec3& value);
};

}  // namespace KVRS::Rendering
