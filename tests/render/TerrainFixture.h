// Shared data of the terrain tests and benchmarks: a 64 x 64 patch grid over a hilly height
// texture, brought into Morton order and given its cell boxes by the jobs, a correct quadtree
// over it (leaves of 4 x 4 cells), cameras with their frustums as the engine's unit planes, and
// the scalar reference of the flat level pass.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/mat4x4.hpp>
#include <random>
#include <vector>

#include "host/render/CullingUtility.h"
#include "host/render/MortonCodeUtils.h"
#include "host/render/NativeTexture.h"
#include "host/render/terrain/TerrainDetailJobs.h"
#include "host/render/terrain/TerrainLayerJobs.h"
#include "platform/jobs/JobSystem.h"
#include "platform/jobs/NativeArray.h"
#include "tests/render/CullingFixture.h"

namespace rendertest {

using namespace KVRS::Rendering;

inline constexpr int32_t kBlock = TerrainConst::MaxCellCount;
inline constexpr int32_t kListLength = kTerrainVisibleListLength;

// A per-index job run over 0 .. length - 1 on the calling thread.
template <class J>
void RunIndices(J job, int32_t length) {
    engine::JobSystem::Run(job, length);
}

// A texture of width x height texels whose (r, g) code heights; the texels are owned here.
inline NativeTexture MakeTexture(int32_t width, int32_t height,
                                 const std::vector<engine::Color32>& texels) {
    NativeTexture texture;
    texture.colors =
        engine::NativeArray<engine::Color32>(width * height, engine::Allocator::Persistent);
    for (int32_t i = 0; i < width * height; ++i) {
        texture.colors[i] = texels[static_cast<size_t>(i)];
    }
    texture.texelSize = {1.0f / static_cast<float>(width), 1.0f / static_cast<float>(height),
                         static_cast<float>(width), static_cast<float>(height)};
    return texture;
}

// Rolling hills: heights 0 .. 1 coded as r + g / 255.
inline std::vector<engine::Color32> HillTexels(int32_t width, int32_t height, uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> noise(0, 255);
    std::vector<engine::Color32> texels(static_cast<size_t>(width * height));
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const double h = 0.5 + 0.3 * std::sin(x * 0.11) * std::cos(y * 0.07) +
                             0.15 * std::sin((x + y) * 0.23);
            const int code = std::clamp(static_cast<int>(h * 255.0), 0, 255);
            texels[static_cast<size_t>(y * width + x)] = {static_cast<uint8_t>(code),
                                                          static_cast<uint8_t>(noise(rng)),
                                                          static_cast<uint8_t>(noise(rng)), 255};
        }
    }
    return texels;
}

// The six planes of a camera, each divided by its normal's length (the engine's unit planes).
inline engine::NativeArray<engine::Plane> FrustumPlanes(const glm::mat4& worldToClip) {
    engine::NativeArray<engine::Plane> planes(6, engine::Allocator::Persistent);
    const std::array<FrustumPlane, 6> raw = FrustumOf(worldToClip);
    for (int i = 0; i < 6; ++i) {
        const glm::vec4& n = raw[static_cast<size_t>(i)].m_Normal;
        const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        planes[i].normal = {n.x / length, n.y / length, n.z / length};
        planes[i].distance = n.w / length;
    }
    return planes;
}

// Where a camera stands relative to the terrain's world square (0 .. 512 on x and z).
enum class CameraPlace { Inside, Above, Outside };

struct TerrainCamera {
    glm::vec3 position{0.0f};
    glm::mat4 worldToClip{1.0f};
};

inline TerrainCamera RandomCamera(std::mt19937& rng, CameraPlace place) {
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    TerrainCamera camera;
    glm::vec3 target(0.0f);
    switch (place) {
        case CameraPlace::Inside:
            camera.position = {unit(rng) * 512.0f, 20.0f + unit(rng) * 40.0f, unit(rng) * 512.0f};
            target = {unit(rng) * 512.0f, 0.0f, unit(rng) * 512.0f};
            break;
        case CameraPlace::Above:
            camera.position = {256.0f + (unit(rng) - 0.5f) * 100.0f, 700.0f + unit(rng) * 300.0f,
                               256.0f + (unit(rng) - 0.5f) * 100.0f};
            target = {256.0f + (unit(rng) - 0.5f) * 200.0f, 0.0f,
                      256.0f + (unit(rng) - 0.5f) * 200.0f};
            break;
        case CameraPlace::Outside:
            camera.position = {-300.0f - unit(rng) * 200.0f, 40.0f + unit(rng) * 100.0f,
                               unit(rng) * 512.0f};
            target = {unit(rng) * 512.0f, 0.0f, unit(rng) * 512.0f};
            break;
    }
    const glm::mat4 projection =
        glm::perspective(glm::radians(30.0f + unit(rng) * 50.0f), 16.0f / 9.0f, 0.3f, 1500.0f);
    camera.worldToClip =
        projection * glm::lookAt(camera.position, target, glm::vec3(0.0f, 1.0f, 0.0f));
    return camera;
}

