// The job mesh records (same place, neighbours, boxes, clusters) and the triangles a NativeMesh
// hands to the clustering kernels.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "host/render/mesh/JobMesh.h"
#include "host/render/mesh/MeshTexts.h"
#include "host/render/mesh/NativeMesh.h"
#include "platform/core/Errors.h"
#include "tests/jobs/LeakCheck.h"
#include "tests/render/MeshFixture.h"

namespace KVRS::Rendering {
namespace {

using engine::Allocator;
using engine::NativeArray;
using rendertest::Point;
using rendertest::Triangle;

using JobMeshRecords = engine::testing::LeakCheckedTest;

// Builds mesh records up from points to clusters and checks how each level rests on the one below:
// points at the same place make corners match, matching corners make triangles neighbours,
// triangle pairs make quads neighbours, and quad boxes add up to the cluster box. The second half
// starts from a NativeMesh, whose index and attribute arrays are turned into such triangles.
// Native arrays are disposed by hand throughout, since the fixtures check for leaks.
TEST_F(JobMeshRecords, SamePlaceIsStrictlyBelowTheFloatSquareOfTheThreshold) {
    // Squaring in float gives slightly less than 1e-10, and the cases below depend on this value;
    // a threshold written as 1e-10f would differ in the last bits.
    EXPECT_EQ(0.00001f * 0.00001f, 9.99999944e-11f);
    struct Case {
        glm::vec3 a, b;
        bool same;
    };
    // 0.000009 squared is 8.1e-11, below the threshold, and the sign of the offset makes no
    // difference.
    const Case cases[] = {
        {{0, 0, 0}, {0.000009f, 0, 0}, true}, {{0, 0, 0}, {0, 0, -0.000009f}, true},
        {{0, 0, 0}, {0.00001f, 0, 0}, false},  // d² equals the threshold: not below
        {{0, 0, 0}, {0, 0.00001f, 0}, false}, {{5, 5, 5}, {5, 5, 5}, true},
    };
    for (const Case& c : cases) {
        JobMeshPoint a = Point(c.a);
        JobMeshPoint b = Point(c.b);
        b.uv0 = {9, 9};  // attributes other than the position take no part
        b.normal = {0, 1, 0};
        EXPECT_EQ(a.SamePlace(b), c.same) << c.b.x << " " << c.b.y << " " << c.b.z;
        // The other two corners lie far away, so the answer hangs on the corner at c.b.
        EXPECT_EQ(Triangle(c.b, {7, 7, 7}, {8, 8, 8}).HasPoint(a), c.same);
    }
}

TEST_F(JobMeshRecords, TrianglesAreNeighboursWhenTheyShareAnEdge) {
    // Two shared corners make an edge. The four checks below share three, two, one and no corners
    // with t.
    const JobMeshTriangle t = Triangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    EXPECT_TRUE(t.IsNeighbor(t));                                           // itself
    EXPECT_TRUE(t.IsNeighbor(Triangle({1, 0, 0}, {0, 1, 0}, {1, 1, 0})));   // the edge (1,0)-(0,1)
    EXPECT_FALSE(t.IsNeighbor(Triangle({1, 0, 0}, {2, 0, 0}, {2, 1, 0})));  // one corner
    EXPECT_FALSE(t.IsNeighbor(Triangle({5, 0, 0}, {6, 0, 0}, {5, 1, 0})));
}

TEST_F(JobMeshRecords, TriangleIndexerReachesTheThreeCorners) {
    JobMeshTriangle t = Triangle({1, 0, 0}, {2, 0, 0}, {3, 0, 0});
    EXPECT_EQ(t[0].vertex.x, 1.0f);
    EXPECT_EQ(t[1].vertex.x, 2.0f);
    EXPECT_EQ(t[2].vertex.x, 3.0f);
    // A write through the indexer must reach p1 itself, so it has to return a reference and not a
    // copy.
    t[1].vertex.x = 9.0f;
    EXPECT_EQ(t.p1.vertex.x, 9.0f);
    t.CheckRange(7);  // does nothing
}

TEST_F(JobMeshRecords, QuadsAreNeighboursThroughAnyOfTheFourTrianglePairs) {
    // Quad A's triangle1 and quad B's triangle0 share the edge x = 1: only the fourth pair hits.
    JobMeshQuad a;
    a.triangle0 = Triangle({-1, 0, 0}, {0, 0, 0}, {-1, 1, 0});
    a.triangle1 = Triangle({0, 0, 0}, {1, 0, 0}, {1, 1, 0});
    JobMeshQuad b;
    b.triangle0 = Triangle({1, 0, 0}, {1, 1, 0}, {2, 0, 0});
    b.triangle1 = Triangle({5, 5, 0}, {6, 5, 0}, {5, 6, 0});
    // The three other pairs have to miss first, or the result for the quads could come from one of
    // them.
    ASSERT_FALSE(a.triangle0.IsNeighbor(b.triangle0));
    ASSERT_FALSE(a.triangle1.IsNeighbor(b.triangle1));
    ASSERT_FALSE(a.triangle0.IsNeighbor(b.triangle1));
    EXPECT_TRUE(a.IsNeighbor(b));
    JobMeshQuad far;
    far.triangle0 = Triangle({50, 0, 0}, {51, 0, 0}, {50, 1, 0});
    far.triangle1 = far.triangle0;
    EXPECT_FALSE(a.IsNeighbor(far));
}

TEST_F(JobMeshRecords, QuadBoxCoversBothTrianglesAndIsStored) {
    JobMeshQuad q;
    // The quad lies far from the origin, which exposes a box grown from a default one at zero: its
    // minimum x would be 0 rather than 100.
    q.triangle0 = Triangle({100, 10, 200}, {101, 10, 200}, {100, 11, 201});
    q.triangle1 = Triangle({101, 10, 200}, {102, 12, 203}, {100, 11, 201});
    const engine::Bounds box = q.RecalculateBounds();
    EXPECT_EQ(box, q.bounds);
    EXPECT_EQ(box.min(), engine::Vector3(100, 10, 200));
    EXPECT_EQ(box.max(), engine::Vector3(102, 12, 203));
    EXPECT_FALSE(box.Contains(engine::Vector3::zero));
    // With three equal corners the box shrinks to a point: zero extents, centred on that corner.
    const engine::Bounds t = Triangle({1, 2, 3}, {1, 2, 3}, {1, 2, 3}).RecalculateBounds();
    EXPECT_EQ(t.center, engine::Vector3(1, 2, 3));
    EXPECT_EQ(t.extents, engine::Vector3::zero);
}

TEST_F(JobMeshRecords, ClusterBoxesItsQuadsInUseOnCopies) {
    // Room for three quads, of which two get used. The third stays zeroed and would drag the
    // minimum x from 10 to 0 if it were boxed too.
    NativeArray<JobMeshQuad> storage(3, Allocator::TempJob);
    JobCluster cluster;
    // A view of the storage, not an owner: the test disposes the storage itself, and must not do
    // so while the cluster is still in use.
    cluster.quads = UnsafeArray<JobMeshQuad>(storage);
    JobMeshQuad q;
    q.triangle0 = Triangle({10, 0, 0}, {11, 0, 0}, {10, 1, 0});
    q.triangle1 = Triangle({11, 0, 0}, {11, 1, 0}, {10, 1, 0});
    cluster.AddQuad(q);
    // AddQuad stored a copy, so reusing q leaves the first quad alone; the box minimum of 10 below
    // depends on that.
    q.triangle0 = Triangle({20, 5, 0}, {21, 5, 0}, {20, 6, 0});
    q.triangle1 = q.triangle0;
    cluster.AddQuad(q);
    EXPECT_EQ(cluster.quadCount, 2);

    const engine::Bounds box = cluster.RecalculateBounds();
    EXPECT_EQ(box, cluster.bounds);
    EXPECT_EQ(box.min(), engine::Vector3(10, 0, 0));
    EXPECT_EQ(box.max(), engine::Vector3(21, 6, 0));
    EXPECT_EQ(storage[0].bounds, engine::Bounds());  // the stored quads' boxes stay
    EXPECT_EQ(storage[1].bounds, engine::Bounds());

    // A count of 0 or beyond the storage gives the default box. For 4, looping up to the count
    // would read past the three stored quads.
    for (const int32_t count : {0, 4}) {  // none in use, or more than the storage holds
        cluster.quadCount = count;
        cluster.bounds = box;
        EXPECT_EQ(cluster.RecalculateBounds(), engine::Bounds()) << count;
    }
    cluster.quadCount = 2;
    // Clear sets back the count; pointer and length stay, so the same storage can take new quads.
    cluster.Clear();
    EXPECT_EQ(cluster.quadCount, 0);
    EXPECT_EQ(cluster.quads.ptr, storage.GetUnsafePtr());
    EXPECT_EQ(cluster.quads.Length(), 3);

    NativeArray<JobCluster> clusters(5, Allocator::TempJob);
    // The cluster count is the length of the array, whether or not the clusters hold quads.
    JobMesh mesh{UnsafeArray<JobCluster>(clusters)};
    EXPECT_EQ(mesh.clusterCount(), 5);
    clusters.Dispose();
    storage.Dispose();
}

// A hand-made NativeMesh of four vertices: attribute arrays by flag, indices as given.
class MeshTriangles : public engine::testing::LeakCheckedTest {
protected:
    // Releases the mesh before the base class finishes its leak check. It also runs after the test
    // that never fills mesh, so Dispose has to accept an empty one.
    void TearDown() override {
        mesh.Dispose();
        engine::testing::LeakCheckedTest::TearDown();
    }
    NativeMesh mesh;
};

TEST_F(MeshTriangles, ThreeIndicesPerTriangleAndTheRestIgnored) {
    // Integer division by three: 0 and 2 indices give no triangle, 3 give one, and 7 give two with
    // one index left over.
    for (const int32_t indexCount : {0, 2, 3, 7}) {
        NativeMesh m = rendertest::QuadMesh(VertexAttributeFlags::All, indexCount);
        NativeArray<JobMeshTriangle> triangles = m.CreateTriangles(Allocator::TempJob);
        EXPECT_EQ(triangles.Length(), indexCount / 3);
        // Longer than needed: GetTriangles accepts that and leaves the entries behind the last
        // triangle zeroed.
        NativeArray<JobMeshTriangle> roomy(4, Allocator::TempJob);
        m.GetTriangles(roomy);
        for (int32_t t = 0; t < 4; ++t) {
            const bool written = t < indexCount / 3;
            for (int32_t corner = 0; corner < 3; ++corner) {
                const JobMeshPoint expected =
                    written ? m.GetMeshPoint(m.indices[3 * t + corner]) : JobMeshPoint{};
                // Comparing bytes takes in all attributes of the point at once, not just the
                // position.
                EXPECT_EQ(std::memcmp(&roomy[t][corner], &expected, sizeof(JobMeshPoint)), 0)
                    << indexCount << " indices, triangle " << t << " corner " << corner;
            }
        }
        roomy.Dispose();
        triangles.Dispose();
        m.Dispose();
    }
}

TEST_F(MeshTriangles, MissingSecondUvsNormalsAndTangentsFallBack) {
    mesh =
        rendertest::QuadMesh(VertexAttributeFlags::Position | VertexAttributeFlags::TexCoord0, 6);
    NativeArray<JobMeshTriangle> triangles = mesh.CreateTriangles(Allocator::TempJob);
    mesh.GetTriangles(triangles);
    for (int32_t t = 0; t < 2; ++t) {
        for (int32_t corner = 0; corner < 3; ++corner) {
            const JobMeshPoint& p = triangles[t][corner];
            const int32_t i = mesh.indices[3 * t + corner];
            EXPECT_EQ(p.vertex, mesh.vertices[i]);
            // Without second uvs the first set stands in, whereas normals and tangents become
            // zero.
            EXPECT_EQ(p.uv1, mesh.uvs0[i]);
            EXPECT_EQ(p.normal, glm::vec3(0.0f));
            EXPECT_EQ(p.tangent, glm::vec4(0.0f));
        }
    }
    triangles.Dispose();
}

TEST_F(MeshTriangles, MissingArraysAndBadIndicesRaiseAndWriteNothing) {
    // The first uvs have no such fallback: without them both calls below refuse with
    // InvalidOperationError.
    mesh = rendertest::QuadMesh(VertexAttributeFlags::Position, 6);  // no uvs0
    NativeArray<JobMeshTriangle> triangles(2, Allocator::TempJob);
    EXPECT_THROW(mesh.GetTriangles(triangles), engine::InvalidOperationError);
    EXPECT_THROW(mesh.GetMeshPoint(0), engine::InvalidOperationError);
    // Assigning a new mesh over the old one would lose track of its arrays, so they are released
    // first.
    mesh.Dispose();

    mesh = rendertest::QuadMesh(VertexAttributeFlags::All, 6);
    // The bad index belongs to the second triangle. That the first one stays unwritten as well
    // shows that the indices are checked before anything is stored.
    mesh.indices[4] = 4;  // one past the four vertices
    try {
        mesh.GetTriangles(triangles);
        ADD_FAILURE() << "no error";
    } catch (const engine::ArgumentError& error) {
        EXPECT_STREQ(error.what(), "vertex index 4 is not below the vertex count 4");
    }
    EXPECT_EQ(triangles[0].p0.vertex, glm::vec3(0.0f));  // nothing written
    // Valid again, so the next error can come just from the size: six indices need two triangles
    // and small has room for one.
    mesh.indices[4] = 3;
    NativeArray<JobMeshTriangle> small(1, Allocator::TempJob);
    EXPECT_THROW(mesh.GetTriangles(small), engine::ArgumentError);
    // Valid vertex indices are 0 to 3; the values just outside both ends are tried.
    EXPECT_THROW(mesh.GetMeshPoint(4), engine::ArgumentError);
    EXPECT_THROW(mesh.GetMeshPoint(-1), engine::ArgumentError);
    small.Dispose();
    triangles.Dispose();
}

}  // namespace
}  // namespace KVRS::Rendering
