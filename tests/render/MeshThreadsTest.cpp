// The mesh kernels on worker threads (also run under ThreadSanitizer): 100 collider generations
// of a disk of radius 20 on 8 workers against the scalar reference, the height pass bit for bit,
// and CompressMesh's single job on a worker against the same job run inline.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "host/render/mesh/MeshConvertUtils.h"
#include "platform/jobs/JobSystem.h"
#include "tests/jobs/LeakCheck.h"
#include "tests/render/FloatBits.h"
#include "tests/render/MeshFixture.h"
#include "tests/render/TerrainColliderFixture.h"

namespace KVRS::Rendering {
namespace {

using engine::Allocator;
using engine::JobSystem;
using rendertest::Corner;

class MeshThreads : public engine::testing::LeakCheckedTest {
protected:
    void SetUp() override { JobSystem::SetMaxWorkers(8); }
    void TearDown() override {
        // The worker count goes back to 0 before the base class tears down, so the setting made in
        // SetUp does not carry over into later tests.
        JobSystem::SetMaxWorkers(0);
        engine::testing::LeakCheckedTest::TearDown();
    }
};

// Worker timing decides which id a vertex gets, so the arrays cannot be compared slot by slot. The
// test checks the counts, then that ids and map entries agree, and finally compares triangles by
// their grid corners.
TEST_F(MeshThreads, HundredGenerationsOnEightWorkersMatchTheScalarReference) {
    const int32_t d = 20;
    const int32_t g = 2 * d + 1;
    const int32_t quads = g * g;  // 1,681: the job's bound is the length of vertices
    // The collider has room for the worst case of six indices per quad, 10,086 in all, and is
    // reused for all 100 passes.
    TerrainNativeCollider collider(quads, 6 * quads);
    std::mt19937 rng(121);
    std::uniform_real_distribution<float> jitter(-0.5f, 0.5f);
    rendertest::ReferenceGrid reference;
    for (int32_t pass = 0; pass < 100; ++pass) {
        // Counts, map and arrays are shared between passes, so they are reset before the next job
        // is built on them.
        rendertest::ResetCollider(collider);
        // Moving the centre by up to half a unit on each axis varies the input from pass to pass.
        const glm::vec2 center(jitter(rng), jitter(rng));
        const TerrainGenerateCollider job = rendertest::GenerateJob(collider, d, center, 20.0f);
        // Complete must return before the counts are read, because the workers write them until
        // then.
        JobSystem::ScheduleParallelFor(job, quads, 16).Complete();
        reference.Generate(job, quads);

        const int32_t n = collider.vertexCount[0];
        const int32_t m = collider.indexCount[0];
        ASSERT_EQ(n, static_cast<int32_t>(reference.vertices.size())) << "pass " << pass;
        ASSERT_EQ(m, static_cast<int32_t>(reference.indices.size())) << "pass " << pass;
        // With one map entry per vertex here and the lookup of each vertex below, the map and the
        // vertex array match one to one.
        ASSERT_EQ(collider.vertexMap.Count(), n);
        // Every vertex has its grid coordinates and its map entry, and some index uses it.
        std::vector<bool> used(static_cast<size_t>(n), false);
        for (int32_t k = 0; k < m; ++k) {
            const int32_t id = collider.indices[k];
            // The range is asserted first because the next line uses the id to index the vector.
            ASSERT_TRUE(id >= 0 && id < n) << "pass " << pass << " slot " << k;
            used[static_cast<size_t>(id)] = true;
        }
        for (int32_t id = 0; id < n; ++id) {
            // If two workers raced for the same corner and both added a vertex, the loser's copy
            // could show up here as an id that no index refers to.
            ASSERT_TRUE(used[static_cast<size_t>(id)]) << "orphan vertex " << id;
            const glm::vec4 v = collider.vertices[id];
            const glm::ivec2 p(static_cast<int32_t>(v.x), static_cast<int32_t>(v.z));
            // The cast truncates, so rebuilding the vertex from p and comparing proves that x and
            // z are whole numbers, y is 0 and w is 1. Vertex (3, 0, -7, 1) has the key (3, -7).
            ASSERT_EQ(v, glm::vec4(static_cast<float>(p.x), 0.0f, static_cast<float>(p.y), 1.0f));
            int32_t mapped = -1;
            ASSERT_TRUE(collider.vertexMap.TryGetValue(p, mapped));
            ASSERT_EQ(mapped, id);
        }
        const auto gridOf = [&](int32_t id) {
            const glm::vec4 v = collider.vertices[id];
            return Corner{static_cast<int32_t>(v.x), static_cast<int32_t>(v.z)};
        };
        const auto referenceOf = [&](int32_t id) {
            return reference.vertices[static_cast<size_t>(id)];
        };
        // Each side translates its own ids into corners, which removes the numbering from the
        // comparison.
        ASSERT_EQ(rendertest::Triangles(collider.indices.GetUnsafeReadOnlyPtr(), m, gridOf),
                  rendertest::Triangles(reference.indices.data(), m, referenceOf))
            << "pass " << pass;
    }
    collider.Dispose();
}

TEST_F(MeshThreads, HeightPassOnEightWorkersEqualsItsReferenceBitForBit) {
    TerrainNativeCollider collider(1681, 6 * 1681);
    const TerrainGenerateCollider generate = rendertest::GenerateJob(collider, 20, {0, 0}, 20.0f);
    JobSystem::ScheduleParallelFor(generate, 1681, 16).Complete();
    const int32_t n = collider.vertexCount[0];
    NativeTexture texture = rendertest::MakeTexture(64, 64, rendertest::HillTexels(64, 64, 5));
    TerrainUpdateCollider job;
    job.packTexture = texture;
    // The sub-array is a view of the collider's memory: the job's results are read back through
    // collider.vertices, and only the collider is disposed.
    job.vertices = collider.vertices.GetSubArray(0, n);
    job.posInt = {130.0f, -70.0f};
    job.terrainPos = {100.0f, -3.0f, -100.0f};
    job.terrainSize = {64.0f, 40.0f, 48.0f};
    // The job overwrites the vertices in place, so the reference needs a copy of its input taken
    // before scheduling.
    std::vector<glm::vec4> before(collider.vertices.GetUnsafeReadOnlyPtr(),
                                  collider.vertices.GetUnsafeReadOnlyPtr() + n);
    JobSystem::ScheduleParallelFor(job, n, 8).Complete();
    for (int32_t i = 0; i < n; ++i) {
        const glm::vec4 expected = rendertest::ReferenceHeight(job, before[static_cast<size_t>(i)]);
        ASSERT_TRUE(rendertest::SameBits(collider.vertices[i], expected)) << "vertex " << i;
    }
    texture.Dispose();
    collider.Dispose();
}

TEST_F(MeshThreads, CompressMeshRunsItsJobOnAWorker) {
    std::mt19937 rng(9);
    NativeMesh mesh = rendertest::RandomMesh(rng, 5000);
    // The stream takes six 32-bit words per vertex, 30,000 words for this mesh.
    engine::NativeArray<uint32_t> threaded(6 * 5000, Allocator::TempJob);
    engine::NativeArray<uint32_t> inlined(6 * 5000, Allocator::TempJob);
    glm::vec2 scale{0.0f};
    MeshConvertUtils::CompressMesh(mesh, threaded, scale);
    engine::NativeArray<glm::vec2> pair(1, Allocator::TempJob);
    // The job gets the same mesh but its own outputs, with a one-element array in place of the
    // scale reference that CompressMesh fills.
    const MeshConvertUtils::CompressMeshJob job{mesh, inlined, pair};
    // Calling Execute directly runs the job on the test's own thread, without the scheduler.
    job.Execute();
    EXPECT_EQ(scale, pair[0]);
    EXPECT_EQ(std::memcmp(threaded.GetUnsafeReadOnlyPtr(), inlined.GetUnsafeReadOnlyPtr(),
                          sizeof(uint32_t) * 6 * 5000),
              0);
    pair.Dispose();
    inlined.Dispose();
    threaded.Dispose();
    mesh.Dispose();
}

}  // namespace
}  // namespace KVRS::Rendering
