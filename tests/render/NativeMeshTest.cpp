// Engine meshes seen by the render runtime: the platform mesh's sub-meshes, layout, buffers and
// snapshots, the NativeMesh copy (flags, sub-mesh offsets, the 16-bit limit) and the GPUMesh
// layout vectors.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "host/render/mesh/GPUMesh.h"
#include "host/render/mesh/MeshTexts.h"
#include "host/render/mesh/NativeMesh.h"
#include "platform/core/Errors.h"
#include "platform/jobs/NativeMemory.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshData.h"
#include "tests/jobs/LeakCheck.h"
#include "tests/support/LogRecorder.h"

namespace KVRS::Rendering {
namespace {

using engine::Allocator;
using engine::Mesh;
using engine::SubMeshDescriptor;
using engine::Vector3;
using engine::Vector4;
using engine::VertexAttribute;

// Seven vertices with every attribute, two sub-meshes: 6 indices over vertices 0-3 and 3
// indices (0, 1, 2) drawn from base vertex 4.
std::shared_ptr<Mesh> TwoPartMesh() {
    auto mesh = std::make_shared<Mesh>("two parts");
    std::vector<Vector3> positions, normals;
    std::vector<Vector4> tangents, uv0, uv1;
    std::vector<engine::Color32> colors;
    for (int i = 0; i < 7; ++i) {
        const float f = static_cast<float>(i);
        // Every component depends on the index, so a misplaced copy is visible: vertex 2 is (2,
        // -2, 4). The tests below rely on these exact values.
        positions.push_back({f, -f, 2 * f});
        normals.push_back({0, 1, f});
        tangents.push_back({1, 0, f, -1});
        // The 9s here and the 7s in the next channel mark the components that a two-component copy
        // has to drop.
        uv0.push_back({f / 8, 0.5f, 9, 9});
        uv1.push_back({0.25f, f / 16, 7, 7});
        colors.push_back(engine::Color32(static_cast<uint8_t>(i), 2, 3, 255));
    }
    mesh->set_vertices(positions);
    mesh->set_normals(normals);
    mesh->set_tangents(tangents);
    mesh->set_colors32(colors);
    mesh->SetUVs(0, uv0);
    mesh->SetUVs(1, uv1);
    // All nine indices are stored before the sub-meshes are described, because SetSubMesh checks
    // its range against them.
    mesh->set_triangles(std::vector<int32_t>{0, 1, 2, 2, 3, 0, 0, 1, 2});
    mesh->set_subMeshCount(2);
    mesh->SetSubMesh(0, SubMeshDescriptor(0, 6));
    SubMeshDescriptor second(6, 3);
    // The base vertex has to be in the descriptor before it is passed on, since SetSubMesh uses it
    // for validation and for the vertex range and bounds it works out.
    second.baseVertex = 4;
    mesh->SetSubMesh(1, second);
    return mesh;
}

TEST(VertexAttributeFlagsTest, ValuesAndHasAttribute) {
    using F = VertexAttributeFlags;
    // The numbers are pinned because each attribute is a single bit, and All is their sum: 1 + 2 +
    // 4 + 8 + 16 + 32 = 63.
    const std::pair<F, int32_t> values[] = {
        {F::None, 0},  {F::Position, 1},   {F::Normal, 2},     {F::Tangent, 4},
        {F::Color, 8}, {F::TexCoord0, 16}, {F::TexCoord1, 32}, {F::All, 63}};
    for (const auto& [flag, value] : values) {
        EXPECT_EQ(static_cast<int32_t>(flag), value);
    }
    EXPECT_TRUE(NativeMesh::HasAttribute(F::Position | F::Normal, F::Normal));
    // Every requested bit must be present. Normal alone is 2, the request is 3, and 2 & 3 is not
    // 3. By the same rule a request for None always succeeds, as the last check shows.
    EXPECT_FALSE(NativeMesh::HasAttribute(F::Normal, F::Position | F::Normal));
    EXPECT_TRUE(NativeMesh::HasAttribute(F::All, F::All));
    EXPECT_TRUE(NativeMesh::HasAttribute(F::None, F::None));
}

TEST(PlatformMeshLayout, SubMeshesIndexFormatLayoutAndBuffers) {
    const std::shared_ptr<Mesh> mesh = TwoPartMesh();
    ASSERT_EQ(mesh->subMeshCount(), 2);
    const SubMeshDescriptor second = mesh->GetSubMesh(1);
    // The stored indices 0 to 2 plus base vertex 4 reach vertices 4 to 6, which gives the first
    // vertex and the count of 3.
    EXPECT_EQ(second.firstVertex, 4);
    EXPECT_EQ(second.vertexCount, 3);
    // Over vertices 4 to 6, y runs from -4 down to -6, so the minimum takes x and z from vertex 4
    // and y from vertex 6.
    EXPECT_EQ(second.bounds.min(), Vector3(4, -6, 8));
    // An index plus base vertex past the vertices is refused; a triangle count of 4 too.
    SubMeshDescriptor bad(6, 3);
    // The highest index becomes 2 + 5 = 7, one past the last of the seven vertices.
    bad.baseVertex = 5;
    EXPECT_THROW(mesh->SetSubMesh(1, bad), engine::ArgumentError);
    // The range 5 to 9 fits the buffer, so only the count of 4, which is no multiple of 3, can
    // cause the refusal.
    EXPECT_THROW(mesh->SetSubMesh(1, SubMeshDescriptor(5, 4)), engine::ArgumentError);
    // Here the count is valid, but 6 + 6 = 12 runs past the nine stored indices.
    EXPECT_THROW(mesh->SetSubMesh(1, SubMeshDescriptor(6, 6)), engine::ArgumentError);

    // Default layout: stream 0, attribute order; colour 4 bytes.
    const std::pair<VertexAttribute, std::pair<int, int>> layout[] = {
        {VertexAttribute::Position, {0, 3}},   {VertexAttribute::Normal, {12, 3}},
        {VertexAttribute::Tangent, {24, 4}},   {VertexAttribute::Color, {40, 4}},
        {VertexAttribute::TexCoord0, {44, 4}}, {VertexAttribute::TexCoord1, {60, 4}},
        {VertexAttribute::TexCoord2, {-1, 0}}};
    // Offsets add up the sizes of the attributes before: 12 for the position, 12 for the normal,
    // 16 for the tangent, 4 for the colour and 16 per uv channel, 76 in total. An absent attribute
    // reports offset -1 and dimension 0.
    for (const auto& [attribute, place] : layout) {
        EXPECT_EQ(mesh->GetVertexAttributeOffset(attribute), place.first);
        EXPECT_EQ(mesh->GetVertexAttributeDimension(attribute), place.second);
    }
    EXPECT_EQ(mesh->GetVertexBufferStride(0), 76);
    EXPECT_EQ(mesh->vertexBufferCount(), 1);
    const auto vertexBuffer = mesh->GetVertexBuffer(0);
    ASSERT_EQ(vertexBuffer->bytes().size(), 7u * 76u);
    float y = 0;
    // Byte 156 is the start of vertex 2 plus the 4 bytes of its x, which is where its y lies. The
    // copy avoids reading a float through a byte pointer.
    std::memcpy(&y, vertexBuffer->bytes().data() + 2 * 76 + 4, 4);
    EXPECT_EQ(y, -2.0f);
    EXPECT_EQ(vertexBuffer->bytes()[3 * 76 + 40], std::byte{3});  // colour r of vertex 3
    EXPECT_THROW(mesh->GetVertexBuffer(1), engine::ArgumentError);

    const auto indexBuffer = mesh->GetIndexBuffer();
    EXPECT_EQ(indexBuffer->stride(), 2);
    EXPECT_EQ(indexBuffer->count(), 9);
    mesh->set_indexFormat(engine::IndexFormat::UInt32);
    // After the format change the buffer is fetched again to see four-byte indices; the earlier
    // handle is kept for the disposal checks that follow.
    EXPECT_EQ(mesh->GetIndexBuffer()->stride(), 4);
    indexBuffer->Dispose();
    EXPECT_FALSE(indexBuffer->IsValid());
    EXPECT_TRUE(indexBuffer->bytes().empty());

    // The 16-bit format cannot hold 65536.
    Mesh big("big");
    // With 65,537 vertices, index 65536 names an existing vertex, so the exception can only come
    // from the index format.
    big.set_vertices(std::vector<Vector3>(65537));
    EXPECT_THROW(big.set_triangles(std::vector<int32_t>{0, 1, 65536}), engine::ArgumentError);
    big.set_indexFormat(engine::IndexFormat::UInt32);
    big.set_triangles(std::vector<int32_t>{0, 1, 65536});
    // Narrowing back is refused while such an index is stored, because 65536 cut to 16 bits would
    // become 0.
    EXPECT_THROW(big.set_indexFormat(engine::IndexFormat::UInt16), engine::ArgumentError);
}

TEST(PlatformMeshLayout, SnapshotsAreCopiesUntilReleased) {
    const std::shared_ptr<Mesh> mesh = TwoPartMesh();
    engine::MeshDataArray array = Mesh::AcquireReadOnlyMeshData(mesh.get());
    // This handle stays in use after the array is disposed, to show that releasing the array ends
    // access through handles taken from it.
    const engine::MeshData data = array[0];
    mesh->set_vertices(std::vector<Vector3>(7, Vector3(5, 5, 5)));
    EXPECT_EQ(data.vertices()[1], Vector3(1, -1, 2));  // taken before the change
    EXPECT_EQ(data.GetIndices(1).size(), 3u);
    EXPECT_EQ(data.GetSubMesh(1).baseVertex, 4);
    array.Dispose();
    EXPECT_THROW(data.vertexCount(), engine::InvalidOperationError);
    // Passing true gives up CPU access to the mesh, and from then on a snapshot can no longer be
    // acquired.
    mesh->UploadMeshData(true);
    EXPECT_FALSE(mesh->isReadable());
    EXPECT_THROW(Mesh::AcquireReadOnlyMeshData(mesh.get()), engine::InvalidOperationError);
    EXPECT_THROW(Mesh::AcquireReadOnlyMeshData(nullptr), engine::NullReferenceError);
}

class NativeMeshCopy : public engine::testing::LeakCheckedTest {
protected:
    // Recording starts before each test body, so a test can check the exact errors logged or that
    // there were none.
    void SetUp() override { log.Start(); }
    test_support::LogRecorder log;
};

TEST_F(NativeMeshCopy, FlagsNoneLogOnceAndLeaveTheRecordEmpty) {
    const std::shared_ptr<Mesh> mesh = TwoPartMesh();
    // An empty flag set is reported through the log and not by an exception, so the caller has to
    // look at IsCreated.
    NativeMesh native(mesh.get(), Allocator::Persistent, VertexAttributeFlags::None);
    EXPECT_EQ(log.Logged(engine::LogType::Error),
              std::vector<std::string>{"NativeMesh : VertexAttributeFlags 为none"});
    EXPECT_FALSE(native.IsCreated());
    EXPECT_FALSE(native.indices.IsCreated());
    EXPECT_FALSE(native.subMeshIndexOffset.IsCreated());
    // Checked before Dispose, this proves that nothing was allocated, not merely that it was freed
    // later. The Dispose that follows must accept an empty record.
    EXPECT_EQ(engine::NativeMemory::LiveBlocks(), 0);
    native.Dispose();
}

TEST_F(NativeMeshCopy, SubMeshesLandAtTheirStartWithTheirBaseVertex) {
    const std::shared_ptr<Mesh> mesh = TwoPartMesh();
    NativeMesh native(mesh.get(), Allocator::Persistent, VertexAttributeFlags::All);
    ASSERT_TRUE(native.IsCreated());
    ASSERT_EQ(native.indices.Length(), 9);
    // The last three are the stored 0, 1, 2 with base vertex 4 already added.
    const uint16_t expected[9] = {0, 1, 2, 2, 3, 0, 4, 5, 6};
    for (int32_t k = 0; k < 9; ++k) {
        EXPECT_EQ(native.indices[k], expected[k]) << k;
    }
    ASSERT_EQ(native.subMeshIndexOffset.Length(), 2);
    EXPECT_EQ(native.subMeshIndexOffset[1].indexStart, 6);
    // The offset record keeps the base vertex although the copied indices include it. Code that
    // reads both must not add it again, or 4, 5, 6 would become 8, 9, 10.
    EXPECT_EQ(native.subMeshIndexOffset[1].baseVertex, 4);
    for (int32_t i = 0; i < 7; ++i) {
        const float f = static_cast<float>(i);
        EXPECT_EQ(native.vertices[i], glm::vec3(f, -f, 2 * f));
        EXPECT_EQ(native.normals[i], glm::vec3(0, 1, f));
        EXPECT_EQ(native.tangents[i], glm::vec4(1, 0, f, -1));
        // Only the first two of the four source components survive, so the 9s are gone.
        EXPECT_EQ(native.uvs0[i], glm::vec2(f / 8, 0.5f));
        EXPECT_EQ(native.uvs1[i], glm::vec2(0.25f, f / 16));
        EXPECT_EQ(native.colors[i].r, i);
    }
    native.Dispose();
    EXPECT_FALSE(native.IsCreated());
    EXPECT_TRUE(log.messages.empty());
}

// Sub-meshes with a gap between them: the array reaches the furthest end, the gap stays 0.
TEST_F(NativeMeshCopy, IndicesReachTheFurthestSubMeshEnd) {
    Mesh mesh("gaps");
    mesh.set_vertices(std::vector<Vector3>(4));
    mesh.set_triangles(std::vector<int32_t>{0, 1, 2, 3, 3, 3, 1, 2, 3});
    mesh.set_subMeshCount(2);
    mesh.SetSubMesh(0, SubMeshDescriptor(0, 3));
    // The sub-meshes end at 3 and 6 + 3 = 9, and the larger end sets the array length. Slots 3 to
    // 5 hold 3s in the source but 0 in the copy, because indices are copied per sub-mesh and not
    // as one block.
    mesh.SetSubMesh(1, SubMeshDescriptor(6, 3));
    NativeMesh native(&mesh, Allocator::TempJob, VertexAttributeFlags::Position);
    ASSERT_EQ(native.indices.Length(), 9);
    const uint16_t expected[9] = {0, 1, 2, 0, 0, 0, 1, 2, 3};
    for (int32_t k = 0; k < 9; ++k) {
        EXPECT_EQ(native.indices[k], expected[k]) << k;
    }
    native.Dispose();
}

TEST_F(NativeMeshCopy, AttributesAreCopiedPerFlag) {
    const std::shared_ptr<Mesh> mesh = TwoPartMesh();
    using F = VertexAttributeFlags;
    // The sets include a single flag, pairs and a triple; two of them lack Position, the case in
    // which IsCreated is false although memory is held.
    const F cases[] = {F::Position, F::Normal | F::Color, F::TexCoord0 | F::TexCoord1 | F::Tangent};
    for (const F flags : cases) {
        NativeMesh native(mesh.get(), Allocator::TempJob, flags);
        EXPECT_EQ(native.vertices.IsCreated(), NativeMesh::HasAttribute(flags, F::Position));
        EXPECT_EQ(native.normals.IsCreated(), NativeMesh::HasAttribute(flags, F::Normal));
        EXPECT_EQ(native.tangents.IsCreated(), NativeMesh::HasAttribute(flags, F::Tangent));
        EXPECT_EQ(native.colors.IsCreated(), NativeMesh::HasAttribute(flags, F::Color));
        EXPECT_EQ(native.uvs0.IsCreated(), NativeMesh::HasAttribute(flags, F::TexCoord0));
        EXPECT_EQ(native.uvs1.IsCreated(), NativeMesh::HasAttribute(flags, F::TexCoord1));
        // Indices and sub-mesh offsets are copied for any non-empty flag set, so they have no flag
        // of their own.
        EXPECT_TRUE(native.indices.IsCreated());
        EXPECT_TRUE(native.subMeshIndexOffset.IsCreated());
        // Without Position the record is not "created", yet Dispose frees what it holds.
        EXPECT_EQ(native.IsCreated(), NativeMesh::HasAttribute(flags, F::Position));
        native.Dispose();
        // Counting inside the loop ties a leaked block to the flag set that caused it.
        EXPECT_EQ(engine::NativeMemory::LiveBlocks(Allocator::TempJob), 0);
    }
}

TEST_F(NativeMeshCopy, ThirtyTwoBitIndicesCopyWhenTheyFitAndAreRefusedOtherwise) {
    Mesh fits("fits");
    fits.set_vertices(std::vector<Vector3>(5));
    fits.set_indexFormat(engine::IndexFormat::UInt32);
    // The source format is 32-bit, but what decides is the values: 4, 3 and 2 fit in 16 bits, so
    // the copy goes ahead.
    fits.set_triangles(std::vector<int32_t>{4, 3, 2});
    NativeMesh copied(&fits, Allocator::TempJob, VertexAttributeFlags::Position);
    ASSERT_EQ(copied.indices.Length(), 3);
    EXPECT_EQ(copied.indices[0], 4);
    copied.Dispose();

    // Index 65536 is reached in two ways: stored directly, or as 65535 plus a base vertex of 1.
    // The second passes any check made before the base is added, so the limit has to apply to the
    // sum.
    for (const bool throughBase : {false, true}) {
        Mesh wide("wide mesh");
        // One vertex more than 16 bits can address keeps the mesh itself valid, leaving the
        // refusal to NativeMesh.
        wide.set_vertices(std::vector<Vector3>(65537));
        wide.set_indexFormat(engine::IndexFormat::UInt32);
        wide.set_triangles(std::vector<int32_t>{0, 1, throughBase ? 65535 : 65536});
        if (throughBase) {
            SubMeshDescriptor shifted(0, 3);
            shifted.baseVertex = 1;
            wide.SetSubMesh(0, shifted);
        }
        NativeMesh refused(&wide, Allocator::TempJob, VertexAttributeFlags::All);
        EXPECT_FALSE(refused.IsCreated());
        EXPECT_FALSE(refused.indices.IsCreated());
        EXPECT_FALSE(refused.subMeshIndexOffset.IsCreated());
        // A refused copy must hold no memory at all, even though every attribute was requested.
        EXPECT_EQ(engine::NativeMemory::LiveBlocks(), 0);
        refused.Dispose();
    }
    // One message per pass of the loop, both naming the index after the base was added; the mesh
    // that fitted logged nothing.
    EXPECT_EQ(log.Logged(engine::LogType::Error),
              (std::vector<std::string>{
                  "NativeMesh : mesh \"wide mesh\" sub-mesh 0 has index 65536 (base vertex "
                  "applied), outside the 16-bit range 0 to 65535; nothing is copied",
                  "NativeMesh : mesh \"wide mesh\" sub-mesh 0 has index 65536 (base vertex "
                  "applied), outside the 16-bit range 0 to 65535; nothing is copied"}));
    EXPECT_THROW(NativeMesh(nullptr, Allocator::TempJob, VertexAttributeFlags::All),
                 engine::NullReferenceError);
}

// The write-side example of docs/render.md, step by step.
TEST(PlatformMeshLayout, TheDocumentedWriteSideExample) {
    engine::Mesh mesh("collider");
    // The position has four floats, a stride of 16 bytes, which lets glm::vec4 data be uploaded
    // without conversion.
    const engine::VertexAttributeDescriptor layout[] = {
        {engine::VertexAttribute::Position, engine::VertexAttributeFormat::Float32, 4, 0}};
    // The steps depend on their order: buffer sizes are declared before data is written into them,
    // and the sub-mesh comes last because its range refers to stored indices.
    mesh.SetVertexBufferParams(3, layout);
    const glm::vec4 corners[] = {{0, 0, 0, 1}, {1, 0, 0, 1}, {0, 0, 1, 1}};
    mesh.SetVertexBufferData(std::span<const glm::vec4>(corners), 0, 0, 3);
    mesh.SetIndexBufferParams(3, engine::IndexFormat::UInt32);
    const int32_t triangle[] = {0, 2, 1};
    mesh.SetIndexBufferData(std::span<const int32_t>(triangle), 0, 0, 3);
    // The flag suppresses the bounds calculation, which is why the mesh still reports default
    // bounds below. A caller that needs real bounds must supply them.
    mesh.SetSubMesh(0, engine::SubMeshDescriptor(0, 3),
                    engine::MeshUpdateFlags::DontRecalculateBounds);
    mesh.UploadMeshData(false);
    EXPECT_TRUE(mesh.isReadable());
    // Reading back through the three-component accessor drops w, while the raw buffer compared
    // below still holds all 48 bytes.
    EXPECT_EQ(mesh.vertices()[1], Vector3(1, 0, 0));
    EXPECT_EQ(mesh.triangles(), (std::vector<int32_t>{0, 2, 1}));
    EXPECT_EQ(mesh.bounds(), engine::Bounds());
    EXPECT_EQ(std::memcmp(mesh.GetVertexBuffer(0)->bytes().data(), corners, sizeof corners), 0);
    // Ranges and indices are checked: past the buffer, past the data, past the vertices.
    EXPECT_THROW(mesh.SetVertexBufferData(std::span<const glm::vec4>(corners), 0, 1, 3),
                 engine::ArgumentError);
    // Two elements from data position 2 would need a fourth corner.
    EXPECT_THROW(mesh.SetVertexBufferData(std::span<const glm::vec4>(corners), 2, 0, 2),
                 engine::ArgumentError);
    const int32_t far[] = {3};
    EXPECT_THROW(mesh.SetIndexBufferData(std::span<const int32_t>(far), 0, 0, 1),
                 engine::ArgumentError);
    // With validation turned off, the same index 3 is stored although only vertices 0 to 2 exist,
    // so keeping indices in range becomes the caller's duty.
    mesh.SetIndexBufferData(std::span<const int32_t>(far), 0, 0, 1,
                            engine::MeshUpdateFlags::DontValidateIndices);
    EXPECT_EQ(mesh.triangles()[0], 3);
    // A layout without a position, out of order, or UNorm8 outside the colour is refused.
    using D = engine::VertexAttributeDescriptor;
    using Fmt = engine::VertexAttributeFormat;
    const D noPosition[] = {{VertexAttribute::Normal, Fmt::Float32, 3, 0}};
    const D unordered[] = {{VertexAttribute::Normal, Fmt::Float32, 3, 0},
                           {VertexAttribute::Position, Fmt::Float32, 3, 0}};
    const D byteUv[] = {{VertexAttribute::Position, Fmt::Float32, 3, 0},
                        {VertexAttribute::TexCoord0, Fmt::UNorm8, 4, 0}};
    EXPECT_THROW(mesh.SetVertexBufferParams(3, noPosition), engine::ArgumentError);
    EXPECT_THROW(mesh.SetVertexBufferParams(3, unordered), engine::ArgumentError);
    EXPECT_THROW(mesh.SetVertexBufferParams(3, byteUv), engine::ArgumentError);
    // Two streams: the uv channel in stream 1.
    const D split[] = {{VertexAttribute::Position, Fmt::Float32, 3, 0},
                       {VertexAttribute::TexCoord0, Fmt::Float32, 2, 1}};
    // Declaring a layout again replaces the former one, with a new vertex count of 2 and two
    // separate buffers.
    mesh.SetVertexBufferParams(2, split);
    EXPECT_EQ(mesh.vertexBufferCount(), 2);
    EXPECT_EQ(mesh.GetVertexBufferStride(1), 8);
    // Offsets count from the start of an attribute's own stream, so the uv sits at 0 there, with
    // two floats making the stride of 8.
    EXPECT_EQ(mesh.GetVertexAttributeOffset(VertexAttribute::TexCoord0), 0);
    const glm::vec2 uvs[] = {{0.5f, 0.25f}, {1, 2}};
    // The last argument selects stream 1; the range arguments count elements within that stream.
    mesh.SetVertexBufferData(std::span<const glm::vec2>(uvs), 0, 0, 2, 1);
    // A channel with two components is widened to four when read, with zeros for the rest.
    EXPECT_EQ(mesh.GetUVs(0)[1], Vector4(1, 2, 0, 0));
    mesh.Clear();
    EXPECT_EQ(mesh.vertexBufferCount(), 0);
}

TEST(GPUMeshTest, LayoutVectorsCarryTheMeshsIntegersByBitPattern) {
    const std::shared_ptr<Mesh> mesh = TwoPartMesh();
    mesh->set_indexFormat(engine::IndexFormat::UInt32);
    // Removing the 16 bytes of this channel shrinks the stride from 76 to 60 and leaves the
    // earlier offsets unchanged.
    mesh->SetUVs(1, {});  // no second texture coordinates: offset -1, dimension 0
    GPUMesh gpu(mesh.get());
    ASSERT_TRUE(gpu.IsCreated());
    // The floats only carry integer bits, so they must be reinterpreted and not converted: the
    // pattern of -1 is a NaN when read as a float.
    const auto ints = [](const glm::vec4& v) {
        return std::vector<int32_t>{std::bit_cast<int32_t>(v.x), std::bit_cast<int32_t>(v.y),
                                    std::bit_cast<int32_t>(v.z), std::bit_cast<int32_t>(v.w)};
    };
    using A = VertexAttribute;
    EXPECT_EQ(ints(gpu.positionAndNormalOffsetDimension),
              (std::vector<int32_t>{mesh->GetVertexAttributeOffset(A::Position), 3,
                                    mesh->GetVertexAttributeOffset(A::Normal), 3}));
    // Each vector packs two pairs of offset and dimension: the tangent at 24 with 4 components,
    // then uv0 at 44 with 4.
    EXPECT_EQ(ints(gpu.tangentAndTexCoord0OffsetDimension), (std::vector<int32_t>{24, 4, 44, 4}));
    EXPECT_EQ(ints(gpu.texCoord1OffsetDimensionAndStrideFormat),
              (std::vector<int32_t>{-1, 0, 60, 1}));  // stride 60 without uv1, format 32-bit
    EXPECT_EQ(gpu.vertices->bytes(), mesh->GetVertexBuffer(0)->bytes());
    EXPECT_EQ(gpu.indices->stride(), 4);
    // A second reference keeps the buffer object alive, so the test can see that Dispose releases
    // the buffer itself and does not just reset the pointer in the record.
    const std::shared_ptr<engine::GraphicsBuffer> held = gpu.vertices;
    gpu.Dispose();
    EXPECT_EQ(gpu.vertices, nullptr);
    EXPECT_EQ(gpu.indices, nullptr);
    EXPECT_FALSE(gpu.IsCreated());
    EXPECT_FALSE(held->IsValid());
    std::shared_ptr<engine::GraphicsBuffer> none;
    GPUMesh::TryDispose(none);  // nothing there: nothing happens
    EXPECT_THROW(GPUMesh(nullptr), engine::NullReferenceError);
}

}  // namespace
}  // namespace KVRS::Rendering
