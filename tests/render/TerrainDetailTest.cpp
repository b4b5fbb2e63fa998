// The terrain detail instances: the matrix words against the independent Python model, the
// octahedral normals and from-to rotations, the expansion of the per-point counts, and the
// distance thinning and culling of the instances.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "host/render/terrain/TerrainDetailJobs.h"
#include "platform/core/Errors.h"
#include "platform/jobs/JobSystem.h"
#include "tests/render/FloatBits.h"
#include "tests/render/TerrainDetailExpected.h"
#include "tests/render/TerrainFixture.h"

namespace KVRS::Rendering {
namespace {

using engine::Allocator;
using engine::JobSystem;
using engine::NativeArray;
using engine::NativeList;
using rendertest::Bits;
using rendertest::FromBits;
namespace expected = terrain_detail_expected;

// Checks the terrain detail jobs from the single matrix up to the scheduled passes. Matrices and
// hashes are compared bit for bit with tables made by a separate model, while the rotation and
// octahedral helpers are checked by their geometry. The expansion tests schedule the job over a
// small random scene and compare the list as a sorted set, since parallel appends have no fixed
// order. The culling tests place instances at chosen distances and recompute the expected
// survivors with the job's own hash. Arrays and lists made here are persistent, so the test or
// fixture that makes one disposes it.
glm::vec3 Vec(const uint32_t (&words)[3]) {
    return {FromBits(words[0]), FromBits(words[1]), FromBits(words[2])};
}

// The job over the model's texture and settings.
struct ModelJob {
    // Owns the texels. The job's terrain_PackTexture is assigned from this handle and is not
    // disposed separately.
    NativeTexture texture;
    // Holds just the settings assigned below. The patch arrays, the counts and the output list
    // keep their defaults, so the tests call the matrix method directly instead of scheduling this
    // job.
    InitializeTerrainDetail job;

