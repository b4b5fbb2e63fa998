// The raycaster of the simulated AR framework: a screen point gives a ray through the main
// camera, and the hits are the tracked planes (of the plane tracker on the same object) that the
// ray crosses inside their outlines, nearest first. Hidden planes are still tracked, so they are
// hit too. Each hit carries the pose (the hit point and the plane's rotation) and its plane.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"
#include "platform/middleware/ar/ArPlane.h"

namespace middleware::ar {

struct Pose {
    engine::Vector3 position;
    engine::Quaternion rotation;
};

struct ArRaycastHit {
    Pose pose;
    // Along the ray from the camera, in world units.
    float distance = 0.0f;
    engine::Handle<ArPlane> trackable;
};

class ArRaycaster : public engine::Component {
public:
    static constexpr const char* kTypeName = "ArRaycaster";

    // Empties `hits` (the caller keeps and reuses the list) and fills it; true when there is a
    // hit. No main camera or no plane tracker beside the raycaster: no hits.
    bool Raycast(engine::Vector2 screenPoint, std::vector<ArRaycastHit>& hits) const;
};

}  // namespace middleware::ar
