// The compressed vertex stream: the bit table field by field, the rounding in double, the planar
// order against a scalar reference, meshoptimizer's quantisers as an oracle on random meshes, and
// the argument checks. Jobs run inline here; the threads test runs the job on a worker.
#include <gtest/gtest.h>
#include <meshoptimizer.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "host/render/mesh/MeshCompressedData.h"
#include "host/render/mesh/MeshConvertUtils.h"
#include "platform/core/Errors.h"
#include "platform/jobs/JobSystem.h"
#include "tests/jobs/LeakCheck.h"
#include "tests/render/FloatBits.h"
#include "tests/render/MeshFixture.h"

namespace KVRS::Rendering {
namespace {

using engine::Allocator;
using engine::NativeArray;

// Compresses small meshes into six words per vertex and checks the bit fields against worked
// numbers, a scalar rewrite of the packing and meshoptimizer's quantisers. Compress fills the
// output with this marker, runs CompressMesh and returns the position scale in x and the texture
// scale in y; Word gathers one vertex back from the planes. After a change to mesh, Compress must
// run again before Word is read. The last test calls CompressMesh directly to check its argument
// errors.
constexpr uint32_t kUntouched = 0xDEADBEEFu;

uint32_t Field(uint32_t word, int32_t low, int32_t bits) {
    // The width must stay below 32, because shifting a 32-bit one by 32 is undefined.
    // Field(0x00030000, 16, 16) gives 3.
    return (word >> low) & ((1u << bits) - 1u);
}

// The stream read back vertex by vertex.
std::vector<MeshCompressedData> Unplanar(const NativeArray<uint32_t>& out, int32_t n) {
    std::vector<MeshCompressedData> words(n);
    for (int32_t i = 0; i < n; ++i) {
        // Each of the six words has its own plane of n entries, so word k of vertex i is at k x n
        // + i: with four vertices, the third word of vertex 1 is out[9].
        words[i] = {out[i],         out[n + i],     out[2 * n + i],
                    out[3 * n + i], out[4 * n + i], out[5 * n + i]};
    }
    return words;
}

// The bit table written out again, one vertex at a time, straight from the rules.
struct ScalarReference {
    static uint32_t Rnd(float product) {
        // The product is already rounded to float; only the half is added in double before
        // truncation. NaN and negative values become 0, since converting them to an unsigned
        // integer is undefined.
        const double v = std::trunc(static_cast<double>(product) + 0.5);
        return std::isnan(v) || v < 0 ? 0u : static_cast<uint32_t>(v);
    }
    static uint32_t Q(float c, float scale) {
        // A zero scale means that each component it covers is 0, and the early result avoids 0 /
        // 0. Division comes before multiplication because another order could round to a different
        // code.
        return scale == 0.0f ? 0u : Rnd(std::fabs(c) / scale * 65535.0f);
    }
    static uint32_t S(float c) {
        if (std::isnan(c)) {
            return 0;
        }
        // A set bit means zero or more. Negative zero counts as zero and sets it, while NaN,
        // handled above, does not.
        return std::signbit(c) && c != 0.0f ? 0u : 1u;
    }

