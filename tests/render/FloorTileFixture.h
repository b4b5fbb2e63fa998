// Shared data of the floor-tile tests and benchmarks: a 256 x 256-cell floor of 8 layers in
// Morton order (about 40 percent of the layer bytes empty), its cell and brick boxes from the
// kernels, a view volume of six axis-aligned world planes (unit normals, so the kernels' plane
// normalisation changes no bit), and the scalar reference of one culling pass written from the
// algorithm apart from the kernels.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <glm/ext/matrix_transform.hpp>
#include <random>
#include <vector>

#include "host/render/MortonCodeUtils.h"
#include "host/render/floortile/FloorTileJobs.h"
#include "platform/core/Plane.h"
#include "platform/jobs/JobSystem.h"

namespace rendertest {

using namespace KVRS::Rendering;

struct FloorGrid {
    static constexpr int32_t kCellsPerRow = 256;
    static constexpr int32_t kCells = kCellsPerRow * kCellsPerRow;
    static constexpr int32_t kLayers = 8;
    static constexpr int32_t kBricksPerRow = kCellsPerRow / 16;
    static constexpr int32_t kBricks = kBricksPerRow * kBricksPerRow;
    static constexpr float kCellSize = 0.5f;  // the floor spans 128 x 128 world units

    glm::vec4 cellResolutionAndSize{0.0f, kCellsPerRow, kCellSize, kCellSize};
    glm::vec4 brickResolutionAndSize{0.0f, kBricksPerRow, 16 * kCellSize, 16 * kCellSize};
    glm::mat4 object2World = glm::translate(glm::mat4(1.0f), glm::vec3(-10.0f, 2.0f, 5.0f));
    glm::vec3 boundingBoxY{2.0f, 0.25f, 1.0f};
    engine::NativeArray<FloorTileCell> cells{kLayers * kCells, engine::Allocator::Persistent};
    engine::NativeArray<FrustumBounds> cellBounds{kCells, engine::Allocator::Persistent};
    engine::NativeArray<FrustumBounds> brickBounds{kBricks, engine::Allocator::Persistent};
    engine::NativeArray<bytebool> bricksVisible{kBricks, engine::Allocator::Persistent};

    explicit FloorGrid(uint32_t seed = 5) {
        MortonCodeUtils::SortMorton2D(cells, kCells, kLayers, FloorTileCellComparer{kCellsPerRow});
        std::mt19937 rng(seed);
        std::uniform_int_distribution<uint32_t> byte(0, 255);
        for (int32_t p = 0; p < kLayers * kCells; ++p) {
            FloorTileCell cell = cells[p];
            cell.set_layer(byte(rng) < 102 ? 255u : byte(rng) % 255u);
            cell.set_mask(byte(rng));
            cells[p] = cell;
        }
        for (int32_t b = 0; b < kBricks; ++b) {
            bricksVisible[b] = b % 17 != 3;
        }
        FloorTileBuildCellBounds cellJob{cells, object2World, boundingBoxY,
                                         cellResolutionAndSize, cellBounds};
        engine::JobSystem::Run(cellJob, kCells);
        FloorTileBuildBrickBounds brickJob{object2World, boundingBoxY, brickResolutionAndSize,
                                           glm::vec4(0.0f, 0.0f, 128.0f, 128.0f), brickBounds};
        engine::JobSystem::Run(brickJob, kBricks);
    }
    ~FloorGrid() {
        cells.Dispose();
        cellBounds.Dispose();
        brickBounds.Dispose();
        bricksVisible.Dispose();
    }
    FloorGrid(const FloorGrid&) = delete;
    FloorGrid& operator=(const FloorGrid&) = delete;
};

struct FloorOutputs {
    engine::NativeArray<uint8_t> states{FloorGrid::kBricks, engine::Allocator::Persistent};
    engine::NativeArray<FloorTileCell> visible{FloorGrid::kLayers * FloorGrid::kCells,
                                               engine::Allocator::Persistent};
    engine::NativeArray<int32_t> counts{FloorGrid::kLayers, engine::Allocator::Persistent};

    FloorOutputs() = default;
    ~FloorOutputs() {
        states.Dispose();
        visible.Dispose();
        counts.Dispose();
    }
    FloorOutputs(const FloorOutputs&) = delete;
    FloorOutputs& operator=(const FloorOutputs&) = delete;

