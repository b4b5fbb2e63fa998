// MathExtensions: the half-way and turning directions, light clamps and small scalar helpers.
#include "host/render/MathExtensions.h"

#include <algorithm>
#include <cmath>

#include "host/render/OrderedMath.h"
#include "host/render/VectorExtensions.h"
#include "platform/core/Mathf.h"

namespace {

using KVRS::Rendering::VectorExtensions;
namespace ordered = KVRS::Rendering::ordered;

constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};

bool ApproximatelyZero(float p) {
    return engine::Mathf::Approximately(p, 0.0f);
}

// acos of a dot product that rounding may push just past +-1; NaN stays NaN.
float ClampedAcos(float dot) {
    return std::acos(std::clamp(dot, -1.0f, 1.0f));
}

// The rotation axis of two nearly parallel directions falls back to one perpendicular to dir
// and to the up axis.
glm::vec3 FallbackAxis(const glm::vec3& axis, const glm::vec3& dir) {
    // The negated test hands a NaN axis back unchanged. For unit directions the length is the sine
    // of their angle, so the fallback also covers nearly opposite ones.
    if (!(ordered::Length(axis) < 0.01f)) {
        return axis;
    }
    return ordered::Cross(ordered::Cross(dir, kUp), dir);
}

// theta is half the angle to turn, since a quaternion stores the sine and cosine of the half
// angle. The axis must have unit length.
glm::vec3 Turn(const glm::vec3& v, const glm::vec3& axis, float theta) {
    float s = std::sin(theta);
    glm::quat q = ordered::MakeQuat(axis.x * s, axis.y * s, axis.z * s, std::cos(theta));
    return ordered::Normalise(VectorExtensions::RotateVectorByQuat(v, q));
}

}  // namespace

glm::mat3 MathExtensions::getmatrixfromquaternion(const glm::quat& q) {
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    // Each column is the image of one basis vector: a quarter turn about y, q = (0, 0.707, 0,
    // 0.707), sends x to about (0, 0, -1).
    glm::vec3 c0{1.0f - 2.0f * y * y - 2.0f * z * z, 2.0f * x * y + 2.0f * w * z,
                 2.0f * x * z - 2.0f * w * y};
    glm::vec3 c1{2.0f * x * y - 2.0f * w * z, 1.0f - 2.0f * x * x - 2.0f * z * z,
                 2.0f * y * z + 2.0f * w * x};
    glm::vec3 c2{2.0f * x * z + 2.0f * w * y, 2.0f * y * z - 2.0f * w * x,
                 1.0f - 2.0f * x * x - 2.0f * y * y};
    return glm::mat3(c0, c1, c2);
}

glm::vec3 MathExtensions::Divide(const glm::vec3& aVector, const glm::vec3& scale) {
    // One test of the product catches a zero on any axis, and then the whole result is zero, not
    // just that component: a scale of (2, 0, 4) gives (0, 0, 0).
    if (ApproximatelyZero(scale.x * scale.y * scale.z)) {
        return glm::vec3(0.0f);
    }
    return {aVector.x / scale.x, aVector.y / scale.y, aVector.z / scale.z};
}

engine::Vector3 MathExtensions::Vector3Divide(const engine::Vector3& aVector,
                                              const engine::Vector3& scale) {
    if (ApproximatelyZero(scale.x * scale.y * scale.z)) {
        return engine::Vector3::zero;
    }
    return {aVector.x / scale.x, aVector.y / scale.y, aVector.z / scale.z};
}

int32_t MathExtensions::NearestPower2(int32_t v) {
    if (v <= 0) {
        return 0;
    }
    // Subtracting 1 first lets exact powers map to themselves. The shifts then copy the top bit
    // into every lower one: 8 gives 7, then 8; 9 gives 8, smeared to 15, then 16.
    int32_t u = v - 1;
    u |= u >> 1;
    u |= u >> 2;
    u |= u >> 4;
    u |= u >> 8;
    u |= u >> 16;
    // Above 2^30 no power of two fits: the sum wraps to INT32_MIN as 32-bit arithmetic does.
    return static_cast<int32_t>(static_cast<uint32_t>(u) + 1u);
}

float MathExtensions::SmoothStep(float from, float to, float t) {
    // The clamp holds the curve at 0 and 1 outside the range. From 0 to 10, t = 2.5 gives s = 0.25
    // and a result of 0.15625.
    float s = std::clamp((t - from) * (1.0f / (to - from)), 0.0f, 1.0f);
    return s * s * (3.0f - 2.0f * s);
}

void MathExtensions::ClampLightDirection(glm::vec3& dir, float yVal) {
    float y = engine::Mathf::Clamp(dir.y, -yVal, yVal);
    // k is the new horizontal length over the old one: (0.6, 0.8, 0) limited to 0.6 gives k =
    // 1.333 and x = 0.8. The floor keeps the divisor above zero for a vertical direction.
    float k = std::sqrt((1.0f - y * y) / std::max(1.0f - dir.y * dir.y, 0.00001f));
    dir = glm::vec3(dir.x * k, y, dir.z * k);
}

void MathExtensions::ClampLightLuminance(engine::Color& col, float minVal, float maxVal) {
    float lum = 0.299f * col.r + 0.587f * col.g + 0.114f * col.b;
    float v = col.a * lum;
    // The lower bound is applied last, so minVal wins if the bounds cross.
    if (v > maxVal) {
        v = maxVal;
    }
    if (v < minVal) {
        v = minVal;
    }
    // A black colour cannot be scaled to a luminance; v / 0 would turn it into NaN.
    if (lum != 0.0f) {
        // Scaling makes the luminance of r, g and b equal v: grey 0.5 with alpha 4 and a maximum
        // of 1 has v cut from 2 to 1, so the channels double to 1.
        float scale = v / lum;
        col.r *= scale;
        col.g *= scale;
        col.b *= scale;
    }
    col.a = v;
}

glm::vec3 MathExtensions::GetHVector(const glm::vec3& lightDir, const glm::vec3& viewDir) {
    const glm::vec3& l = lightDir;
    const glm::vec3& v = viewDir;
    glm::vec3 a{l.z * v.y - l.y * v.z, l.x * v.z - l.z * v.x, l.y * v.x - l.x * v.y};
    a = ordered::Normalise(FallbackAxis(a, l));
    // A quarter of the angle, because Turn doubles it: directions 60 degrees apart pass 15 and
    // turn by 30. Both inputs must be unit vectors for the dot product to be a cosine.
    float theta = ClampedAcos(ordered::Dot(l, v)) * 0.25f;
    return Turn(v, a, theta);
}

glm::vec3 MathExtensions::LerpDir(const glm::vec3& from, const glm::vec3& to, float t) {
    const glm::vec3& f = from;
    glm::vec3 a{f.y * to.z - f.z * to.y, f.z * to.x - f.x * to.z, f.x * to.y - f.y * to.x};
    a = ordered::Normalise(FallbackAxis(a, to));
    float h = ClampedAcos(ordered::Dot(f, to)) * 0.5f;
    // t is a cap in radians on the half angle, not a blend fraction: for directions 90 degrees
    // apart, t = 0.1 turns by 0.2 radians, while t = 1 reaches the target.
    float theta = h < t ? h : t;
    return Turn(f, a, theta);
}
