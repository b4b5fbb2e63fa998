// GPUParticleMathExtension. snoise follows the webgl-noise 3D simplex noise step by step, in
// single precision.
#include "host/render/GPUParticleMathExtension.h"

#include <cmath>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

namespace KVRS::Rendering {
namespace {

// Supplies the particles' random numbers and noise as pure functions without stored state, so
// equal inputs repeat their results. rand hashes three numbers into a fraction, which can be fed
// to randomPointOnSphere. curlNoise calls snoise at six neighboring points, and snoise hashes the
// corners of a simplex cell through permute and mod289 to choose a gradient for each.
constexpr float kTwoPi = 6.2831855f;  // 2 pi in float

float Dot(const glm::vec3& a, const glm::vec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

float Dot(const glm::vec4& a, const glm::vec4& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

// GLSL step(edge, x): 0 where x < edge, else 1.
glm::vec3 Step(const glm::vec3& edge, const glm::vec3& x) {
    return {x.x < edge.x ? 0.0f : 1.0f, x.y < edge.y ? 0.0f : 1.0f, x.z < edge.z ? 0.0f : 1.0f};
}
glm::vec4 Step(const glm::vec4& edge, const glm::vec4& x) {
    return {x.x < edge.x ? 0.0f : 1.0f, x.y < edge.y ? 0.0f : 1.0f, x.z < edge.z ? 0.0f : 1.0f,
            x.w < edge.w ? 0.0f : 1.0f};
}

}  // namespace

float GPUParticleMathExtension::rand(const glm::vec3& co) {
    const float dot = 12.9898f * co.x + 78.233f * co.y + 45.5432f * co.z;
    // The large factor magnifies tiny rounding differences, so the mix of float and double decides
    // the result; changing a precision changes the random sequence.
    const float value = static_cast<float>(std::sin(static_cast<double>(dot))) * 43758.5453f;
    // Subtracting the floor also works below zero: -2.25 gives 0.75.
    return value - std::floor(value);
}

glm::vec3 GPUParticleMathExtension::randomPointOnSphere(float u, float v, float radius) {
    const double theta = static_cast<double>(kTwoPi * u);
    // Spreads the heights evenly, where an angle linear in v would crowd the poles; v = 0.5 lands
    // on the equator. v has to stay within 0 to 1, or acos returns NaN.
    const double phi = std::acos(static_cast<double>(2.0f * v - 1.0f));
    const float sinPhi = static_cast<float>(std::sin(phi));
    return {radius * sinPhi * static_cast<float>(std::cos(theta)),
            radius * sinPhi * static_cast<float>(std::sin(theta)),
            radius * static_cast<float>(std::cos(phi))};
}

glm::vec3 GPUParticleMathExtension::mod289(const glm::vec3& x) {
    // Wraps negative values upward as well: 290 gives 1 and -1 gives 288.
    return x - glm::floor(x / 289.0f) * 289.0f;
}

glm::vec4 GPUParticleMathExtension::mod289(const glm::vec4& x) {
    return x - glm::floor(x / 289.0f) * 289.0f;
}

glm::vec4 GPUParticleMathExtension::permute(const glm::vec4& x) {
    // Inputs have to stay small for the product to be an exact float. snoise passes at most 288 +
    // 288 + 1 = 577, giving 11320163, below 2^24.
    return mod289((x * 34.0f + 1.0f) * x);
}

glm::vec4 GPUParticleMathExtension::taylorInvSqrt(const glm::vec4& r) {
    // A straight line touching 1 / sqrt(r) at r = 0.7, where both are about 1.195; farther away
    // the result is only approximate.
    return 1.79284291400159f - 0.85373472095314f * r;
}

float GPUParticleMathExtension::snoise(const glm::vec3& v) {
    const glm::vec2 C(1.0f / 6.0f, 1.0f / 3.0f);
    const glm::vec4 D(0.0f, 0.5f, 1.0f, 2.0f);

    // First corner.
    glm::vec3 i = glm::floor(v + Dot(v, glm::vec3(C.y)));
    // Offset from the cell's first corner, with the skew undone by the factor 1/6.
    const glm::vec3 x0 = v - i + Dot(i, glm::vec3(C.x));

    // Other corners.
    const glm::vec3 g = Step(glm::vec3(x0.y, x0.z, x0.x), x0);
    const glm::vec3 l = 1.0f - g;
    const glm::vec3 lzxy(l.z, l.x, l.y);
    // Ranks the components of x0 to find the tetrahedron: i1 steps along the largest axis, i2
    // along the two largest. x0 = (0.5, 0.3, 0.1) gives g = (1, 1, 0), i1 = (1, 0, 0) and i2 = (1,
    // 1, 0).
    const glm::vec3 i1 = glm::min(g, lzxy);
    const glm::vec3 i2 = glm::max(g, lzxy);
    const glm::vec3 x1 = x0 - i1 + C.x;
    const glm::vec3 x2 = x0 - i2 + C.y;
    // The unskew term grows by 1/6 per corner, so the last one is -1 + 3/6 = -0.5.
    const glm::vec3 x3 = x0 - D.y;

    // Permutations.
    i = mod289(i);
    const glm::vec4 p = permute(permute(permute(i.z + glm::vec4(0.0f, i1.z, i2.z, 1.0f)) + i.y +
                                        glm::vec4(0.0f, i1.y, i2.y, 1.0f)) +
                                i.x + glm::vec4(0.0f, i1.x, i2.x, 1.0f));

    // Gradients: 7 x 7 points over a square, mapped onto an octahedron.
    const float n_ = 0.142857142857f;  // 1/7
    // Equals (2/7, -13/14, 1/7), which maps grid steps 0 to 6 onto -13/14 to 11/14.
    const glm::vec3 ns = n_ * glm::vec3(D.w, D.y, D.z) - glm::vec3(D.x, D.z, D.x);
    const glm::vec4 j = p - 49.0f * glm::floor(p * ns.z * ns.z);  // mod(p, 49)
    const glm::vec4 x_ = glm::floor(j * ns.z);
    const glm::vec4 y_ = glm::floor(j - 7.0f * x_);  // mod(j, 7)
    const glm::vec4 x = x_ * ns.x + ns.y;
    const glm::vec4 y = y_ * ns.x + ns.y;
    const glm::vec4 h = 1.0f - glm::abs(x) - glm::abs(y);

    const glm::vec4 b0(x.x, x.y, y.x, y.y);
    const glm::vec4 b1(x.z, x.w, y.z, y.w);
    const glm::vec4 s0 = glm::floor(b0) * 2.0f + 1.0f;
    const glm::vec4 s1 = glm::floor(b1) * 2.0f + 1.0f;
    // -1 where the height h is zero or negative, else 0. There the point lies outside the
    // octahedron's upper half and is folded over: x = 11/14 becomes -3/14.
    const glm::vec4 sh = -Step(h, glm::vec4(0.0f));

    const glm::vec4 a0 = glm::vec4(b0.x, b0.z, b0.y, b0.w) +
                         glm::vec4(s0.x, s0.z, s0.y, s0.w) * glm::vec4(sh.x, sh.x, sh.y, sh.y);
    const glm::vec4 a1 = glm::vec4(b1.x, b1.z, b1.y, b1.w) +
                         glm::vec4(s1.x, s1.z, s1.y, s1.w) * glm::vec4(sh.z, sh.z, sh.w, sh.w);

    glm::vec3 p0(a0.x, a0.y, h.x);
    glm::vec3 p1(a0.z, a0.w, h.y);
    glm::vec3 p2(a1.x, a1.y, h.z);
    glm::vec3 p3(a1.z, a1.w, h.w);

    // Normalise the gradients.
    const glm::vec4 norm =
        taylorInvSqrt(glm::vec4(Dot(p0, p0), Dot(p1, p1), Dot(p2, p2), Dot(p3, p3)));
    p0 *= norm.x;
    p1 *= norm.y;
    p2 *= norm.z;
    p3 *= norm.w;

    // Mix the corner contributions.
    glm::vec4 m =
        glm::max(0.6f - glm::vec4(Dot(x0, x0), Dot(x1, x1), Dot(x2, x2), Dot(x3, x3)), 0.0f);
    // Each weight reaches zero at squared distance 0.6; raising it to the fourth power makes it
    // fade out smoothly.
    m = m * m;
    return 42.0f * Dot(m * m, glm::vec4(Dot(p0, x0), Dot(p1, x1), Dot(p2, x2), Dot(p3, x3)));
}

glm::vec3 GPUParticleMathExtension::curlNoise(const glm::vec3& p) {
    const float e = EPSILON;
    const float a = snoise(glm::vec3(p.x - e, p.y, p.z));
    const float b = snoise(glm::vec3(p.x + e, p.y, p.z));
    const float c = snoise(glm::vec3(p.x, p.y - e, p.z));
    const float d = snoise(glm::vec3(p.x, p.y + e, p.z));
    const float ee = snoise(glm::vec3(p.x, p.y, p.z - e));
    const float f = snoise(glm::vec3(p.x, p.y, p.z + e));
    // Each component sums the differences along the other two axes, and the factor makes it four
    // times the slope: a slope of 1 along x alone gives (0, 4, 4).
    return {2.0f * ((d - c) + (f - ee)) / e, 2.0f * ((b - a) + (f - ee)) / e,
            2.0f * ((b - a) + (d - c)) / e};
}

}  // namespace KVRS::Rendering
