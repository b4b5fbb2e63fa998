// Plain value records for clustering a mesh into groups of quads on worker threads: a point, a
// triangle of three points, a quad of two triangles with its box, a cluster of quads with its box
// and normal cone, and a mesh of clusters, with the neighbour tests and box computations. The
// clustering search itself (which quads join which cluster, the cone) belongs to the hot-update
// module. Layouts are natural C++ alignment, listed in docs/render.md.
#pragma once

#include <cstddef>
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <type_traits>

#include "host/render/UnsafeArray.h"
#include "platform/core/Bounds.h"

namespace KVRS::Rendering {

struct JobMeshPoint {
    glm::vec3 vertex{0.0f};
    glm::vec2 uv0{0.0f};
    glm::vec2 uv1{0.0f};
    glm::vec3 normal{0.0f};
    glm::vec4 tangent{0.0f};

    // At the same place: the squared distance of the positions is below 0.00001² as a float
    // product (9.99999944e-11); only `vertex` takes part.
    bool SamePlace(const JobMeshPoint& other) const;
};

struct JobMeshTriangle {
    JobMeshPoint p0;
    JobMeshPoint p1;
    JobMeshPoint p2;

    // 0, 1 and 2 are the valid indices; CheckRange checks nothing, and any other index reads
    // p2 (no memory outside the record is touched).
    JobMeshPoint& operator[](int32_t index);
    const JobMeshPoint& operator[](int32_t index) const;
    void CheckRange(int32_t /*index*/) const {}

    // True when p0, p1 or p2 (tested in that order) is at the same place as p.
    bool HasPoint(const JobMeshPoint& p) const;
    // True when this triangle has two or three of t's corners: a shared edge, or the same one.
    bool IsNeighbor(const JobMeshTriangle& t) const;
    // The box of the three positions.
    engine::Bounds RecalculateBounds() const;
};

struct JobMeshQuad {
    // Working state of the hot-update module's search; nothing here reads or writes it.
    struct SearchResult {
        float distance = 0.0f;
        bool isNeedRemove = false;
    };

    JobMeshTriangle triangle0;
    JobMeshTriangle triangle1;
    engine::Bounds bounds;
    SearchResult searchResult;

    // True when any pair (t0, q.t0), (t1, q.t1), (t0, q.t1), (t1, q.t0) are neighbours.
    bool IsNeighbor(const JobMeshQuad& q) const;
    // bounds = the box of triangle0 grown by the box of triangle1; returned too.
    engine::Bounds RecalculateBounds();
};

struct JobCluster {
    UnsafeArray<JobMeshQuad> quads;
    engine::Bounds bounds;
    glm::vec3 coneNormal{0.0f};  // the normal cone, set by the hot-update module
    float sinConeAngle = 0.0f;
    int32_t quadCount = 0;  // quads in use, at most the length of `quads`

    // Stores the quad at quadCount; the caller keeps quadCount below the length of `quads`.
    void AddQuad(const JobMeshQuad& quad);
    // quadCount = 0; the storage stays.
    void Clear() { quadCount = 0; }
    // The box of the quads in use (each computed on a copy: the stored quads' boxes stay as
    // they are); the zero box when quadCount is 0 or above the length of `quads`.
    engine::Bounds RecalculateBounds();
};

struct JobMesh {
    UnsafeArray<JobCluster> clusters;

    int32_t clusterCount() const { return clusters.Length(); }
};

static_assert(std::is_standard_layout_v<JobMeshPoint> &&
              std::is_trivially_copyable_v<JobMeshPoint>);
static_assert(sizeof(JobMeshPoint) == 56 && alignof(JobMeshPoint) == 4);
static_assert(offsetof(JobMeshPoint, uv0) == 12 && offsetof(JobMeshPoint, uv1) == 20 &&
              offsetof(JobMeshPoint, normal) == 28 && offsetof(JobMeshPoint, tangent) == 40);
static_assert(std::is_standard_layout_v<JobMeshTriangle> &&
              std::is_trivially_copyable_v<JobMeshTriangle>);
static_assert(sizeof(JobMeshTriangle) == 168 && offsetof(JobMeshTriangle, p1) == 56 &&
              offsetof(JobMeshTriangle, p2) == 112);
static_assert(std::is_trivially_copyable_v<JobMeshQuad>);
static_assert(sizeof(JobMeshQuad) == 368 && offsetof(JobMeshQuad, triangle1) == 168 &&
              offsetof(JobMeshQuad, bounds) == 336 && offsetof(JobMeshQuad, searchResult) == 360);
static_assert(std::is_trivially_copyable_v<JobCluster>);
static_assert(sizeof(JobCluster) == 64 && offsetof(JobCluster, bounds) == 16 &&
              offsetof(JobCluster, coneNormal) == 40 && offsetof(JobCluster, sinConeAngle) == 52 &&
              offsetof(JobCluster, quadCount) == 56);
static_assert(sizeof(JobMesh) == 16);

}  // namespace KVRS::Rendering