    // The vector settings arrive as float bit patterns through Vec, so no decimal rounding can
    // separate them from the model's inputs.
    ModelJob() {
        std::vector<engine::Color32> texels;
        for (const auto& t : expected::kTexels) {
            texels.push_back({t[0], t[1], t[2], t[3]});
        }
        texture = rendertest::MakeTexture(expected::kWidth, expected::kHeight, texels);
        job.terrain_DetailResolution = expected::kResolution;
        job.terrainSize = Vec(expected::kTerrainSize);
        job.terrainPos = Vec(expected::kTerrainPos);
        job.terrain_DetailMinScale = Vec(expected::kMinScale);
        job.terrain_DetailMaxScale = Vec(expected::kMaxScale);
        job.terrain_PackTexture = texture;
    }
    ~ModelJob() { texture.Dispose(); }
};

TEST(TerrainDetailMatrix, WordsEqualTheIndependentModel) {
    ModelJob model;
    for (const expected::Case& c : expected::kCases) {
        TerrainDetailMatrix m;
        model.job.CalculateDetailLocal2WorldMatrix3X4(c.x, c.y, c.k, m.p1, m.p2, m.p3);
        uint32_t words[12];
        std::memcpy(words, &m, sizeof words);
        for (int i = 0; i < 12; ++i) {
            // Comparing the words as integers makes a difference in the last bit, or in the sign
            // of a zero, count as a failure.
            EXPECT_EQ(words[i], c.words[i])
                << "(" << c.x << ", " << c.y << ", " << c.k << ") float " << i;
        }
        // Floats 9 .. 11 are the position: within half a unit of the point on x and z.
        const glm::vec3 p = m.position();
        const float D = static_cast<float>(expected::kResolution);
        // The axes are crossed: the second coordinate runs along world x and the first along world
        // z. With c.y at a quarter of D, the instance is expected a quarter of the way along
        // terrainSize.x, give or take the half unit.
        EXPECT_NEAR(p.x, model.job.terrainPos.x + model.job.terrainSize.x * (c.y / D), 0.5f);
        EXPECT_NEAR(p.z, model.job.terrainPos.z + model.job.terrainSize.z * (c.x / D), 0.5f);
        // The same (X, Y, k) always gives the same words.
        TerrainDetailMatrix again;
        model.job.CalculateDetailLocal2WorldMatrix3X4(c.x, c.y, c.k, again.p1, again.p2, again.p3);
        EXPECT_EQ(std::memcmp(&again, &m, sizeof m), 0);
    }
}

// Texel (0, 0) holds the code (255, 255): straight down, so the instance stands upside down.
TEST(TerrainDetailMatrix, AStraightDownTexelGivesAFiniteUpsideDownMatrix) {
    ModelJob model;
    // The twelve floats are stored column by column: 0 .. 2 are c0, 3 .. 5 are c1, 6 .. 8 are c2
    // and 9 .. 11 the position. Float 4, which is p2.x, is therefore c1.y.
    TerrainDetailMatrix m;
    model.job.CalculateDetailLocal2WorldMatrix3X4(0, 0, 0, m.p1, m.p2, m.p3);
    // Walks p1, p2 and p3 as one run of floats, which relies on them lying back to back.
    const float* f = &m.p1.x;
    for (int i = 0; i < 12; ++i) {
        EXPECT_TRUE(std::isfinite(f[i])) << i;
    }
    EXPECT_LT(m.p2.x, 0.0f);  // c1.y: the instance's up axis points down
}

TEST(TerrainDetailMath, RandomHashesMatchTheModelsBitVectors) {
    for (const expected::StateCase& c : expected::kStateCases) {
        const float x = FromBits(c.input);
        // Only x varies between the cases; y and z stay at 99 and -4. The result is compared by
        // its bits, not within a tolerance.
        EXPECT_EQ(Bits(TerrainDetailCullingJob::rand3dTo1dState({x, 99.0f, -4.0f})), c.output) << x;
    }
}

// Tries all 65536 two-byte codes, with b giving u and a giving v.
TEST(TerrainDetailMath, OctahedralCodesDecodeToUnitVectors) {
    int32_t down = 0;
    for (int b = 0; b < 256; ++b) {
        for (int a = 0; a < 256; ++a) {
            // Maps 0 to -1 and 255 to 1. Zero falls between two codes: 127 gives about -0.0039 and
            // 128 about 0.0039.
            const float u = static_cast<float>(b) / 255.0f * 2.0f - 1.0f;
            const float v = static_cast<float>(a) / 255.0f * 2.0f - 1.0f;
            const glm::vec3 n = InitializeTerrainDetail::OctahedronToUnitVector({u, v});
            // Summed in double so that the rounding of the check itself does not use up the 1e-6
            // tolerance.
            const double length =
                std::sqrt(double{n.x} * n.x + double{n.y} * n.y + double{n.z} * n.z);
            ASSERT_NEAR(length, 1.0, 1e-6) << b << ", " << a;
            // Since neither u nor v can be exactly 0, no code reaches the exact +z direction.
            ASSERT_FALSE(n.x == 0.0f && n.y == 0.0f && n.z == 1.0f) << b << ", " << a;
            if (n.x == 0.0f && n.y == 0.0f && n.z == -1.0f) {
                ++down;
                // Exact -z needs both |u| and |v| to be 1, which only the four corner codes give.
                EXPECT_TRUE((b == 0 || b == 255) && (a == 0 || a == 255)) << b << ", " << a;
            }
        }
    }
    EXPECT_EQ(down, 4);
}

// Multiplies matrix by column vector: each column is scaled by one component of v and the three
// are summed.
glm::vec3 Apply(const TerrainDetailMatrix3& m, const glm::vec3& v) {
    return m.c0 * v.x + m.c1 * v.y + m.c2 * v.z;
}

TEST(TerrainDetailMath, FromToRotationTurnsFromOntoTo) {
    std::mt19937 rng(17);
    std::normal_distribution<float> normal;
    for (int i = 0; i < 2000; ++i) {
        // Normalizing three normally distributed numbers gives directions with no preferred axis.
        // The fixed seed repeats a run, but the standard leaves the distribution's algorithm to
        // the library, so another library may draw other vectors.
        const glm::vec3 f = glm::normalize(glm::vec3(normal(rng), normal(rng), normal(rng)));
        const glm::vec3 t = glm::normalize(glm::vec3(normal(rng), normal(rng), normal(rng)));
        const TerrainDetailMatrix3 m = InitializeTerrainDetail::QuaternionToMatrix(
            InitializeTerrainDetail::QuaternionFromToRotation(f, t));
        const glm::vec3 r = Apply(m, f);
        ASSERT_NEAR(r.x, t.x, 1e-5f) << i;
        ASSERT_NEAR(r.y, t.y, 1e-5f) << i;
        ASSERT_NEAR(r.z, t.z, 1e-5f) << i;
    }
}

TEST(TerrainDetailMath, ParallelAndOppositeVectorsGiveIdentityAndHalfTurn) {
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    // The target is three times as long as the source. Length must not matter, so the result is
    // still exactly the identity.
    const TerrainDetailQuaternion same =
        InitializeTerrainDetail::QuaternionFromToRotation(up, up * 3.0f);
    EXPECT_EQ(same.w, 1.0f);
    EXPECT_EQ(same.x, 0.0f);
    EXPECT_EQ(same.y, 0.0f);
    EXPECT_EQ(same.z, 0.0f);
    // The cross product of opposite vectors is zero and gives no axis, so one has to be chosen.
    // For up it is exactly x, and w = 0 is the cosine of half of 180 degrees.
    const TerrainDetailQuaternion opposite =
        InitializeTerrainDetail::QuaternionFromToRotation(up, -up);
    EXPECT_EQ(opposite.w, 0.0f);
    EXPECT_EQ(opposite.x, 1.0f);
    EXPECT_EQ(opposite.y, 0.0f);
    EXPECT_EQ(opposite.z, 0.0f);
    const glm::vec3 flipped = Apply(InitializeTerrainDetail::QuaternionToMatrix(opposite), up);
    EXPECT_EQ(flipped, glm::vec3(0.0f, -1.0f, 0.0f));
    // Opposite along z needs the other helper axis.
    const glm::vec3 z(0.0f, 0.0f, 1.0f);
    const glm::vec3 back = Apply(InitializeTerrainDetail::QuaternionToMatrix(
                                     InitializeTerrainDetail::QuaternionFromToRotation(z, -z)),
                                 z);
    EXPECT_NEAR(back.z, -1.0f, 1e-6f);
    // Nearly parallel or opposite: the dot product may round past 1 and the float arccos
    // near 1 cannot resolve angles below about 3e-4, but nothing is NaN.
    for (const glm::vec3 t : {glm::vec3(1e-7f, 1.0f, 0.0f), glm::vec3(3e-4f, 1.0f, -2e-4f),
                              glm::vec3(1e-7f, -1.0f, 0.0f), glm::vec3(0.7f, 0.7f, 0.14f)}) {
        const TerrainDetailQuaternion q = InitializeTerrainDetail::QuaternionFromToRotation(up, t);
        // Finiteness is checked per component first, so that a NaN is reported for the quaternion
        // and not just as a wrong direction below.
        for (float c : {q.w, q.x, q.y, q.z}) {
            EXPECT_TRUE(std::isfinite(c)) << t.x << ", " << t.y << ", " << t.z;
        }
        const glm::vec3 r = Apply(InitializeTerrainDetail::QuaternionToMatrix(q), up);
        const glm::vec3 tn = glm::normalize(t);
        // The tolerance is wider than for the random vectors because a tiny angle may be lost
        // altogether. The second target is only about 3.6e-4 away from up, so even treating it as
        // parallel stays within 1e-3.
        EXPECT_NEAR(r.x, tn.x, 1e-3f);
        EXPECT_NEAR(r.y, tn.y, 1e-3f);
        EXPECT_NEAR(r.z, tn.z, 1e-3f);
    }
}

// ---- Expanding the counts ------------------------------------------------------------------

TEST(TerrainDetailInitialize, CountsExpandIntoMatricesThatDifferOnlyThroughK) {
    // 4 x 4 patches of 2 x 2 points make 64 points.
    rendertest::DetailScene scene(2, 4, 0, 1);  // all counts 0
    NativeList<TerrainDetailMatrix> list(64, Allocator::Persistent);
    InitializeTerrainDetail job = scene.Job(list);
    // Runs 128 indices over 64 points, so the upper half has no patch data behind it and must add
    // nothing.
    JobSystem::ScheduleParallelFor(job, scene.Points() * 2, 4).Complete();
    EXPECT_EQ(list.Length(), 0);

    // Point 5: slot 1 (patch id patchIds[1]), local point 1: lx 0, ly 1.
    scene.patchInfo[5] = 3;
    JobSystem::ScheduleParallelFor(job, scene.Points() * 2, 4).Complete();
    ASSERT_EQ(list.Length(), 3);
    // Here the id is (1 x 7 + 3) % 16 = 10, so the patch lies in row 2, column 2, and the point is
    // X = 2 x 2 + 0 = 4, Y = 2 x 2 + 1 = 5.
    const int32_t id = scene.patchIds[1];
    const int32_t X = (id / 4) * 2 + 0;
    const int32_t Y = (id % 4) * 2 + 1;
    std::vector<TerrainDetailMatrix> want(3);
    for (int32_t k = 0; k < 3; ++k) {
        job.CalculateDetailLocal2WorldMatrix3X4(X, Y, k, want[k].p1, want[k].p2, want[k].p3);
    }
    EXPECT_EQ(rendertest::SortedWords(list.GetUnsafePtr(), 3),
              rendertest::SortedWords(want.data(), 3));
    EXPECT_FALSE(want[0] == want[1]);
    EXPECT_FALSE(want[1] == want[2]);

    // Points handed beyond the patch count do nothing.
    list.Clear();
    // One patch leaves only points 0 .. 3, whose counts are 0. Point 5 with its 3 instances now
    // lies behind the limit.
    job.terrain_DetailPatchCount = 1;
    JobSystem::ScheduleParallelFor(job, scene.Points(), 4).Complete();
    EXPECT_EQ(list.Length(), 0);
    list.Dispose();
}

TEST(TerrainDetailInitialize, AListOneEntryTooSmallEndsFull) {
    rendertest::DetailScene scene(4, 4, 5, 2);
    ASSERT_GT(scene.instances, 1);
    NativeList<TerrainDetailMatrix> list(scene.instances - 1, Allocator::Persistent);
    JobSystem::ScheduleParallelFor(scene.Job(list), scene.Points(), 8).Complete();
    // The append that finds no room is dropped and does not push the length past the capacity.
    EXPECT_EQ(list.Length(), scene.instances - 1);
    list.Dispose();
}

TEST(TerrainDetailInitialize, AZeroGridSizeRaisesArgumentError) {
    rendertest::DetailScene scene(2, 2, 3, 3);
    NativeList<TerrainDetailMatrix> list(64, Allocator::Persistent);
    InitializeTerrainDetail job = scene.Job(list);
    job.terrain_DetailResolutionPerPatch = 0;
    EXPECT_THROW(JobSystem::ScheduleFor(job, 4).Complete(), engine::ArgumentError);
    // Starts again from a valid job so that only one grid size is zero at a time.
    job = scene.Job(list);
    job.terrain_DetailPatchResolution = 0;
    // The random counts could leave points 0 .. 3 with nothing to expand. A count of 1 gives each
    // of them an instance that has to be placed in the patch grid.
    for (int32_t i = 0; i < scene.Points(); ++i) {
        scene.patchInfo[i] = 1;
    }
    EXPECT_THROW(JobSystem::ScheduleFor(job, 4).Complete(), engine::ArgumentError);
    list.Dispose();
}

// ---- Thinning and culling ------------------------------------------------------------------

NativeArray<engine::Plane> OpenPlanes() {
    // The caller disposes the planes. A point's signed distance is y + 1e30 for all six, so
    // nothing placed by these tests can fall outside.
    NativeArray<engine::Plane> planes(6, Allocator::Persistent);
    for (int32_t i = 0; i < 6; ++i) {
        planes[i].normal = {0.0f, 1.0f, 0.0f};
        planes[i].distance = 1e30f;
    }
    return planes;
}

struct BandCase {
    float distance;
    float threshold;  // the hash an instance needs to survive; above 1: always dropped
};

// At distance 15, d2 is 225: 0.01 x 225 = 2.25 is not below e = 1, but 0.0025 x 225 = 0.5625 is,
// so the second band and its bound of 0.5 apply. At 35 even 1225 / 900 is above 1 and nothing is
// kept.
TEST(TerrainDetailCulling, DistanceBandsThinByTheHash) {
    // e = 1 against the thresholds (1/100, 1/400, 1/900) x d2: bands end at 10, 20 and 30.
    const BandCase cases[] = {
        {5.0f, 0.3f}, {15.0f, 0.5f}, {25.0f, 0.8f}, {35.0f, 2.0f}, {300.0f, 2.0f}};
    NativeArray<engine::Plane> planes = OpenPlanes();
    const int32_t count = 256;
    NativeList<TerrainDetailMatrix> all(count, Allocator::Persistent);
    NativeArray<TerrainDetailMatrix> out(count, Allocator::Persistent);
    NativeArray<int32_t> kept(1, Allocator::Persistent);
    const glm::vec3 camera(10.0f, 2.0f, -3.0f);
    for (const BandCase& band : cases) {
        all.Clear();
        for (int32_t i = 0; i < count; ++i) {
            // 255 steps of 0.0245 make 6.25 radians, just short of a full circle, so no two
            // instances coincide.
            const float a = static_cast<float>(i) * 0.0245f;
            TerrainDetailMatrix m;
            // The position sits in y, z and w of p3. The ring lies at the camera's height, so the
            // distance is the band's alone.
            m.p3 = {1.0f, camera.x + band.distance * std::cos(a), camera.y,
                    camera.z + band.distance * std::sin(a)};
            all.Add(m);
        }
        // The job adds to this counter and does not reset it.
        kept[0] = 0;
        TerrainDetailCullingJob job{kept,
                                    out,
                                    all,
                                    count,
                                    {0.5f, 0.5f, 0.5f, 1.0f},
                                    {0.01f, 0.0025f, 1.0f / 900.0f, 0.0f},
                                    camera,
                                    planes};
        JobSystem::ScheduleParallelFor(job, count, 16).Complete();
        int32_t survivors = 0;
        for (int32_t i = 0; i < count; ++i) {
            const float hash = TerrainDetailCullingJob::rand3dTo1dState(all[i].position());
            survivors += hash >= band.threshold ? 1 : 0;
        }
        EXPECT_EQ(kept[0], survivors) << band.distance;
        // Makes sure that a thinning band both keeps and drops instances; otherwise equal counts
        // would prove little.
        if (band.threshold < 1.0f) {
            EXPECT_GT(survivors, 0) << band.distance;
            EXPECT_LT(survivors, count) << band.distance;
        }
    }
    all.Dispose();
    out.Dispose();
    kept.Dispose();
    planes.Dispose();
}

TEST(TerrainDetailCulling, BoxesOutsideTheFrustumAndStaleCountsAreDropped) {
    NativeArray<engine::Plane> planes(6, Allocator::Persistent);
    for (int32_t i = 0; i < 6; ++i) {
        planes[i].normal = {0.0f, 1.0f, 0.0f};
        planes[i].distance = 1e30f;
    }
    planes[0].normal = {1.0f, 0.0f, 0.0f};  // keeps x > 0 (with the box's half size)
    planes[0].distance = 0.0f;
    NativeList<TerrainDetailMatrix> all(4, Allocator::Persistent);
    // With a half size of 0.5, the box at -0.4 reaches to x = 0.1 and stays, while the one at -5
    // ends at -4.5 and goes.
    for (float x : {-5.0f, -0.4f, 2.0f, 7.0f}) {
        TerrainDetailMatrix m;
        m.p3 = {0.0f, x, 0.0f, 0.0f};
        all.Add(m);
    }
    NativeArray<TerrainDetailMatrix> out(4, Allocator::Persistent);
    NativeArray<int32_t> kept(1, Allocator::Persistent);
    // Every instance in the nearest band with a threshold of 0 would survive the hash, so only
    // the box test drops: x = -5 lies outside.
    TerrainDetailCullingJob job{
        kept,  out, all, 4, {0.5f, 0.5f, 0.5f, 1.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f},
        planes};
    JobSystem::ScheduleParallelFor(job, 4, 1).Complete();
    int32_t expectedKept = 0;
    for (int32_t i = 0; i < 4; ++i) {
        const glm::vec3 p = all[i].position();
        // Survival needs both tests. The zero height factors put the instances in the nearest band
        // at any distance, hence the hash bound of 0.3.
        expectedKept += p.x > -0.5f && TerrainDetailCullingJob::rand3dTo1dState(p) >= 0.3f ? 1 : 0;
    }
    EXPECT_EQ(kept[0], expectedKept);

    // A stale count: the survivors are counted, none is written past the output.
    NativeArray<TerrainDetailMatrix> small(1, Allocator::Persistent);
    // A marker that shows whether the single output slot gets overwritten.
    small[0].p1.x = 42.0f;
    // The counter starts at the output's capacity, so each survivor draws a slot of 1 or more,
    // behind the end.
    kept[0] = 1;
    job.terrain_DetailMatrices = small;
    JobSystem::ScheduleParallelFor(job, 4, 1).Complete();
    EXPECT_EQ(kept[0], 1 + expectedKept);
    EXPECT_EQ(small[0].p1.x, 42.0f);
    small.Dispose();
    all.Dispose();
    out.Dispose();
    kept.Dispose();
    planes.Dispose();
}

}  // namespace
}  // namespace KVRS::Rendering
