// A culling group: bounding spheres that a caller owns and moves, tested against the view volume
// of a target camera. Visibility is worked out when asked (nothing is drawn, so there is no
// culling pass to wait for). Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Vector3.h"
#include "platform/render/Camera.h"

namespace engine {

struct BoundingSphere {
    Vector3 position;
    float radius = 0.0f;

    constexpr BoundingSphere() = default;
    constexpr BoundingSphere(const Vector3& position_, float radius_)
        : position(position_), radius(radius_) {}
};

using BoundingSphereArray = std::shared_ptr<std::vector<BoundingSphere>>;

class CullingGroup {
public:
    CullingGroup() = default;
    CullingGroup(const CullingGroup&) = delete;
    CullingGroup& operator=(const CullingGroup&) = delete;

    // None at first; with none every sphere is invisible.
    Camera* targetCamera() const { return target_camera_.get(); }
    void set_targetCamera(Handle<Camera> camera);

    // The group reads the caller's array (changes to it are seen); the count starts at the
    // array's length. Throws InvalidOperationError once disposed.
    void SetBoundingSpheres(BoundingSphereArray spheres);
    const BoundingSphereArray& boundingSpheres() const { return spheres_; }
    // How many spheres from the start of the array take part: from 0 to the array's length
    // (ArgumentError otherwise). Throws InvalidOperationError once disposed.
    void SetBoundingSphereCount(int32_t count);
    int32_t boundingSphereCount() const { return count_; }

    // Whether sphere `index` lies at least partly inside the target camera's view volume
    // (between its near and far planes). IndexOutOfRangeError outside the count;
    // InvalidOperationError once disposed.
    bool IsVisible(int32_t index) const;

    // Drops the camera and the spheres; every later call but Dispose fails. Calling it again
    // does nothing.
    void Dispose();
    bool disposed() const { return disposed_; }

private:
    void CheckLive() const;

    Handle<Camera> target_camera_;
    BoundingSphereArray spheres_;
    int32_t count_ = 0;
    bool disposed_ = false;
};

}  // namespace engine
