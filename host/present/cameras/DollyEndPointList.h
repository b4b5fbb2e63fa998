// Fits smooth paths between points: one path for every pair of points, whose first waypoint
// sits on the first point of the pair and whose last waypoint sits on the second.
#pragma once

#include <memory>

#include "platform/core/Collections.h"
#include "platform/core/Component.h"
#include "platform/core/Transform.h"
#include "platform/middleware/vcam/SmoothPath.h"

class DollyEndPointList : public engine::Component {
public:
    static constexpr const char* kTypeName = "DollyEndPointList";
    using PointList = System::Collections::Generic::List<engine::Handle<engine::Transform>>;
    using PathList =
        System::Collections::Generic::List<engine::Handle<middleware::vcam::SmoothPath>>;

    // Registers the component type; start-up code calls it.
    static void Register();

    // The points (their world positions are used) and the paths, n(n - 1)/2 for n points, in
    // pair order (0, 1), (0, 2), ..., (1, 2), ...
    std::shared_ptr<PointList> Points = std::make_shared<PointList>();
    std::shared_ptr<PathList> Paths = std::make_shared<PathList>();

    // Checks the points, their count and the paths, then rewrites the end points of every path.
    void ResetPathEndPoints();

    // Fields: Points (references to transforms), Paths (references to smooth paths), each
    // optional; a reference that names nothing of the kind is kept as a missing entry. Throws
    // ArgumentError.
    void LoadFields(const nlohmann::json& fields) override;
};
