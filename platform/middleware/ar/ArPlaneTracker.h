// The plane tracker of the simulated AR framework: the detection mode that its user requests
// (bit flags) and the planes it tracks. Tests play the framework: they add, move (through the
// plane's transform or outline) and remove planes. A new plane is a child of the tracker's
// object and is shown, whatever was hidden before.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"
#include "platform/middleware/ar/ArPlane.h"

namespace middleware::ar {

// Bit flags; any combination may be requested.
enum class PlaneDetectionMode : int32_t { None = 0, Horizontal = 1, Vertical = 2 };

class ArPlaneTracker : public engine::Component {
public:
    static constexpr const char* kTypeName = "ArPlaneTracker";

    PlaneDetectionMode requestedDetectionMode() const { return requested_; }
    void set_requestedDetectionMode(PlaneDetectionMode mode) { requested_ = mode; }

    // The tracked planes in the order they were added (hidden ones included, removed and
    // destroyed ones not).
    std::vector<ArPlane*> trackables() const;
    int32_t trackablesCount() const;

    // Simulation: a plane at a world pose with an outline in its local x-z plane. The
    // simulation adds planes whatever the requested mode.
    ArPlane* AddPlane(const engine::Vector3& position, const engine::Quaternion& rotation,
                      std::vector<engine::Vector2> outline);
    // Simulation: the framework stops tracking the plane and destroys its object at once.
    void RemovePlane(ArPlane* plane);

private:
    PlaneDetectionMode requested_ = PlaneDetectionMode::Horizontal;
    std::vector<engine::Handle<ArPlane>> planes_;
};

}  // namespace middleware::ar
