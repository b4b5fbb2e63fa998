// The mesh kernels, in one run:
//  - CompressMesh at 10,000 and 1,000,000 vertices (its single job on one worker, the caller
//    blocking), in time per vertex, against a memcpy of its input bytes (56 per vertex);
//  - the terrain collider's generation for distance 8 to 64 on 1, 2, 4 and 8 workers, against its
//    scalar reference with a std::unordered_map (both include clearing the map and counters), and
//    the height pass on 1, 2, 4 and 8 workers against its scalar reference;
//  - NativeMesh::GetTriangles over 100,000 triangles in time per triangle, against a memcpy of
//    its output bytes (168 per triangle).
#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "host/render/mesh/MeshConvertUtils.h"
#include "platform/jobs/JobSystem.h"
#include "tests/render/MeshFixture.h"
#include "tests/render/TerrainColliderFixture.h"

namespace {

using namespace KVRS::Rendering;
using engine::Allocator;
using engine::JobSystem;
using engine::NativeArray;

// Times the mesh compression, terrain collider and triangle kernels against reference code or
// plain copies. Scenes are built on first use, kept in function-local statics and shared by the
// benchmarks that ask for the same size, so setup stays out of the timed loops. ColliderScene
// generates its grid while being constructed, because the height pass works on a view of the
// vertices which that run produced. Later generation runs write to that same collider and must
// clear it first. Each benchmark gives PerItem its work per iteration, which turns it into a time
// per item.
void PerItem(benchmark::State& state, int64_t items, const char* name) {
    // The count is per iteration; the first flag multiplies it by the iterations and divides by
    // the time, and kInvert flips it. For example, 10,000 vertices at 100 microseconds an
    // iteration print as 10 ns.
    state.counters[name] = benchmark::Counter(
        static_cast<double>(items),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// ---- Compressed vertex stream ----------------------------------------------------------------

struct CompressScene {
    NativeMesh mesh;
    NativeArray<uint32_t> out;
    explicit CompressScene(int32_t n) {
        // Seeding with the size gives each vertex count its own repeatable mesh.
        std::mt19937 rng(static_cast<uint32_t>(n));
        mesh = rendertest::RandomMesh(rng, n);
        // Six 32-bit words, or 24 bytes, per vertex: 10,000 vertices need 60,000 words.
        out = NativeArray<uint32_t>(6 * n, Allocator::Persistent);
    }
    ~CompressScene() {
        out.Dispose();
        mesh.Dispose();
    }
};

CompressScene& CompressOf(int64_t n) {
    static std::map<int64_t, std::unique_ptr<CompressScene>> scenes;
    // A new key gets a null pointer here, which the test below takes as the sign to build the
    // scene.
    auto& scene = scenes[n];
    if (!scene) {
        scene = std::make_unique<CompressScene>(static_cast<int32_t>(n));
    }
    return *scene;
}

void BM_CompressMesh(benchmark::State& state) {
    CompressScene& s = CompressOf(state.range(0));
    glm::vec2 scale{0.0f};
    for (auto _ : state) {
        MeshConvertUtils::CompressMesh(s.mesh, s.out, scale);
        benchmark::DoNotOptimize(scale);
    }
    PerItem(state, state.range(0), "time_per_vertex");
}
// Real time is needed because the work is done on a worker while the caller just waits.
BENCHMARK(BM_CompressMesh)
    ->Arg(10000)
    ->Arg(1000000)
    ->ArgName("vertices")
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

void BM_CompressMeshInputMemcpy(benchmark::State& state) {
    CompressScene& s = CompressOf(state.range(0));
    const auto n = static_cast<size_t>(state.range(0));
    // 56 bytes is the sum of the five streams copied below: 12 + 8 + 8 + 12 + 16.
    std::vector<std::byte> copy(56 * n);
    for (auto _ : state) {
        std::byte* to = copy.data();
        // Moves the write position on after each copy, so the streams lie back to back. With
        // 10,000 vertices they start at bytes 0, 120,000, 200,000, 280,000 and 400,000 and end at
        // 560,000.
        const auto take = [&](const void* from, size_t bytes) {
            std::memcpy(to, from, bytes);
            to += bytes;
        };
        take(s.mesh.vertices.GetUnsafeReadOnlyPtr(), 12 * n);
        take(s.mesh.uvs0.GetUnsafeReadOnlyPtr(), 8 * n);
        take(s.mesh.uvs1.GetUnsafeReadOnlyPtr(), 8 * n);
        take(s.mesh.normals.GetUnsafeReadOnlyPtr(), 12 * n);
        take(s.mesh.tangents.GetUnsafeReadOnlyPtr(), 16 * n);
        benchmark::ClobberMemory();
    }
    PerItem(state, state.range(0), "time_per_vertex");
}
BENCHMARK(BM_CompressMeshInputMemcpy)
    ->Arg(10000)
    ->Arg(1000000)
    ->ArgName("vertices")
    ->Unit(benchmark::kMicrosecond);

// ---- Terrain collider ------------------------------------------------------------------------

struct ColliderScene {
    int32_t distance;
    // A square of 2d + 1 quads a side: distance 8 gives 17 x 17 = 289, distance 64 gives 16,641.
    // It is declared before collider, whose sizes are computed from it.
    int32_t quads;
    TerrainNativeCollider collider;
    TerrainGenerateCollider job;
    NativeTexture texture;
    TerrainUpdateCollider height;
    // Copy of the vertices from before any height pass, which the scalar reference reads while the
    // job works on the collider's own buffer.
    std::vector<glm::vec4> flat;
    explicit ColliderScene(int32_t d)
        : distance(d), quads((2 * d + 1) * (2 * d + 1)), collider(quads, 6 * quads) {
        job = rendertest::GenerateJob(collider, d, {0.25f, -0.25f}, static_cast<float>(d));
        // Has to finish before vertexCount and the vertices are read below.
        JobSystem::ScheduleParallelFor(job, quads, 64).Complete();
        texture = rendertest::MakeTexture(256, 256, rendertest::HillTexels(256, 256, 3));
        height.packTexture = texture;
        // Covers just the vertices that were generated, not the full capacity. The memory belongs
        // to the collider, so the destructor does not release this view separately.
        height.vertices = collider.vertices.GetSubArray(0, collider.vertexCount[0]);
        height.terrainPos = {-100.0f, 0.0f, -100.0f};
        height.terrainSize = {200.0f, 30.0f, 200.0f};
        flat.assign(height.vertices.GetUnsafePtr(),
                    height.vertices.GetUnsafePtr() + height.vertices.Length());
    }
    ~ColliderScene() {
        texture.Dispose();
        collider.Dispose();
    }
};

ColliderScene& ColliderOf(int64_t d) {
    static std::map<int64_t, std::unique_ptr<ColliderScene>> scenes;
    auto& scene = scenes[d];
    if (!scene) {
        scene = std::make_unique<ColliderScene>(static_cast<int32_t>(d));
    }
    return *scene;
}

void BM_ColliderGenerateScalarReference(benchmark::State& state) {
    ColliderScene& s = ColliderOf(state.range(0));
    rendertest::ReferenceGrid reference;
    for (auto _ : state) {
        reference.Generate(s.job, s.quads);
        benchmark::DoNotOptimize(reference.indices.data());
    }
    PerItem(state, s.quads, "time_per_quad");
}
BENCHMARK(BM_ColliderGenerateScalarReference)
    ->RangeMultiplier(2)
    ->Range(8, 64)
    ->ArgName("distance")
    ->Unit(benchmark::kMicrosecond);

void BM_ColliderGenerate(benchmark::State& state) {
    ColliderScene& s = ColliderOf(state.range(0));
    JobSystem::SetMaxWorkers(static_cast<int32_t>(state.range(1)));
    for (auto _ : state) {
        // Generation needs an empty map and zeroed counters; otherwise a run would meet the
        // entries of the one before. The reset is timed, like the clearing in the reference.
        rendertest::ResetCollider(s.collider);
        JobSystem::ScheduleParallelFor(s.job, s.quads, 64).Complete();
    }
    JobSystem::SetMaxWorkers(0);
    PerItem(state, s.quads, "time_per_quad");
}
BENCHMARK(BM_ColliderGenerate)
    ->ArgsProduct({{8, 16, 32, 64}, {1, 2, 4, 8}})
    ->ArgNames({"distance", "workers"})
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

void BM_ColliderHeightScalarReference(benchmark::State& state) {
    ColliderScene& s = ColliderOf(state.range(0));
    // A separate output leaves flat untouched, so each iteration starts from the same input.
    std::vector<glm::vec4> out(s.flat.size());
    for (auto _ : state) {
        for (size_t i = 0; i < s.flat.size(); ++i) {
            out[i] = rendertest::ReferenceHeight(s.height, s.flat[i]);
        }
        benchmark::ClobberMemory();
    }
    PerItem(state, static_cast<int64_t>(s.flat.size()), "time_per_vertex");
}
BENCHMARK(BM_ColliderHeightScalarReference)
    ->Arg(64)
    ->ArgName("distance")
    ->Unit(benchmark::kMicrosecond);

void BM_ColliderHeight(benchmark::State& state) {
    ColliderScene& s = ColliderOf(state.range(0));
    JobSystem::SetMaxWorkers(static_cast<int32_t>(state.range(1)));
    for (auto _ : state) {
        JobSystem::ScheduleParallelFor(s.height, s.height.vertices.Length(), 256).Complete();
    }
    JobSystem::SetMaxWorkers(0);
    // Divides by generated vertices, not by quads as the generation benchmarks do.
    PerItem(state, s.height.vertices.Length(), "time_per_vertex");
}
BENCHMARK(BM_ColliderHeight)
    ->ArgsProduct({{64}, {1, 2, 4, 8}})
    ->ArgNames({"distance", "workers"})
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

// ---- Triangles of a native mesh --------------------------------------------------------------

struct TriangleScene {
    static constexpr int32_t kTriangles = 100000;
    NativeMesh mesh;
    NativeArray<JobMeshTriangle> triangles;
    std::vector<JobMeshTriangle> source;
    TriangleScene() {
        std::mt19937 rng(17);
        // 50,000 vertices keep each index below the uint16_t limit of 65,535.
        mesh = rendertest::RandomMesh(rng, 50000);
        mesh.indices = NativeArray<uint16_t>(3 * kTriangles, Allocator::Persistent);
        // Both ends are included, so 49,999 is the last valid vertex.
        std::uniform_int_distribution<int> vertex(0, 49999);
        for (int32_t k = 0; k < 3 * kTriangles; ++k) {
            mesh.indices[k] = static_cast<uint16_t>(vertex(rng));
        }
        triangles = mesh.CreateTriangles(Allocator::Persistent);
        mesh.GetTriangles(triangles);
        // Taken from a real GetTriangles result, so the memcpy baseline writes the same bytes:
        // 100,000 triangles of 168 bytes, or 16.8 MB.
        source.assign(triangles.GetUnsafePtr(), triangles.GetUnsafePtr() + kTriangles);
    }
    ~TriangleScene() {
        triangles.Dispose();
        mesh.Dispose();
    }
};

TriangleScene& Triangles() {
    static TriangleScene scene;
    return scene;
}

void BM_GetTriangles(benchmark::State& state) {
    TriangleScene& s = Triangles();
    for (auto _ : state) {
        s.mesh.GetTriangles(s.triangles);
        benchmark::ClobberMemory();
    }
    PerItem(state, TriangleScene::kTriangles, "time_per_triangle");
}
BENCHMARK(BM_GetTriangles)->Unit(benchmark::kMicrosecond);

void BM_GetTrianglesOutputMemcpy(benchmark::State& state) {
    TriangleScene& s = Triangles();
    for (auto _ : state) {
        std::memcpy(static_cast<void*>(s.triangles.GetUnsafePtr()), s.source.data(),
                    sizeof(JobMeshTriangle) * s.source.size());
        benchmark::ClobberMemory();
    }
    PerItem(state, TriangleScene::kTriangles, "time_per_triangle");
}
BENCHMARK(BM_GetTrianglesOutputMemcpy)->Unit(benchmark::kMicrosecond);

}  // namespace