    static MeshCompressedData Vertex(const NativeMesh& m, int32_t i, float s, float t) {
        const glm::vec3 p = m.vertices[i];
        const glm::vec2 a = m.uvs0[i];
        const glm::vec2 b = m.uvs1[i];
        const glm::vec3 n = m.normals[i];
        const glm::vec4 g = m.tangents[i];
        MeshCompressedData d;
        // The order here is the order of the sign bits in v1: position in bits 0 to 2, the texture
        // sets in 3 to 6, normal in 7 to 9 and tangent in 10 to 13. Bits 14 and 15 stay clear
        // below the x magnitude.
        const float comps[14] = {p.x, p.y, p.z, a.x, a.y, b.x, b.y,
                                 n.x, n.y, n.z, g.x, g.y, g.z, g.w};
        for (int32_t bit = 0; bit < 14; ++bit) {
            d.v1 |= S(comps[bit]) << bit;
        }
        d.v1 |= Q(p.x, s) << 16;
        d.v2 = Q(p.y, s) | Q(p.z, s) << 16;
        d.uv0 = Q(a.x, t) | Q(a.y, t) << 16;
        d.uv1 = Q(b.x, t) | Q(b.y, t) << 16;
        const float nl = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        // A zero length leaves the word at 0. A NaN length passes this test, but then each
        // quotient is NaN and Rnd turns it into 0.
        if (nl != 0.0f) {
            // x and y take 11 bits each and z only 10, which fills the 32 bits; hence the factors
            // 2047 and 1023.
            d.normal = Rnd(std::fabs(n.x) / nl * 2047.0f) |
                       Rnd(std::fabs(n.y) / nl * 2047.0f) << 11 |
                       Rnd(std::fabs(n.z) / nl * 1023.0f) << 22;
        }
        // The length includes w, so a tangent with a unit direction and w of 1 or -1 stores about
        // 0.707 for w, not full scale.
        const float tl = std::sqrt(g.x * g.x + g.y * g.y + g.z * g.z + g.w * g.w);
        if (tl != 0.0f) {
            d.tangent = Rnd(std::fabs(g.x) / tl * 255.0f) | Rnd(std::fabs(g.y) / tl * 255.0f) << 8 |
                        Rnd(std::fabs(g.z) / tl * 255.0f) << 16 |
                        Rnd(std::fabs(g.w) / tl * 255.0f) << 24;
        }
        return d;
    }
};

// Holds one mesh and its compressed output. Tests may replace mesh and compress repeatedly;
// whatever is held at the end is freed by TearDown.
class CompressedStream : public engine::testing::LeakCheckedTest {
protected:
    void SetUp() override { engine::JobSystem::SetInlineMode(true); }
    void TearDown() override {
        mesh.Dispose();
        // The output exists only once a test has called Compress.
        if (out.IsCreated()) {
            out.Dispose();
        }
        engine::JobSystem::SetInlineMode(false);
        // The leak-checked base comes last, when both the mesh and the output have been freed.
        engine::testing::LeakCheckedTest::TearDown();
    }

    // Compresses `mesh` into a fresh output of 6 x N words (plus one spare) filled with a marker.
    glm::vec2 Compress(int32_t spare = 1) {
        if (out.IsCreated()) {
            out.Dispose();
        }
        out = NativeArray<uint32_t>(6 * mesh.vertices.Length() + spare, Allocator::TempJob);
        for (int32_t k = 0; k < out.Length(); ++k) {
            out[k] = kUntouched;
        }
        // Scales are largest magnitudes and cannot be negative, so -1 reveals a call that leaves
        // the pair unset.
        glm::vec2 scale{-1.0f};
        MeshConvertUtils::CompressMesh(mesh, out, scale);
        return scale;
    }
    MeshCompressedData Word(int32_t i) const { return Unplanar(out, mesh.vertices.Length())[i]; }

    // One vertex with a unit normal and tangent unless the test sets them.
    void OneVertex(const glm::vec3& p, const glm::vec3& n = {0, 1, 0},
                   const glm::vec4& t = {1, 0, 0, 1}) {
        mesh.Dispose();
        // The mesh is still a quad: only vertex 0 is replaced, and the other three keep their
        // values and take part in both scales.
        mesh = rendertest::QuadMesh(VertexAttributeFlags::All, 0);
        mesh.vertices[0] = p;
        mesh.normals[0] = n;
        mesh.tangents[0] = t;
    }

