// The terrain collider on one thread: the disk of quads with shared corners in index order, the
// strict radius, the capacities (nothing written past the arrays, a full map raises), and the
// height pass at the terrain's border and for NaN coordinates.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/core/Errors.h"
#include "platform/jobs/JobSystem.h"
#include "platform/render/Mesh.h"
#include "tests/jobs/LeakCheck.h"
#include "tests/render/TerrainColliderFixture.h"

namespace KVRS::Rendering {
namespace {

using engine::Allocator;
using engine::JobSystem;
using rendertest::Corner;

using TerrainCollider = engine::testing::LeakCheckedTest;

Corner GridCorner(const TerrainNativeCollider& c, int32_t id) {
    const glm::vec4 v = c.vertices[id];
    return {static_cast<int32_t>(v.x), static_cast<int32_t>(v.z)};
}

TEST_F(TerrainCollider, UnitDiskGivesFourQuadsOverNineSharedCorners) {
    TerrainNativeCollider collider(9, 24);
    ASSERT_TRUE(collider.IsCreated());
    TerrainGenerateCollider job = rendertest::GenerateJob(collider, 1, {0.5f, 0.5f}, 1.0f);
    JobSystem::Run(job, 9);
    EXPECT_EQ(collider.vertexCount[0], 9);
    EXPECT_EQ(collider.indexCount[0], 24);
    EXPECT_EQ(collider.vertexMap.Count(), 9);
    // Lower corners (0, 0), (0, 1), (1, 0), (1, 1): indices 4, 5, 7, 8, in that order; each quad
    // c00, c10, c11, c00, c11, c01.
    const Corner lower[4] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    for (int32_t q = 0; q < 4; ++q) {
        const auto [a, b] = lower[q];
        const Corner expected[6] = {{a, b}, {a + 1, b},     {a + 1, b + 1},
                                    {a, b}, {a + 1, b + 1}, {a, b + 1}};
        for (int32_t k = 0; k < 6; ++k) {
            EXPECT_EQ(GridCorner(collider, collider.indices[6 * q + k]), expected[k])
                << "quad " << q << " slot " << k;
        }
    }
    std::vector<Corner> corners;
    for (int32_t id = 0; id < 9; ++id) {
        EXPECT_EQ(collider.vertices[id].y, 0.0f);
        EXPECT_EQ(collider.vertices[id].w, 1.0f);
        corners.push_back(GridCorner(collider, id));
        int32_t mapped = -1;
        ASSERT_TRUE(collider.vertexMap.TryGetValue({corners.back()[0], corners.back()[1]}, mapped));
        EXPECT_EQ(mapped, id);
    }
    std::sort(corners.begin(), corners.end());
    EXPECT_EQ(std::unique(corners.begin(), corners.end()), corners.end());  // each corner once
    EXPECT_EQ(corners.front(), (Corner{0, 0}));
    EXPECT_EQ(corners.back(), (Corner{2, 2}));
    collider.Dispose();
}

TEST_F(TerrainCollider, ACornerExactlyOnTheRadiusIsLeftOut) {
    TerrainNativeCollider collider(9, 24);
    // Around (0, 0) with radius 1 the lower corners (±1, 0) and (0, ±1) lie on the circle.
    rendertest::RunIndices(rendertest::GenerateJob(collider, 1, {0.0f, 0.0f}, 1.0f), 9);
    EXPECT_EQ(collider.indexCount[0], 6);
    EXPECT_EQ(collider.vertexCount[0], 4);
    EXPECT_EQ(GridCorner(collider, collider.indices[0]), (Corner{0, 0}));
    collider.Dispose();
}

TEST_F(TerrainCollider, NoCapacityCreatesNothing) {
    for (const auto& [vertices, indices] : {std::pair{0, 24}, std::pair{9, 0}, std::pair{-1, -1}}) {
        TerrainNativeCollider collider(vertices, indices);
        EXPECT_FALSE(collider.IsCreated());
        EXPECT_FALSE(collider.vertexMap.IsCreated());
        EXPECT_FALSE(collider.indices.IsCreated());
        EXPECT_EQ(engine::NativeMemory::LiveBlocks(), 0);
        rendertest::RunIndices(rendertest::GenerateJob(collider, 1, {0.5f, 0.5f}, 1.0f), 9);
        collider.Dispose();
    }
}

TEST_F(TerrainCollider, SmallCapacitiesNeverWritePastTheArrays) {
    // Indices for two quads of the four: the counter counts all 24, slots from 12 on are dropped.
    TerrainNativeCollider few(9, 12);
    rendertest::RunIndices(rendertest::GenerateJob(few, 1, {0.5f, 0.5f}, 1.0f), 9);
    EXPECT_EQ(few.indexCount[0], 24);
    EXPECT_EQ(few.vertexCount[0], 9);
    few.Dispose();

    // Nine vertices for a disk of sixteen corners: the map's writer raises when it is full.
    TerrainNativeCollider small(9, 64);
    EXPECT_THROW(rendertest::RunIndices(rendertest::GenerateJob(small, 1, {0.5f, 0.5f}, 5.0f), 9),
                 engine::InvalidOperationError);
    EXPECT_EQ(small.vertexCount[0], 9);
    small.Dispose();
}

TEST_F(TerrainCollider, IndicesPastTheVerticesAndAZeroRowDoNothingOrRaise) {
    TerrainNativeCollider collider(5, 24);
    TerrainGenerateCollider job = rendertest::GenerateJob(collider, 1, {0.5f, 0.5f}, 1.0f);
    JobSystem::Run(job, 9);  // the job's bound is the length of vertices: indices 5 to 8 do nothing
    EXPECT_EQ(collider.indexCount[0], 6);  // of indices 0 to 4 only 4, the quad (0, 0), is inside
    EXPECT_EQ(collider.vertexCount[0], 4);
    job.distance2AddOne = 0;
    EXPECT_THROW(job.Execute(0), engine::ArgumentError);
    collider.Dispose();
}

TEST_F(TerrainCollider, HeightPassSamplesTheClampedTerrain) {
    // 4 x 4 texels, height code r + g / 255 distinct per texel.
    std::vector<engine::Color32> texels;
    for (int32_t i = 0; i < 16; ++i) {
        texels.push_back(
            engine::Color32(static_cast<uint8_t>(16 * i), static_cast<uint8_t>(i * 7), 0, 255));
    }
    NativeTexture texture = rendertest::MakeTexture(4, 4, texels);
    TerrainNativeCollider collider(8, 6);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const glm::vec4 points[] = {
        {0, 9, 0, 1},       // the middle: u = w = 0.5
        {-100, 0, 1, 1},    // left of the terrain: u clamps to 0
        {100, 0, -100, 1},  // right and below: u = 1, w = 0
        {nan, 0, 0, 1},     // NaN samples as 1
        {1.5f, 0, nan, 1},
    };
    for (int32_t i = 0; i < 5; ++i) {
        collider.vertices[i] = points[i];
    }
    TerrainUpdateCollider job;
    job.packTexture = texture;
    job.vertices = collider.vertices;
    job.posInt = {1.0f, -1.0f};
    job.terrainPos = {-1.0f, 5.0f, -3.0f};
    job.terrainSize = {4.0f, 10.0f, 4.0f};
    JobSystem::Run(job, 5);
    const auto height = [&](int32_t tx, int32_t ty) {
        const engine::Color32 c = texels[static_cast<size_t>(ty * 4 + tx)];
        return 5.0f + (c.r / 255.0f + (c.g / 255.0f) * 0.003921569f) * 10.0f;
    };
    // u = (x + 1 + 1) / 4, w = (z - 1 + 3) / 4; texel = int(u x 3.5), int(w x 3.5).
    EXPECT_EQ(collider.vertices[0], glm::vec4(0, height(1, 1), 0, 1));
    EXPECT_EQ(collider.vertices[1], glm::vec4(-100, height(0, 2), 1, 1));
    EXPECT_EQ(collider.vertices[2], glm::vec4(100, height(3, 0), -100, 1));
    EXPECT_EQ(collider.vertices[3].y, height(3, 1));
    EXPECT_TRUE(std::isnan(collider.vertices[3].x));
    EXPECT_EQ(collider.vertices[4].y, height(3, 3));
    EXPECT_EQ(collider.vertices[5], glm::vec4(0.0f));  // past the handed range: untouched
    collider.Dispose();
    texture.Dispose();
}

TEST_F(TerrainCollider, SetToMeshCopiesTheUsedPartAsOneTriangleSubMesh) {
    TerrainNativeCollider collider(16, 48);
    rendertest::RunIndices(rendertest::GenerateJob(collider, 1, {0.5f, 0.5f}, 1.0f), 9);
    for (int32_t id = 0; id < 9; ++id) {
        collider.vertices[id].y = static_cast<float>(id) * 0.5f;  // a height pass's work
    }
    engine::Mesh mesh("collider");
    const engine::Bounds preset({7, 7, 7}, {1, 1, 1});
    mesh.set_bounds(preset);
    collider.SetToMesh(&mesh);

    ASSERT_EQ(mesh.vertexCount(), 9);
    const std::vector<engine::VertexAttributeDescriptor> layout = mesh.GetVertexAttributes();
    ASSERT_EQ(layout.size(), 1u);
    EXPECT_EQ(layout[0], TerrainNativeCollider::s_MeshLayout[0]);
    EXPECT_EQ(layout[0].attribute, engine::VertexAttribute::Position);
    EXPECT_EQ(layout[0].format, engine::VertexAttributeFormat::Float32);
    EXPECT_EQ(layout[0].dimension, 4);
    EXPECT_EQ(layout[0].stream, 0);
    EXPECT_EQ(mesh.GetVertexBufferStride(0), 16);
    // The stream holds the float4 vertices as they are.
    const std::vector<std::byte> stream = mesh.GetVertexBuffer(0)->bytes();
    ASSERT_EQ(stream.size(), 9u * 16u);
    EXPECT_EQ(std::memcmp(stream.data(), collider.vertices.GetUnsafeReadOnlyPtr(), stream.size()),
              0);
    EXPECT_EQ(mesh.vertices()[3],
              engine::Vector3(collider.vertices[3].x, 1.5f, collider.vertices[3].z));

    EXPECT_EQ(mesh.indexFormat(), engine::IndexFormat::UInt32);
    ASSERT_EQ(mesh.triangles().size(), 24u);
    for (int32_t k = 0; k < 24; ++k) {
        EXPECT_EQ(mesh.triangles()[static_cast<size_t>(k)], collider.indices[k]);
    }
    ASSERT_EQ(mesh.subMeshCount(), 1);
    const engine::SubMeshDescriptor part = mesh.GetSubMesh(0);
    EXPECT_EQ(part.indexStart, 0);
    EXPECT_EQ(part.indexCount, 24);
    EXPECT_EQ(part.topology, engine::MeshTopology::Triangles);
    EXPECT_EQ(mesh.bounds(), preset);  // not recomputed
    EXPECT_EQ(mesh.uploadCount(), 1);
    EXPECT_TRUE(mesh.isReadable());
    EXPECT_THROW(collider.SetToMesh(nullptr), engine::NullReferenceError);
    collider.Dispose();
}

TEST_F(TerrainCollider, SetToMeshRefusesCountsPastTheCapacities) {
    TerrainNativeCollider collider(9, 12);
    rendertest::RunIndices(rendertest::GenerateJob(collider, 1, {0.5f, 0.5f}, 1.0f), 9);
    engine::Mesh mesh("collider");
    try {
        collider.SetToMesh(&mesh);
        ADD_FAILURE() << "no error";
    } catch (const engine::InvalidOperationError& error) {
        EXPECT_STREQ(error.what(),
                     "TerrainNativeCollider: 9 vertices and 24 indices exceed the capacity of 9 "
                     "vertices and 12 indices");
    }
    EXPECT_EQ(mesh.vertexCount(), 0);  // nothing written
    EXPECT_EQ(mesh.uploadCount(), 0);
    // A slot left from an aborted pass that names a vertex past those in use.
    collider.indexCount[0] = 6;
    collider.vertexCount[0] = 2;
    EXPECT_THROW(collider.SetToMesh(&mesh), engine::InvalidOperationError);
    collider.Dispose();
    TerrainNativeCollider empty(0, 0);
    EXPECT_THROW(empty.SetToMesh(&mesh), engine::InvalidOperationError);
}

}  // namespace
}  // namespace KVRS::Rendering
