// A smooth path: waypoints (a position in the path's local space and a roll in degrees) that
// dolly cameras follow.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Vector3.h"

namespace middleware::vcam {

struct Waypoint {
    engine::Vector3 position;
    float roll = 0.0f;
};

class SmoothPath : public engine::Component {
public:
    static constexpr const char* kTypeName = "SmoothPath";

    // Registers the component type under kTypeName; start-up code calls it.
    static void Register();

    std::vector<Waypoint> waypoints;

    // Fields: waypoints, an array of [x, y, z, roll] (finite numbers), optional. Throws
    // ArgumentError.
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;
};

}  // namespace middleware::vcam