    void ClearCounts() {
        for (int32_t l = 0; l < FloorGrid::kLayers; ++l) {
            counts[l] = 0;
        }
    }
    // Layer l's appended words, sorted (the order inside a block is not fixed).
    std::vector<uint32_t> Block(int32_t l) const {
        std::vector<uint32_t> words;
        for (int32_t k = 0; k < std::min(counts[l], FloorGrid::kCells); ++k) {
            words.push_back(visible[l * FloorGrid::kCells + k]);
        }
        std::sort(words.begin(), words.end());
        return words;
    }
};

// World x in x0 .. x1, z in z0 .. z1, y in -100 .. 100: six planes with axis normals pointing in.
inline engine::NativeArray<engine::Plane> BoxFrustum(float x0, float x1, float z0, float z1) {
    engine::NativeArray<engine::Plane> planes(6, engine::Allocator::Persistent);
    planes[0] = engine::Plane{{1, 0, 0}, -x0};
    planes[1] = engine::Plane{{-1, 0, 0}, x1};
    planes[2] = engine::Plane{{0, 1, 0}, 100.0f};
    planes[3] = engine::Plane{{0, -1, 0}, 100.0f};
    planes[4] = engine::Plane{{0, 0, 1}, -z0};
    planes[5] = engine::Plane{{0, 0, -1}, z1};
    return planes;
}

// The view volume over the first `percent` of the floor's brick rows (world x from -10).
inline engine::NativeArray<engine::Plane> FloorView(int32_t percent) {
    return BoxFrustum(-11.0f, -10.0f + 128.0f * static_cast<float>(percent) / 100.0f + 0.01f,
                      -100.0f, 200.0f);
}

inline FloorTileBrickFitterJob FitterJob(const FloorGrid& grid, FloorOutputs& out,
                                         const engine::NativeArray<engine::Plane>& planes) {
    return {out.states, grid.brickBounds, grid.bricksVisible, planes};
}

inline FloorTileCellCullingJob CullingJob(const FloorGrid& grid, FloorOutputs& out,
                                          const engine::NativeArray<engine::Plane>& planes) {
    return {grid.cells,
            grid.cellBounds,
            out.states,
            planes,
            grid.cellResolutionAndSize,
            grid.brickResolutionAndSize,
            FloorGrid::kLayers,
            FloorGrid::kCells,
            out.visible,
            out.counts};
}

// Both plane verdicts of a box in the plain formula: outside when s + r < 0 for some plane,
// inside when s - r > 0 for all.
inline void ReferenceVerdict(const engine::NativeArray<engine::Plane>& planes,
                             const FrustumBounds& box, bool& inside, bool& outside) {
    inside = true;
    outside = false;
    for (int32_t p = 0; p < 6; ++p) {
        const engine::Plane& plane = planes[p];
        const float s = plane.normal.x * box.center.x + plane.normal.y * box.center.y +
                        plane.normal.z * box.center.z + plane.distance;
        const float r = std::fabs(plane.normal.x) * box.extents.x +
                        std::fabs(plane.normal.y) * box.extents.y +
                        std::fabs(plane.normal.z) * box.extents.z;
        outside = outside || s + r < 0.0f;
        inside = inside && s - r > 0.0f;
    }
}

// One pass in position order: brick states, then each cell's filled layers.
inline void ReferencePass(const FloorGrid& grid, FloorOutputs& out,
                          const engine::NativeArray<engine::Plane>& planes) {
    std::vector<uint8_t> states(FloorGrid::kBricks);
    for (int32_t b = 0; b < FloorGrid::kBricks; ++b) {
        bool inside = false;
        bool outside = false;
        ReferenceVerdict(planes, grid.brickBounds[b], inside, outside);
        states[static_cast<size_t>(b)] =
            !grid.bricksVisible[b] ? 2 : (inside ? 1 : (outside ? 2 : 0));
        out.states[b] = states[static_cast<size_t>(b)];
    }
    for (int32_t i = 0; i < FloorGrid::kCells; ++i) {
        const uint32_t id = grid.cells[i].index();
        const int32_t row = static_cast<int32_t>(id) / FloorGrid::kCellsPerRow;
        const int32_t column = static_cast<int32_t>(id) % FloorGrid::kCellsPerRow;
        const uint8_t s = states[static_cast<size_t>((row / 16) * FloorGrid::kBricksPerRow + column / 16)];
        if (s == 2) {
            continue;
        }
        if (s == 0) {
            bool inside = false;
            bool outside = false;
            ReferenceVerdict(planes, grid.cellBounds[i], inside, outside);
            if (outside) {
                continue;
            }
        }
        for (int32_t l = 0; l < FloorGrid::kLayers; ++l) {
            const FloorTileCell word = grid.cells[l * FloorGrid::kCells + i];
            if (word.layer() != 255u) {
                out.visible[l * FloorGrid::kCells + out.counts[l]++] = word;
            }
        }
    }
}

}  // namespace rendertest