// The 64 x 64 grid with its Morton order, boxes and quadtree, built once by the jobs.
struct TerrainGrid {
    static constexpr int32_t R = 64;
    static constexpr int32_t kCells = R * R;
    static constexpr int32_t kTexels = 128;
    static constexpr int32_t kTreeDepth = 5;  // levels 0 .. 4; leaves of 16 cells
    static constexpr int32_t kNodes = 1 + 4 + 16 + 64 + 256;

    NativeTexture texture;
    engine::NativeArray<uint16_t> mortonId2CellId{kCells, engine::Allocator::Persistent};
    engine::NativeArray<uint16_t> cellId2MortonId{kCells, engine::Allocator::Persistent};
    engine::NativeArray<uint32_t> mortonCodes{kCells, engine::Allocator::Persistent};
    engine::NativeArray<FrustumBounds> boundsOS{kCells, engine::Allocator::Persistent};
    engine::NativeArray<FrustumBounds> boundsWS{kCells, engine::Allocator::Persistent};
    engine::NativeArray<TerrainLayerCellBounds> parentOS{kNodes, engine::Allocator::Persistent};
    engine::NativeArray<TerrainLayerCellBounds> parentWS{kNodes, engine::Allocator::Persistent};
    // Uniform scale 2 and a shift: exact in float, so a node's world box holds its cells' boxes.
    glm::mat4 objectToWorld =
        glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, -8.0f, 0.0f)), glm::vec3(2.0f));

    TerrainGrid() {
        texture = MakeTexture(kTexels, kTexels, HillTexels(kTexels, kTexels, 9));
        RunIndices(
            TerrainLayerRegisterMortonCode{mortonId2CellId, mortonCodes, static_cast<uint32_t>(R)},
            kCells);
        std::sort(mortonId2CellId.GetUnsafePtr(), mortonId2CellId.GetUnsafePtr() + kCells,
                  MortonCodeUtils::MortonCodeComparer{mortonCodes});
        RunIndices(TerrainLayerSetMapping{cellId2MortonId, mortonId2CellId}, kCells);
        TerrainLayerBuildBoundsOS os{boundsOS,
                                     R,
                                     2.0f,
                                     {256.0f, 30.0f, 256.0f},
                                     {4.0f, 1.0f, 4.0f},
                                     texture,
                                     texture.texelSize,
                                     mortonId2CellId};
        RunIndices(os, kCells);
        RunIndices(TerrainLayerBuildBoundsWS{boundsOS, boundsWS, objectToWorld}, kCells);
        BuildTree();
        RunIndices(TerrainLayerBuildParentBoundsWS{parentOS, parentWS, objectToWorld}, kNodes);
    }
    TerrainGrid(const TerrainGrid&) = delete;
    TerrainGrid& operator=(const TerrainGrid&) = delete;
    ~TerrainGrid() {
        texture.Dispose();
        for (auto* a : {&mortonId2CellId, &cellId2MortonId}) {
            a->Dispose();
        }
        mortonCodes.Dispose();
        boundsOS.Dispose();
        boundsWS.Dispose();
        parentOS.Dispose();
        parentWS.Dispose();
    }

    // The reference builder: node j of depth d covers Morton positions j x size .. with size =
    // 4096 / 4^d, and its box encloses its cells' object-space boxes.
    void BuildTree() {
        int32_t node = 0;
        for (int32_t depth = 0; depth < kTreeDepth; ++depth) {
            const int32_t count = 1 << (2 * depth);
            const int32_t size = kCells / count;
            for (int32_t j = 0; j < count; ++j, ++node) {
                TerrainLayerCellBounds& n = parentOS[node];
                n.startId = static_cast<uint16_t>(j * size);
                n.resolution2 = static_cast<uint16_t>(size);
                n.visible = true;
                n.isLeave = depth == kTreeDepth - 1;
                glm::vec3 lo = boundsOS[j * size].min();
                glm::vec3 hi = boundsOS[j * size].max();
                for (int32_t m = j * size; m < (j + 1) * size; ++m) {
                    lo = glm::min(lo, boundsOS[m].min());
                    hi = glm::max(hi, boundsOS[m].max());
                }
                n.boundingBox.SetMinMax(lo, hi);
            }
        }
    }
};

