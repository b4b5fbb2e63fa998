// The particles' random and noise functions: the sine hash, points on a sphere, simplex noise
// against glm's implementation of the same formulation, and the six-sample noise field.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/noise.hpp>
#include <random>

#include "host/render/GPUParticleMathExtension.h"
#include "tests/render/FloatBits.h"

namespace KVRS::Rendering {
namespace {

using M = GPUParticleMathExtension;

// Checks the particle maths at two strengths. Where the test repeats the exact sequence of float
// operations, it compares bits or exact values; where rounding may differ, as against glm or
// trigonometric results, it allows a small tolerance. The random generators have fixed seeds, so a
// failing input comes back on the next run.
TEST(ParticleMath, RandIsTheSineHashAndStable) {
    std::mt19937 random(5);
    std::uniform_real_distribution<float> any(-10.0f, 10.0f);
    for (int trial = 0; trial < 1000; ++trial) {
        const glm::vec3 s(any(random), any(random), any(random));
        const float dot = 12.9898f * s.x + 78.233f * s.y + 45.5432f * s.z;
        // The sine is taken in double and narrowed to float before the multiplication. Another
        // order can round differently, and the large factor would magnify the difference into
        // another hash value.
        const float v = static_cast<float>(std::sin(double{dot})) * 43758.5453f;
        const float expected = v - std::floor(v);
        EXPECT_EQ(rendertest::Bits(M::rand(s)), rendertest::Bits(expected));
        EXPECT_EQ(rendertest::Bits(M::rand(s.x, s.y, s.z)), rendertest::Bits(M::rand(s)));
        EXPECT_GE(M::rand(s), 0.0f);
        // 1 is allowed: for a tiny negative v, floor gives -1 and v + 1 rounds to 1 in float.
        EXPECT_LE(M::rand(s), 1.0f);
    }
    EXPECT_NE(M::rand(1.0f, 2.0f, 3.0f), M::rand(2.0f, 3.0f, 1.0f));  // the order matters
}

TEST(ParticleMath, PointsOnASphere) {
    // The second argument v sets the height as radius * (2v - 1): 0.5 is the equator, 0 the bottom
    // pole, and 0.75 gives half the radius.
    const glm::vec3 east = M::randomPointOnSphere(0.0f, 0.5f, 1.0f);
    EXPECT_NEAR(east.x, 1.0f, 1e-7f);
    EXPECT_NEAR(east.y, 0.0f, 1e-7f);
    EXPECT_NEAR(east.z, 0.0f, 1e-7f);
    const glm::vec3 bottom = M::randomPointOnSphere(0.3f, 0.0f, 2.5f);
    EXPECT_NEAR(bottom.x, 0.0f, 1e-6f);
    EXPECT_NEAR(bottom.y, 0.0f, 1e-6f);
    EXPECT_EQ(bottom.z, -2.5f);
    const glm::vec3 p = M::randomPointOnSphere(0.25f, 0.75f, 3.0f);
    EXPECT_NEAR(glm::length(p), 3.0f, 1e-5f);
    EXPECT_NEAR(p.z, 3.0f * 0.5f, 1e-5f);  // cos(acos(0.5))
}

TEST(ParticleMath, HelpersOfTheNoise) {
    // The remainder follows floor, so -1 becomes 288 instead of staying negative.
    EXPECT_EQ(M::mod289(glm::vec3(290.0f, -1.0f, 578.0f)), glm::vec3(1.0f, 288.0f, 0.0f));
    EXPECT_EQ(M::mod289(glm::vec4(289.0f)), glm::vec4(0.0f));
    // For 3: (34 * 3 + 1) * 3 = 309, and 309 - 289 = 20.
    EXPECT_EQ(M::permute(glm::vec4(1.0f, 2.0f, 0.0f, 3.0f)),
              glm::vec4(35.0f, 138.0f, 0.0f, 20.0f));  // (34x + 1) x mod 289
    EXPECT_EQ(M::taylorInvSqrt(glm::vec4(1.0f)).x, 1.79284291400159f - 0.85373472095314f);
}

TEST(ParticleMath, SimplexNoiseAgreesWithGlm) {
    std::mt19937 random(9);
    std::uniform_real_distribution<float> any(-100.0f, 100.0f);
    for (int trial = 0; trial < 10000; ++trial) {
        const glm::vec3 p(any(random), any(random), any(random));
        ASSERT_NEAR(M::snoise(p), glm::simplex(p), 1e-5f) << p.x << " " << p.y << " " << p.z;
    }
}

TEST(ParticleMath, CurlNoiseIsTheSixSampleFormula) {
    const glm::vec3 p(0.3f, -1.7f, 2.2f);
    const float e = M::EPSILON;
    EXPECT_EQ(e, 0.001f);
    const float a = M::snoise({p.x - e, p.y, p.z}), b = M::snoise({p.x + e, p.y, p.z});
    const float c = M::snoise({p.x, p.y - e, p.z}), d = M::snoise({p.x, p.y + e, p.z});
    const float f0 = M::snoise({p.x, p.y, p.z - e}), f1 = M::snoise({p.x, p.y, p.z + e});
    // Each component adds the differences along the other two axes. The grouping has to match the
    // function's, as the comparison is by bits.
    const glm::vec3 expected(2.0f * ((d - c) + (f1 - f0)) / e, 2.0f * ((b - a) + (f1 - f0)) / e,
                             2.0f * ((b - a) + (d - c)) / e);
    EXPECT_TRUE(rendertest::SameBits(M::curlNoise(p), expected));
}

}  // namespace
}  // namespace KVRS::Rendering
