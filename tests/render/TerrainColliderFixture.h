// Shared data of the terrain collider tests and benchmarks: a collider with its generation and
// height jobs, and their scalar references (the grid with a std::unordered_map; the heights
// vertex by vertex).
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "host/render/UnsafeExtensions.h"
#include "host/render/terrain/TerrainNativeCollider.h"
#include "tests/render/TerrainFixture.h"

namespace rendertest {

// The disk of `radius` around `center`, with d = distance and g = 2d + 1 quads per row.
inline TerrainGenerateCollider GenerateJob(const TerrainNativeCollider& collider, int32_t distance,
                                           glm::vec2 center, float radius) {
    TerrainGenerateCollider job;
    job.nativeCollider = collider;
    job.offset = center;
    job.distance = distance;
    job.distance2AddOne = 2 * distance + 1;
    job.distanceSquared = radius * radius;
    return job;
}

// Empties the map and both counters for the next generation pass.
inline void ResetCollider(TerrainNativeCollider& collider) {
    collider.vertexMap.Clear();
    collider.indexCount[0] = 0;
    collider.vertexCount[0] = 0;
}

using Corner = std::array<int32_t, 2>;
using CornerTriple = std::array<Corner, 3>;

struct CornerHash {
    size_t operator()(const Corner& c) const {
        return std::hash<uint64_t>{}((uint64_t(uint32_t(c[0])) << 32) | uint32_t(c[1]));
    }
};

// The generation in index order on one thread, with a standard map for the shared corners.
struct ReferenceGrid {
    std::vector<Corner> vertices;
    std::vector<int32_t> indices;

    void Generate(const TerrainGenerateCollider& job, int32_t length) {
        std::unordered_map<Corner, int32_t, CornerHash> ids;
        vertices.clear();
        indices.clear();
        const int32_t g = job.distance2AddOne;
        for (int32_t i = 0; i < length; ++i) {
            const int32_t a = i / g - job.distance;
            const int32_t b = i % g - job.distance;
            const float dx = static_cast<float>(a) - job.offset.x;
            const float dz = static_cast<float>(b) - job.offset.y;
            if (!(dx * dx + dz * dz < job.distanceSquared)) {
                continue;
            }
            const Corner corners[4] = {{a, b}, {a + 1, b}, {a + 1, b + 1}, {a, b + 1}};
            int32_t id[4];
            for (int32_t k = 0; k < 4; ++k) {
                auto [it, added] =
                    ids.try_emplace(corners[k], static_cast<int32_t>(vertices.size()));
                if (added) {
                    vertices.push_back(corners[k]);
                }
                id[k] = it->second;
            }
            for (const int32_t k : {0, 1, 2, 0, 2, 3}) {
                indices.push_back(id[k]);
            }
        }
    }
};

// The triangles of an index list as sorted corner triples (ids resolved through `corner`).
template <class CornerOf>
std::vector<CornerTriple> Triangles(const int32_t* indices, int32_t count, CornerOf corner) {
    std::vector<CornerTriple> triples;
    for (int32_t k = 0; k + 2 < count; k += 3) {
        triples.push_back({corner(indices[k]), corner(indices[k + 1]), corner(indices[k + 2])});
    }
    std::sort(triples.begin(), triples.end());
    return triples;
}

// The height pass vertex by vertex, straight from the rule.
inline glm::vec4 ReferenceHeight(const TerrainUpdateCollider& job, glm::vec4 v) {
    const auto saturate = [](float f) { return std::isnan(f) ? 1.0f : std::clamp(f, 0.0f, 1.0f); };
    const float u = saturate((v.x + job.posInt.x - job.terrainPos.x) / job.terrainSize.x);
    const float w = saturate((v.z + job.posInt.y - job.terrainPos.z) / job.terrainSize.z);
    const glm::vec4 texel = UnsafeExtensions::Sample(job.packTexture, {u, w});
    const float h = texel.r + texel.g * 0.003921569f;
    return {v.x, job.terrainPos.y + h * job.terrainSize.y, v.z, 1.0f};
}

}  // namespace rendertest