// The outputs of one level pass, cleared as the scheduler clears them (cellLods to 0xFF so
// that unwritten cells show).
struct LevelOutputs {
    engine::NativeArray<uint8_t> cellLods{TerrainGrid::kCells, engine::Allocator::Persistent};
    engine::NativeArray<TerrainLayerCell> visibleCells{kListLength, engine::Allocator::Persistent};
    engine::NativeArray<int32_t> instanceCounts{5, engine::Allocator::Persistent};

    LevelOutputs() { Clear(); }
    LevelOutputs(const LevelOutputs&) = delete;
    LevelOutputs& operator=(const LevelOutputs&) = delete;
    ~LevelOutputs() {
        cellLods.Dispose();
        visibleCells.Dispose();
        instanceCounts.Dispose();
    }
    void Clear() {
        for (int32_t i = 0; i < cellLods.Length(); ++i) {
            cellLods[i] = 0xFF;
        }
        for (int32_t i = 0; i < 5; ++i) {
            instanceCounts[i] = 0;
        }
    }
    // The words of level block L, sorted (the appends' order is not fixed).
    std::vector<uint32_t> Block(int32_t level) const {
        std::vector<uint32_t> words;
        const int32_t n = std::min(instanceCounts[level], kBlock);
        for (int32_t k = 0; k < n; ++k) {
            words.push_back(visibleCells[(level + 1) * kBlock + k].info);
        }
        std::sort(words.begin(), words.end());
        return words;
    }
    std::vector<uint8_t> Lods() const {
        return {cellLods.GetUnsafePtr(), cellLods.GetUnsafePtr() + cellLods.Length()};
    }
};

struct LevelSettings {
    int32_t startLevel = 0;
    glm::vec4 relativeDistance2{60.0f * 60.0f, 150.0f * 150.0f, 300.0f * 300.0f, 600.0f * 600.0f};
};

inline TerrainLayerLodUpdate FlatJob(const TerrainGrid& grid, const LevelOutputs& out,
                                     const engine::NativeArray<engine::Plane>& planes,
                                     const glm::vec3& camera, const LevelSettings& s = {}) {
    return {grid.boundsWS,      planes,       grid.mortonId2CellId, out.cellLods, out.visibleCells,
            out.instanceCounts, s.startLevel, s.relativeDistance2,  camera};
}

inline TerrainLayerLodUpdate2 TreeJob(const TerrainGrid& grid, const LevelOutputs& out,
                                      const engine::NativeArray<engine::Plane>& planes,
                                      const glm::vec3& camera, const LevelSettings& s = {}) {
    return {grid.parentWS,
            grid.boundsWS,
            planes,
            grid.mortonId2CellId,
            grid.cellId2MortonId,
            out.cellLods,
            out.visibleCells,
            out.instanceCounts,
            s.startLevel,
            s.relativeDistance2,
            camera};
}

// The flat pass written out plainly: cull each Morton position's box, level from the
// thresholds below d2, append in Morton order.
inline void ReferenceFlatPass(const TerrainGrid& grid, LevelOutputs& out,
                              const engine::NativeArray<engine::Plane>& planes,
                              const glm::vec3& camera, const LevelSettings& s = {}) {
    for (int32_t m = 0; m < TerrainGrid::kCells; ++m) {
        const FrustumBounds& box = grid.boundsWS[m];
        if (!CullingUtility::TestPlanesAABB(planes, box)) {
            continue;
        }
        const glm::vec3 d = box.center - camera;
        const float d2 = d.x * d.x + d.y * d.y + d.z * d.z;
        int32_t level = s.startLevel;
        for (int k = 0; k < 4; ++k) {
            level += s.relativeDistance2[k] < d2 ? 1 : 0;
        }
        level = std::clamp(level, 0, 4);
        const uint32_t c = grid.mortonId2CellId[m];
        out.cellLods[static_cast<int32_t>(c)] = static_cast<uint8_t>(level);
        const int32_t k = out.instanceCounts[level]++;
        out.visibleCells[(level + 1) * kBlock + k] =
            (c << 16) | 0x8000u | static_cast<uint32_t>(level);
    }
}

}  // namespace rendertest