    NativeMesh mesh;
    NativeArray<uint32_t> out;
};

TEST_F(CompressedStream, NoVerticesGiveTheZeroPairAndNoWrite) {
    std::mt19937 rng(1);
    mesh = rendertest::RandomMesh(rng, 0);
    // With no vertices the output consists of the three spare words alone, so each of them must
    // keep the marker.
    const glm::vec2 scale = Compress(3);
    EXPECT_EQ(scale, glm::vec2(0.0f));
    for (int32_t k = 0; k < 3; ++k) {
        EXPECT_EQ(out[k], kUntouched);
    }
}

TEST_F(CompressedStream, PositionsScaleByTheLargestComponentWithSignBits) {
    mesh = rendertest::QuadMesh(VertexAttributeFlags::All, 0);
    mesh.vertices[0] = {-8.0f, 0.0f, -0.0f};
    mesh.vertices[1] = {2.0f, 4.0f, 6.0f};
    mesh.vertices[2] = {1.0f, -1.0f, 0.5f};
    mesh.vertices[3] = {0.0f, 0.0f, 0.0f};
    const glm::vec2 scale = Compress();
    EXPECT_EQ(scale.x, 8.0f);
    EXPECT_EQ(out[6 * 4], kUntouched);  // nothing past 6 x N
    const MeshCompressedData v0 = Word(0);
    EXPECT_EQ(Field(v0.v1, 16, 16), 65535u);  // |-8| is the largest
    EXPECT_EQ(Field(v0.v1, 0, 1), 0u);        // x < 0
    EXPECT_EQ(Field(v0.v2, 0, 16), 0u);       // y = 0: 0 with sign bit 1
    EXPECT_EQ(Field(v0.v1, 1, 1), 1u);
    EXPECT_EQ(Field(v0.v2, 16, 16), 0u);  // z = -0: sign bit 1 too
    EXPECT_EQ(Field(v0.v1, 2, 1), 1u);
    const MeshCompressedData v1 = Word(1);
    EXPECT_EQ(Field(v1.v1, 16, 16), 16384u);  // 0.25 x 65535 = 16383.75, + 0.5 -> 16384
    // 4 / 8 x 65535 is 32767.5, and adding the half carries it to 32768.
    EXPECT_EQ(Field(v1.v2, 0, 16), 32768u);
    EXPECT_EQ(Field(v1.v2, 16, 16), 49151u);  // 0.75 x 65535 = 49151.25
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(Field(Word(i).v1, 14, 2), 0u) << "vertex " << i;
    }
}

TEST_F(CompressedStream, NormalAndTangentFieldsFollowTheTable) {
    OneVertex({1, 1, 1}, {0, 0, -1}, {1, 0, 0, -1});
    Compress();
    const MeshCompressedData w = Word(0);
    EXPECT_EQ(Field(w.normal, 22, 10), 1023u);
    EXPECT_EQ(Field(w.normal, 0, 22), 0u);
    EXPECT_EQ(Field(w.v1, 9, 1), 0u);         // normal z < 0
    // Bits 7 and 8 are the signs of the normal's x and y; both are zero here and so count as
    // positive.
    EXPECT_EQ(Field(w.v1, 7, 2), 3u);         // x and y are 0: sign 1
    EXPECT_EQ(Field(w.tangent, 0, 8), 180u);  // 0.70710677 x 255 = 180.31
    EXPECT_EQ(Field(w.tangent, 24, 8), 180u);
    EXPECT_EQ(Field(w.tangent, 8, 16), 0u);
    EXPECT_EQ(Field(w.v1, 13, 1), 0u);  // tangent w < 0
    EXPECT_EQ(Field(w.v1, 10, 3), 7u);
}

// b.x x 255 is 0.49999997 in float: 0.5 added in double keeps it below 1 (a float addition
// would round to 1).
TEST_F(CompressedStream, HalfIsAddedInDouble) {
    // The asserts that follow confirm each intermediate float, so that a platform with different
    // rounding fails there and not in the final comparison.
    const float x = rendertest::FromBits(0x3B008090u);
    ASSERT_EQ(x, 0.0019607879f);
    const float length = std::sqrt(x * x + 1.0f);
    const float bx = x / length;
    ASSERT_EQ(rendertest::Bits(bx), 0x3B008080u);
    ASSERT_EQ(bx * 255.0f, 0.49999997f);
    ASSERT_EQ(bx * 255.0f + 0.5f, 1.0f);
    OneVertex({1, 1, 1}, {0, 1, 0}, {x, 0, 0, 1});
    Compress();
    EXPECT_EQ(Field(Word(0).tangent, 0, 8), 0u);
    // The w component is so close to the full length that it still reaches 255.
    EXPECT_EQ(Field(Word(0).tangent, 24, 8), 255u);
}

TEST_F(CompressedStream, TextureScaleCoversBothSets) {
    mesh = rendertest::QuadMesh(VertexAttributeFlags::All, 0);
    const float t1 = Compress().y;
    EXPECT_EQ(t1, 1.0f);  // uvs0 reach 1
    const uint32_t before = Word(1).uv0;
    // The second set now reaches 3, so the shared scale grows from 1 to 3 and the first set's
    // codes shrink although its coordinates did not change.
    mesh.uvs1[2] = {-3.0f, 0.5f};  // only the second set changes
    const float t2 = Compress().y;
    EXPECT_EQ(t2, 3.0f);
    EXPECT_NE(Word(1).uv0, before);  // the first set is rescaled by the shared T
    EXPECT_EQ(Field(Word(2).uv1, 0, 16), 65535u);
    // Bit 5 is the sign of the second set's x, which is -3.
    EXPECT_EQ(Field(Word(2).v1, 5, 1), 0u);
}

// Left open by the table: zero-length normals and tangents encode 0 (their sign bits as the
// components give them); NaN encodes 0; a tiny normal never spills into the next field.
TEST_F(CompressedStream, DegenerateVectorsStayInsideTheirFields) {
    OneVertex({1, 1, 1}, {0, -0.0f, 0}, {0, 0, 0, -0.0f});
    Compress();
    EXPECT_EQ(Word(0).normal, 0u);
    EXPECT_EQ(Word(0).tangent, 0u);
    // Bits 7 to 13 are the seven signs of normal and tangent; all are set, including those of the
    // two negative zeros.
    EXPECT_EQ(Field(Word(0).v1, 7, 7), 0x7Fu);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The other vertices and components still provide a position scale, so only the NaN component
    // itself is stored as 0.
    OneVertex({nan, 1, 1}, {nan, 1, 0}, {1, nan, 0, 1});
    Compress();
    EXPECT_EQ(Field(Word(0).v1, 16, 16), 0u);
    EXPECT_EQ(Field(Word(0).v1, 0, 1), 0u);  // NaN is not 0 or more
    EXPECT_EQ(Word(0).normal, 0u);           // the length is NaN
    EXPECT_EQ(Word(0).tangent, 0u);

    // x² is subnormal: the float length comes out shorter than x itself.
    float tiny = 1e-22f;
    // Steps down through neighbouring floats until the shortened length pushes the scaled value
    // past 2048. The lower bound ends the search if no such value turns up, and the assert below
    // then fails.
    while (!(tiny / std::sqrt(tiny * tiny) * 2047.0f > 2048.0f) && tiny > 1e-24f) {
        tiny = std::nextafter(tiny, 0.0f);
    }
    ASSERT_GT(tiny / std::sqrt(tiny * tiny) * 2047.0f, 2048.0f);
    OneVertex({1, 1, 1}, {tiny, 0, 0});
    Compress();
    // 2048 needs a twelfth bit, which would land in the lowest bit of y. The field must stop at
    // 2047 and leave y and z at 0.
    EXPECT_EQ(Field(Word(0).normal, 0, 11), 2047u);
    EXPECT_EQ(Field(Word(0).normal, 11, 21), 0u);
}

TEST_F(CompressedStream, RandomMeshesMatchTheScalarReferenceAndMeshoptimizer) {
    std::mt19937 rng(66);
    // The generator is not reseeded between sizes, so each mesh continues the same sequence and
    // changing a size alters the meshes after it.
    for (const int32_t n : {1, 7, 1000}) {
        mesh.Dispose();
        mesh = rendertest::RandomMesh(rng, n);
        const glm::vec2 scale = Compress();
        const std::vector<MeshCompressedData> words = Unplanar(out, n);
        for (int32_t i = 0; i < n; ++i) {
            // The reference receives the scales that CompressMesh returned, so this compares the
            // packing; the choice of scale is tested separately above.
            const MeshCompressedData expected = ScalarReference::Vertex(mesh, i, scale.x, scale.y);
            const MeshCompressedData& w = words[i];
            // Comparing the raw bytes covers all six words at once and requires the record to have
            // no padding.
            ASSERT_EQ(std::memcmp(&w, &expected, sizeof w), 0) << "vertex " << i << " of " << n;

            const glm::vec3 p = mesh.vertices[i];
            const glm::vec2 a = mesh.uvs0[i];
            const glm::vec2 b = mesh.uvs1[i];
            const uint32_t q16[6] = {Field(w.v1, 16, 16),  Field(w.v2, 0, 16),
                                     Field(w.v2, 16, 16),  Field(w.uv0, 0, 16),
                                     Field(w.uv0, 16, 16), Field(w.uv1, 0, 16)};
            // These six follow the order of the sign bits, so k picks the magnitude, the component
            // and its sign bit alike.
            const float comps[6] = {p.x, p.y, p.z, a.x, a.y, b.x};
            for (int32_t k = 0; k < 6; ++k) {
                // Positions use the first scale, and both texture sets share the second.
                const float s = k < 3 ? scale.x : scale.y;
                EXPECT_EQ(q16[k], static_cast<uint32_t>(
                                      meshopt_quantizeUnorm(std::fabs(comps[k]) / s, 16)));
                // Decoding: sign and magnitude within one step of the scale.
                const float sign = Field(w.v1, k, 1) ? 1.0f : -1.0f;
                const float decoded = sign * static_cast<float>(q16[k]) / 65535.0f * s;
                // Rounding to the nearest code errs by about half a step; a full step of scale /
                // 65535 leaves room for the float arithmetic of the decoding.
                EXPECT_NEAR(decoded, comps[k], s / 65535.0f) << "vertex " << i << " field " << k;
            }
            const glm::vec3 nv = mesh.normals[i];
            const float nl = std::sqrt(nv.x * nv.x + nv.y * nv.y + nv.z * nv.z);
            EXPECT_EQ(Field(w.normal, 0, 11),
                      uint32_t(meshopt_quantizeUnorm(std::fabs(nv.x) / nl, 11)));
            EXPECT_EQ(Field(w.normal, 11, 11),
                      uint32_t(meshopt_quantizeUnorm(std::fabs(nv.y) / nl, 11)));
            EXPECT_EQ(Field(w.normal, 22, 10),
                      uint32_t(meshopt_quantizeUnorm(std::fabs(nv.z) / nl, 10)));
            const glm::vec4 tv = mesh.tangents[i];
            const float tl = std::sqrt(tv.x * tv.x + tv.y * tv.y + tv.z * tv.z + tv.w * tv.w);
            for (int32_t c = 0; c < 4; ++c) {
                EXPECT_EQ(Field(w.tangent, 8 * c, 8),
                          uint32_t(meshopt_quantizeUnorm(std::fabs(tv[c]) / tl, 8)));
            }
        }
    }
}

TEST_F(CompressedStream, MissingArraysAndAShortOutputRaiseBeforeAnyWrite) {
    struct Case {
        VertexAttributeFlags flags;
        const char* text;
    };
    const VertexAttributeFlags all = VertexAttributeFlags::All;
    // Apart from the first, each case leaves out exactly one array. The first lacks several, and
    // the missing vertices must be the ones reported.
    const Case cases[] = {
        {VertexAttributeFlags::Normal, "NativeMesh.vertices is not created"},
        {VertexAttributeFlags::Position | VertexAttributeFlags::TexCoord1 |
             VertexAttributeFlags::Normal | VertexAttributeFlags::Tangent,
         "NativeMesh.uvs0 is not created"},
        {VertexAttributeFlags::Position | VertexAttributeFlags::TexCoord0 |
             VertexAttributeFlags::Normal | VertexAttributeFlags::Tangent,
         "NativeMesh.uvs1 is not created"},
        {static_cast<VertexAttributeFlags>(static_cast<int32_t>(all) & ~2),
         "NativeMesh.normals is not created"},
        {static_cast<VertexAttributeFlags>(static_cast<int32_t>(all) & ~4),
         "NativeMesh.tangents is not created"},
    };
    // A quad has four vertices, so 6 x 4 = 24 words is the exact size of its stream.
    NativeArray<uint32_t> output(24, Allocator::TempJob);
    // A marker for the scale pair: after all the rejected calls it must still be 7.
    glm::vec2 scale{7.0f};
    for (const Case& c : cases) {
        NativeMesh m = rendertest::QuadMesh(c.flags, 0);
        try {
            MeshConvertUtils::CompressMesh(m, output, scale);
            // Reached only when no exception was thrown, which would otherwise pass unnoticed.
            ADD_FAILURE() << c.text;
        } catch (const engine::ArgumentError& error) {
            EXPECT_STREQ(error.what(), c.text);
        }
        m.Dispose();
    }
    mesh = rendertest::QuadMesh(all, 0);
    NativeArray<glm::vec3> shortNormals(3, Allocator::TempJob);
    // Keeps the handle of the real array while the short one takes its place. It has to go back
    // before TearDown, or the mesh would dispose the short array a second time and the real one
    // would leak.
    NativeArray<glm::vec3> normals = mesh.normals;
    mesh.normals = shortNormals;
    try {
        MeshConvertUtils::CompressMesh(mesh, output, scale);
        ADD_FAILURE();
    } catch (const engine::ArgumentError& error) {
        EXPECT_STREQ(error.what(),
                     "NativeMesh.normals holds 3 elements, fewer than the 4 vertices");
    }
    mesh.normals = normals;
    shortNormals.Dispose();
    // A view one word short of the stream. It shares the memory of output, so only output is
    // disposed.
    NativeArray<uint32_t> small = output.GetSubArray(0, 23);
    try {
        MeshConvertUtils::CompressMesh(mesh, small, scale);
        ADD_FAILURE();
    } catch (const engine::ArgumentError& error) {
        EXPECT_STREQ(error.what(),
                     "outPutValue holds 23 words, fewer than the 24 of the compressed stream");
    }
    EXPECT_EQ(scale, glm::vec2(7.0f));
    MeshConvertUtils::CompressMesh(mesh, output, scale);  // exactly 6 x N is enough
    EXPECT_EQ(scale, glm::vec2(9.0f, 1.0f));              // vertex 3 is (3, 6, 9)
    output.Dispose();
}

}  // namespace
}  // namespace KVRS::Rendering
