// Random numbers and noise of the GPU particles, matching the drawing side's shaders: a sine
// hash, points on a sphere, 3D simplex noise in the webgl-noise formulation and the particles'
// six-sample noise field (named a curl noise, though it is not the curl of a potential).
#pragma once

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace KVRS::Rendering {

class GPUParticleMathExtension {
public:
    static inline const float EPSILON = 0.001f;  // the difference step of curlNoise

    // In [0, 1): the dot in float, the sine in double, the rest in float.
    static float rand(const glm::vec3& co);
    static float rand(float x, float y, float z) { return rand(glm::vec3(x, y, z)); }
    // (r sin phi cos theta, r sin phi sin theta, r cos phi) with theta = 2 pi u and
    // phi = acos(2v - 1); the trigonometry in double.
    static glm::vec3 randomPointOnSphere(float u, float v, float radius);
    static glm::vec3 mod289(const glm::vec3& x);
    static glm::vec4 mod289(const glm::vec4& x);
    static glm::vec4 permute(const glm::vec4& x);
    static glm::vec4 taylorInvSqrt(const glm::vec4& r);
    static float snoise(const glm::vec3& v);
    static glm::vec3 curlNoise(const glm::vec3& p);
};

}  // namespace KVRS::Rendering
