/*
 * Answers visibility queries for bounding spheres by testing them against the six planes of a
 * camera's view volume. The planes are rebuilt from the camera's matrices on each query, so camera
 * moves and changes to the shared sphere array count at once. A camera and spheres must be set
 * before a query can succeed, and setting a new array resets the count. Disposal drops both, and
 * the shared live check then makes setters and queries throw.
 */
#include "platform/render/CullingGroup.h"

#include <cmath>

#include "platform/core/Errors.h"
#include "platform/core/Matrix4x4.h"
#include "platform/core/Vector4.h"

namespace engine {
namespace {

// The six planes (left, right, bottom, top, near, far) of a view-projection matrix, normals
// inwards, each as (a, b, c, d) with a x + b y + c z + d >= 0 inside, normalised.
void FrustumPlanes(const Matrix4x4& viewProjection, Vector4 (&planes)[6]) {
    const Vector4 r0 = viewProjection.GetRow(0);
    const Vector4 r1 = viewProjection.GetRow(1);
    const Vector4 r2 = viewProjection.GetRow(2);
    const Vector4 r3 = viewProjection.GetRow(3);
    // A point is inside when -w <= x <= w in clip space, and likewise for y and z. The left side,
    // w + x >= 0, is therefore row 3 plus row 0, and the right side is the difference.
    planes[0] = r3 + r0;
    planes[1] = r3 - r0;
    planes[2] = r3 + r1;
    planes[3] = r3 - r1;
    planes[4] = r3 + r2;
    planes[5] = r3 - r2;
    for (Vector4& plane : planes) {
        const float length = std::sqrt(plane.x * plane.x + plane.y * plane.y + plane.z * plane.z);
        if (length > 0.0f) {
            // Scaling d along with the normal turns the plane equation into a distance in world
            // units, which can be compared with a radius.
            plane = plane * (1.0f / length);
        }
    }
}

}  // namespace

void CullingGroup::set_targetCamera(Handle<Camera> camera) {
    CheckLive();
    target_camera_ = std::move(camera);
}

void CullingGroup::SetBoundingSpheres(BoundingSphereArray spheres) {
    CheckLive();
    spheres_ = std::move(spheres);
    count_ = spheres_ ? static_cast<int32_t>(spheres_->size()) : 0;
}

void CullingGroup::SetBoundingSphereCount(int32_t count) {
    CheckLive();
    const int64_t length = spheres_ ? static_cast<int64_t>(spheres_->size()) : 0;
    if (count < 0 || count > length) {
        throw ArgumentError("Count must be between 0 and the length of the bounding sphere array");
    }
    count_ = count;
}

bool CullingGroup::IsVisible(int32_t index) const {
    CheckLive();
    // The caller may have shrunk its array after setting the count.
    if (index < 0 || index >= count_ || !spheres_ ||
        static_cast<size_t>(index) >= spheres_->size()) {
        throw IndexOutOfRangeError();
    }
    const Camera* camera = target_camera_.get();
    if (camera == nullptr) {
        return false;
    }
    const BoundingSphere& sphere = (*spheres_)[static_cast<size_t>(index)];
    Vector4 planes[6];
    FrustumPlanes(camera->projectionMatrix() * camera->worldToCameraMatrix(), planes);
    for (const Vector4& plane : planes) {
        const float distance = plane.x * sphere.position.x + plane.y * sphere.position.y +
                               plane.z * sphere.position.z + plane.w;
        // With radius 1, a centre 0.5 outside a plane passes and one 2 outside fails. The negated
        // form also makes a NaN distance count as invisible.
        if (!(distance >= -sphere.radius)) {
            return false;
        }
    }
    return true;
}

void CullingGroup::Dispose() {
    disposed_ = true;
    target_camera_.reset();
    spheres_.reset();
    count_ = 0;
}

void CullingGroup::CheckLive() const {
    if (disposed_) {
        throw InvalidOperationError("The culling group has been disposed");
    }
}

}  // namespace engine
