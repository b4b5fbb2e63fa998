/*
 * Loads and saves a path's waypoints as JSON rows of four numbers, in the order x, y, z, roll.
 * SaveFields writes the same layout that LoadFields accepts.
 */
#include "platform/middleware/vcam/SmoothPath.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Errors.h"

namespace middleware::vcam {

void SmoothPath::Register() {
    engine::ComponentRegistry::Register<SmoothPath>(kTypeName);
}

void SmoothPath::LoadFields(const nlohmann::json& fields) {
    if (!fields.is_object()) {
        throw engine::ArgumentError("SmoothPath: fields must be an object");
    }
    auto it = fields.find("waypoints");
    // A missing key keeps the present waypoints, whereas an empty array clears them.
    if (it == fields.end()) {
        return;
    }
    if (!it->is_array()) {
        throw engine::ArgumentError("SmoothPath: waypoints must be an array");
    }
    // Filled aside and moved in at the end, so a bad row throws with the old path intact.
    std::vector<Waypoint> loaded;
    for (const auto& item : *it) {
        float values[4];
        bool good = item.is_array() && item.size() == 4;
        for (size_t i = 0; good && i < 4; ++i) {
            // The limit lies just below the largest float, so narrowing cannot give infinity.
            // `good` stops the loop at the first bad entry and keeps anything but a four-element
            // array from being indexed.
            good = item[i].is_number() && std::isfinite(item[i].get<double>()) &&
                   std::fabs(item[i].get<double>()) <= 3.0e38;
            values[i] = good ? item[i].get<float>() : 0.0f;
        }
        if (!good) {
            throw engine::ArgumentError("SmoothPath: a waypoint must be [x, y, z, roll]");
        }
        loaded.push_back(Waypoint{{values[0], values[1], values[2]}, values[3]});
    }
    waypoints = std::move(loaded);
}

nlohmann::json SmoothPath::SaveFields() const {
    nlohmann::json list = nlohmann::json::array();
    for (const Waypoint& point : waypoints) {
        list.push_back({point.position.x, point.position.y, point.position.z, point.roll});
    }
    return {{"waypoints", list}};
}

}  // namespace middleware::vcam
