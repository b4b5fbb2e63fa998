// LODGroup fields and their checks: scene data is outside input.
#include "platform/render/LODGroup.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Errors.h"

namespace engine {
namespace {

// Reads a JSON number as a float; what names the field in the error text.
float FiniteFloat(const nlohmann::json& value, const char* what) {
    if (!value.is_number()) {
        throw ArgumentError(std::string("LODGroup ") + what + " must be a number");
    }
    double number = value.get<double>();
    // Checked as a double, because casting a value beyond float's range is undefined. The limit
    // lies just under the largest float, about 3.4028e38, so 1e39 is refused before the cast.
    if (!std::isfinite(number) || std::fabs(number) > 3.4e38) {
        throw ArgumentError(std::string("LODGroup ") + what + " must be a finite float");
    }
    return static_cast<float>(number);
}

std::vector<LOD> ReadLods(const nlohmann::json& list) {
    if (!list.is_array()) {
        throw ArgumentError("LODGroup lods must be an array");
    }
    std::vector<LOD> lods;
    for (const nlohmann::json& entry : list) {
        if (!entry.is_object()) {
            throw ArgumentError("LODGroup lods entries must be objects");
        }
        auto height = entry.find("screenRelativeTransitionHeight");
        // A level without a height gets 0, the same as a default LOD, but a height of the wrong
        // type throws.
        lods.emplace_back(
            height == entry.end() ? 0.0f : FiniteFloat(*height, "screenRelativeTransitionHeight"));
    }
    return lods;
}

Vector3 ReadPoint(const nlohmann::json& value) {
    if (!value.is_array() || value.size() != 3) {
        throw ArgumentError("LODGroup localReferencePoint must be [x, y, z]");
    }
    return {FiniteFloat(value[0], "localReferencePoint"),
            FiniteFloat(value[1], "localReferencePoint"),
            FiniteFloat(value[2], "localReferencePoint")};
}

}  // namespace

void LODGroup::Register() {
    ComponentRegistry::Register<LODGroup>(kTypeName);
}

void LODGroup::SetLODs(std::vector<LOD> lods) {
    for (const LOD& lod : lods) {
        // The whole list is checked before it replaces lods_, so a throw leaves the old levels in
        // place.
        if (!std::isfinite(lod.screenRelativeTransitionHeight)) {
            throw ArgumentError("LODGroup transition heights must be finite");
        }
    }
    lods_ = std::move(lods);
}

void LODGroup::set_size(float size) {
    if (!std::isfinite(size)) {
        throw ArgumentError("LODGroup size must be finite");
    }
    size_ = size;
}

void LODGroup::LoadFields(const nlohmann::json& fields) {
    if (!fields.is_object()) {
        throw ArgumentError("LODGroup fields must be an object");
    }
    // Everything is read and checked before anything changes.
    std::vector<LOD> lods = lods_;
    // The locals start from the current values, so fields missing from the JSON stay as they are.
    float size = size_;
    Vector3 point = local_reference_point_;
    if (auto it = fields.find("lods"); it != fields.end()) {
        // The list is replaced, not merged: loading one entry into a group of three levels leaves
        // one level, and an empty array leaves none.
        lods = ReadLods(*it);
    }
    if (auto it = fields.find("size"); it != fields.end()) {
        size = FiniteFloat(*it, "size");
    }
    if (auto it = fields.find("localReferencePoint"); it != fields.end()) {
        point = ReadPoint(*it);
    }
    // The values have passed their checks by now, so the three members change together or, after
    // an earlier throw, not at all.
    lods_ = std::move(lods);
    size_ = size;
    local_reference_point_ = point;
}

nlohmann::json LODGroup::SaveFields() const {
    // Made an array explicitly: a default JSON value is null, and a group without levels would
    // then save a "lods" that ReadLods() refuses.
    nlohmann::json lods = nlohmann::json::array();
    for (const LOD& lod : lods_) {
        lods.push_back({{"screenRelativeTransitionHeight", lod.screenRelativeTransitionHeight}});
    }
    return {{"lods", lods},
            {"size", size_},
            {"localReferencePoint",
             {local_reference_point_.x, local_reference_point_.y, local_reference_point_.z}}};
}

}  // namespace engine
