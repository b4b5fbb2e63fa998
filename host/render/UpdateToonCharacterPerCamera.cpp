// UpdateToonCharacterPerCamera: every step in single precision, sums left to right.
#include "host/render/UpdateToonCharacterPerCamera.h"

#include <cmath>

#include "host/render/MathExtensions.h"
#include "host/render/OrderedMath.h"

namespace KVRS::Rendering {

// Takes the half-way direction between light and view as the target, optionally eases toward it
// from the cached direction, then clamps the result and projects it. The unclamped eased direction
// leaves separately in smoothLightDir, so clamping never feeds back into the smoothing state.
void UpdateToonCharacterPerCamera::Execute() const {
    const glm::vec3 light = ordered::Normalise(inData.direction);
    const glm::vec3 view(viewMatrix[2]);
    const glm::vec3 half = MathExtensions::GetHVector(light, view);
    // A cached direction shorter than 0.001, such as a zero vector, has no usable heading, so
    // easing starts at the target itself.
    const glm::vec3 from =
        ordered::Length(inData.cachedLightDir) < 0.001f ? half : inData.cachedLightDir;
    const glm::vec3 smooth =
        MathExtensions::LerpDir(from, half, inData.lightDirTransferSpeed * deltaTime);

    glm::vec3 dir = half;
    glm::vec3 smoothed = half;
    if (inData.enableLightTransfer) {
        // 1 / (0.99f - 0.98f) is the float 100.0001 (0x42C8000D) inside SmoothStep.
        const float m = MathExtensions::SmoothStep(0.98f, 0.99f, ordered::Dot(half, smooth));
        // With m = 0 the eased direction stands, with m = 1 the target replaces it; the blend
        // closes the last small angle without a jump.
        dir = ordered::Normalise(smooth + (half - smooth) * m);
        smoothed = smooth;
    }
    MathExtensions::ClampLightDirection(dir, inData.lightClampVal);

    const glm::vec2 o = inData.overrideLightDirVS;
    const float overrideLength = std::sqrt(o.x * o.x + o.y * o.y);
    // The threshold keeps a zero override from dividing by zero: (3, 4) becomes (0.6, 0.8), while
    // (0, 0) stays (0, 0).
    const glm::vec2 custom = overrideLength > 0.00001f ? o / overrideLength : glm::vec2(0.0f);

    const glm::mat4& vp = previousViewProjectionMatrix;
    // Column vp[3] is left out because a direction must not pick up the matrix's translation.
    glm::vec3 projected =
        glm::vec3(vp[0]) * dir.x + glm::vec3(vp[1]) * dir.y + glm::vec3(vp[2]) * dir.z;
    if (inData.graphicsUVStartsAtTop) {
        projected.y = -projected.y;
    }
    projected = ordered::Normalise(projected);

    const float invAspect = 1.0f / aspect;
    const float m = inData.lightDirOffsetMutiplier;
    ToonCharacterOutData& out = outData[0];
    out.lightDir = glm::vec4(dir, 0.0f);
    out.lightColor = glm::vec4(inData.color.r, inData.color.g, inData.color.b, inData.intensity);
    out.cameraAspect = glm::vec4(invAspect, 1.0f, 0.0f, 0.0f);
    // An aspect of 2 with a multiplier of 0.5 gives the offset (0.25, 0.5).
    out.uvOffset = glm::vec4(m * invAspect, m, 0.0f, 0.0f);
    out.customLightDirVS = glm::vec4(custom.x, custom.y, 0.0f, 0.0f);
    out.mainLightDirVS = glm::vec4(projected, 0.0f);
    out.smoothLightDir = smoothed;
}

}  // namespace KVRS::Rendering
