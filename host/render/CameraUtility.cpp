// CameraUtility: the conversions unproject at the fixed clip depth 0.95 and measure depth along
// the camera's forward axis.
#include "host/render/CameraUtility.h"

#include <cmath>

#include "host/render/OrderedMath.h"

namespace KVRS::Rendering {
namespace {

constexpr float kFarClipDepth = 0.95f;
// An ordinary vector returned when the depth is too small to divide by; callers get no other sign.
constexpr glm::vec3 kNoPoint{9999.0f, 9999.0f, 9999.0f};

// For a viewport of (0, 0, 800, 600), pixel (600, 150) gives (0.5, -0.5).
glm::vec2 Ndc(const glm::vec3& p, const glm::vec4& viewport) {
    return {(p.x - viewport.x) * 2.0f / viewport.z - 1.0f,
            (p.y - viewport.y) * 2.0f / viewport.w - 1.0f};
}

glm::vec3 Unproject(const glm::mat4& clipToSpace, const glm::vec2& ndc) {
    glm::vec4 h = ordered::Mul(clipToSpace, glm::vec4(ndc.x, ndc.y, kFarClipDepth, 1.0f));
    // Dividing by w undoes the perspective, leaving a point in the matrix's target space.
    return glm::vec3(h.x / h.w, h.y / h.w, h.z / h.w);
}

}  // namespace

glm::vec3 CameraUtility::ScreenToViewportPoint(const glm::vec3& position,
                                               const glm::vec4& viewport) {
    return {(position.x - viewport.x) / viewport.z, (position.y - viewport.y) / viewport.w,
            position.z};
}

glm::vec3 CameraUtility::ScreenToNDC(const glm::vec3& p, const glm::vec4& viewport) {
    return glm::vec3(Ndc(p, viewport), p.z);
}

glm::vec3 CameraUtility::ScreenToWorldPoint(const glm::vec3& p, const glm::mat4& cameraToWorld,
                                            const glm::mat4& clipToWorld, const glm::vec4& viewport,
                                            bool isPerspective) {
    glm::vec3 far = Unproject(clipToWorld, Ndc(p, viewport));
    glm::vec3 o(cameraToWorld[3]);
    glm::vec3 a(cameraToWorld[2]);
    // The camera's third column points backwards, hence the minus: a point 10 units in front has
    // depth 10.
    float depth = -ordered::Dot(far - o, a);
    if (isPerspective) {
        if (std::fabs(depth) >= 1e-6f) {
            // Slides along the ray from the camera until the forward depth is p.z. With depth 10
            // and p.z 5 it stops halfway.
            return o + (far - o) * p.z / depth;
        }
        return kNoPoint;
    }
    // Rays are parallel here, so the point moves along the camera axis only. From depth 95 to p.z
    // 5 it goes back 90, which is right only if the axis has unit length.
    return far + a * (depth - p.z);
}

glm::vec3 CameraUtility::ScreenToViewPoint(const glm::vec3& p, const glm::mat4& clipToView,
                                           const glm::vec4& viewport, bool isPerspective) {
    glm::vec3 v = Unproject(clipToView, Ndc(p, viewport));
    if (isPerspective) {
        if (std::fabs(v.z) >= 1e-6f) {
            // View space looks down negative z, so the result ends at z = -p.z: (1, 2, -4) with
            // p.z 2 becomes (0.5, 1, -2).
            return v * p.z / -v.z;
        }
        return kNoPoint;
    }
    return {v.x, v.y, -p.z};
}

glm::vec3 CameraUtility::WorldToScreenPoint(const glm::vec3& p, const glm::mat4& cameraToWorld,
                                            const glm::mat4& worldToClip,
                                            const glm::vec4& viewport) {
    glm::vec4 clip = ordered::Mul(worldToClip, glm::vec4(p, 1.0f));
    float x = viewport.x + viewport.z * (clip.x / clip.w * 0.5f + 0.5f);
    float y = viewport.y + viewport.w * (clip.y / clip.w * 0.5f + 0.5f);
    // The distance along the forward axis, not the clip depth, so it matches the p.z that
    // ScreenToWorldPoint expects. It is negative behind the camera.
    float z = -ordered::Dot(p - glm::vec3(cameraToWorld[3]), glm::vec3(cameraToWorld[2]));
    return {x, y, z};
}

}  // namespace KVRS::Rendering