namespace rendertest {

// A detail grid of R x R patches of n x n points over a packed texture of random texels, every
// patch handed to the job with a count per point drawn from 0 .. maxCount.
struct DetailScene {
    int32_t n = 8;
    int32_t R = 16;
    NativeTexture texture;
    engine::NativeArray<uint8_t> patchInfo;
    engine::NativeArray<int32_t> patchIds;
    int32_t instances = 0;

    DetailScene(int32_t pointsPerPatch, int32_t patchesPerRow, int32_t maxCount, uint32_t seed)
        : n(pointsPerPatch), R(patchesPerRow) {
        std::mt19937 rng(seed);
        std::vector<engine::Color32> texels(static_cast<size_t>(64 * 64));
        for (engine::Color32& t : texels) {
            t = {static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()),
                 static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng())};
        }
        texture = MakeTexture(64, 64, texels);
        const int32_t patches = R * R;
        patchInfo = engine::NativeArray<uint8_t>(patches * n * n, engine::Allocator::Persistent);
        patchIds = engine::NativeArray<int32_t>(patches, engine::Allocator::Persistent);
        std::uniform_int_distribution<int> count(0, maxCount);
        for (int32_t i = 0; i < patchInfo.Length(); ++i) {
            patchInfo[i] = static_cast<uint8_t>(count(rng));
            instances += patchInfo[i];
        }
        for (int32_t s = 0; s < patches; ++s) {
            patchIds[s] = (s * 7 + 3) % patches;  // handed in an order of their own
        }
    }
    DetailScene(const DetailScene&) = delete;
    DetailScene& operator=(const DetailScene&) = delete;
    ~DetailScene() {
        texture.Dispose();
        patchInfo.Dispose();
        patchIds.Dispose();
    }
    int32_t Points() const { return patchInfo.Length(); }

    InitializeTerrainDetail Job(const engine::NativeList<TerrainDetailMatrix>& list) const {
        InitializeTerrainDetail job;
        job.terrain_DetailResolution = R * n;
        job.terrain_DetailPatchCount = R * R;
        job.terrain_DetailResolutionPerPatch = n;
        job.terrain_DetailPatchResolution = R;
        job.terrain_DetailMaxScale = {1.4f, 2.0f, 1.2f};
        job.terrain_DetailMinScale = {0.6f, 0.8f, 0.7f};
        job.terrainSize = {512.0f, 60.0f, 512.0f};
        job.terrainPos = {0.0f, -5.0f, 0.0f};
        job.terrain_PackTexture_TexelSize = texture.texelSize;
        job.terrain_PackTexture = texture;
        job.terrain_DetailPatchInfo = patchInfo;
        job.terrain_DetailPatchId = patchIds;
        job.terrain_AllPatchDetailData = list.AsParallelWriter();
        return job;
    }
};

// Matrices as sortable word rows, for comparing outputs whose order is not fixed.
inline std::vector<std::array<uint32_t, 12>> SortedWords(const TerrainDetailMatrix* m,
                                                         int32_t count) {
    std::vector<std::array<uint32_t, 12>> rows(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        std::memcpy(rows[static_cast<size_t>(i)].data(), &m[i], sizeof(TerrainDetailMatrix));
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

// The culling pass written out plainly, appending in index order.
inline int32_t ReferenceCulling(const TerrainDetailCullingJob& job, TerrainDetailMatrix* out) {
    int32_t kept = 0;
    for (int32_t i = 0; i < job.terrain_DetailCount; ++i) {
        const TerrainDetailMatrix m = job.terrain_AllPatchDetailData[i];
        const glm::vec3 p = m.position();
        const glm::vec3 d = p - job._CameraPosition;
        const float d2 = d.x * d.x + d.y * d.y + d.z * d.z;
        const float e = job.terrain_DetailExtents.w;
        const glm::vec4& h = job.terrain_DetailScreenRelativeTransitionHeight2;
        const float f = e > h.x * d2 ? 0.3f : e > h.y * d2 ? 0.5f : e > h.z * d2 ? 0.8f : 1.0f;
        if (f == 1.0f || f > TerrainDetailCullingJob::rand3dTo1dState(p) ||
            !CullingUtility::TestPlanesAABB(
                job.viewFrustum, FrustumBounds(p, glm::vec3(job.terrain_DetailExtents)))) {
            continue;
        }
        out[kept++] = m;
    }
    return kept;
}

}  // namespace rendertest
