/*
 * Moves the ends of existing smooth paths onto a list of points, one path per pair. LoadFields
 * fills the two lists, and ResetPathEndPoints matches them purely by position, so the order of
 * both lists matters. All checks come before the first write, so a rejected setup leaves every
 * path as it was.
 */
#include "host/present/cameras/DollyEndPointList.h"

#include <nlohmann/json.hpp>
#include <string>

#include "host/present/cameras/CameraTexts.h"
#include "platform/assets/ObjectTreeReader.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Errors.h"
#include "platform/core/Log.h"

void DollyEndPointList::Register() {
    engine::ComponentRegistry::Register<DollyEndPointList>(kTypeName);
}

void DollyEndPointList::ResetPathEndPoints() {
    // A null list counts as empty. The copy holds handles, so writes made through the copied path
    // list below still reach the real paths.
    const PointList points = Points ? *Points : PointList();
    for (const auto& point : points) {
        if (!point) {
            engine::Log::Error(camera_texts::kPointsNull);
            return;
        }
    }
    const size_t n = points.size();
    // Fewer than two points form no pair, so this ends quietly without looking at the paths.
    if (n < 2) {
        return;
    }
    const PathList paths = Paths ? *Paths : PathList();
    for (const auto& path : paths) {
        if (!path || path->waypoints.empty()) {
            engine::Log::Error(camera_texts::kPathsNull);
            return;
        }
    }
    // Each unordered pair counts once: 4 points need 4 * 3 / 2 = 6 paths.
    const size_t m = n * (n - 1) / 2;
    if (paths.size() != m) {
        engine::Log::Error(camera_texts::kPointsNumber + std::to_string(m));
        return;
    }
    size_t k = 0;
    for (size_t i = 0; i + 1 < n; ++i) {
        for (size_t j = i + 1; j < n; ++j) {
            // k advances with the pairs: for 4 points, paths 0 to 5 join (0, 1), (0, 2), (0, 3),
            // (1, 2), (1, 3) and (2, 3). If a path has a single waypoint, front and back are the
            // same one and it ends on point j.
            auto& waypoints = paths[k]->waypoints;
            waypoints.front().position = points[i]->position();
            waypoints.back().position = points[j]->position();
            engine::Log::Warning(std::to_string(k) + ": " + std::to_string(i) + ", " +
                                 std::to_string(j));
            ++k;
        }
    }
    engine::Log::Info(camera_texts::kBuildSuccessful);
}

namespace {

template <class T>
std::shared_ptr<System::Collections::Generic::List<engine::Handle<T>>> ReadList(
    const nlohmann::json& value, const char* key) {
    if (!value.is_array()) {
        throw engine::ArgumentError(std::string("DollyEndPointList: ") + key +
                                    " must be an array of references");
    }
    auto list = std::make_shared<System::Collections::Generic::List<engine::Handle<T>>>();
    for (const auto& item : value) {
        // Every item adds an entry, even one that resolves to nothing, because dropping it would
        // shift the later pairs.
        list->push_back(engine::HandleOf(engine::ReferencedObject<T>(item)));
    }
    return list;
}

}  // namespace

void DollyEndPointList::LoadFields(const nlohmann::json& fields) {
    if (!fields.is_object()) {
        throw engine::ArgumentError("DollyEndPointList: fields must be an object");
    }
    // Both lists are built in locals, so an error in Paths does not leave new Points beside old
    // Paths. An absent key keeps the current list.
    std::shared_ptr<PointList> points = Points;
    std::shared_ptr<PathList> paths = Paths;
    if (auto it = fields.find("Points"); it != fields.end()) {
        points = ReadList<engine::Transform>(*it, "Points");
    }
    if (auto it = fields.find("Paths"); it != fields.end()) {
        paths = ReadList<middleware::vcam::SmoothPath>(*it, "Paths");
    }
    Points = std::move(points);
    Paths = std::move(paths);
}
