// Screen, viewport, clip and view conversions with explicitly passed matrices, so that job
// kernels can run them without the engine's camera. A viewport is (x, y, width, height) in
// pixels; a screen point's z is a view depth. cameraToWorld's c3 is the camera position and its
// c2 the camera's +Z axis; the camera looks along -c2.
#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace KVRS::Rendering {

class CameraUtility {
public:
    static glm::vec3 ScreenToViewportPoint(const glm::vec3& position, const glm::vec4& viewport);
    static glm::vec3 ScreenToNDC(const glm::vec3& p, const glm::vec4& viewport);
    // The world point under the screen point at view depth p.z; (9999, 9999, 9999) in
    // perspective when the ray's far point lies in the camera plane.
    static glm::vec3 ScreenToWorldPoint(const glm::vec3& p, const glm::mat4& cameraToWorld,
                                        const glm::mat4& clipToWorld, const glm::vec4& viewport,
                                        bool isPerspective);
    // The view-space point under the screen point at view depth p.z (view space looks down -z).
    static glm::vec3 ScreenToViewPoint(const glm::vec3& p, const glm::mat4& clipToView,
                                       const glm::vec4& viewport, bool isPerspective);
    // Pixel position and view depth of a world point; clip.w = 0 is not checked.
    static glm::vec3 WorldToScreenPoint(const glm::vec3& p, const glm::mat4& cameraToWorld,
                                        const glm::mat4& worldToClip, const glm::vec4& viewport);
};

}  // namespace KVRS::Rendering
