/*
 * Loads and saves a volume's priority and weight as JSON and gives access to its profile. The
 * first request for the profile makes one and marks it as owned here. OnDestroy acts on that mark,
 * so a profile handed in through set_profile, which clears it, is left alone.
 */
#include "platform/render/Volume.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Errors.h"

namespace engine {
namespace {

float ReadNumber(const nlohmann::json& fields, const char* name, float fallback) {
    auto it = fields.find(name);
    if (it == fields.end()) {
        return fallback;
    }
    if (!it->is_number()) {
        throw ArgumentError(std::string("Volume: ") + name + " must be a number");
    }
    const double value = it->get<double>();
    // The bound sits a little below the largest float (about 3.4e38), so the narrowing cast below
    // stays finite.
    if (!std::isfinite(value) || std::fabs(value) > 3.0e38) {
        throw ArgumentError(std::string("Volume: ") + name + " is out of range");
    }
    return static_cast<float>(value);
}

}  // namespace

Volume::Volume() = default;
Volume::~Volume() = default;

void Volume::Register() {
    ComponentRegistry::Register<Volume>(kTypeName);
}

VolumeProfile* Volume::profile() {
    return profileShared().get();
}

const std::shared_ptr<VolumeProfile>& Volume::profileShared() {
    if (!profile_) {
        profile_ = std::make_shared<VolumeProfile>();
        own_profile_ = true;
    }
    return profile_;
}

void Volume::OnDestroy() {
    if (own_profile_ && profile_) {
        Object::DestroyImmediate(profile_.get());
    }
}

void Volume::LoadFields(const nlohmann::json& fields) {
    if (!fields.is_object()) {
        throw ArgumentError("Volume: fields must be an object");
    }
    // Held in a local until weight has been read too: if weight throws, both fields keep their old
    // values.
    const float newPriority = ReadNumber(fields, "priority", priority);
    weight = ReadNumber(fields, "weight", weight);
    priority = newPriority;
}

nlohmann::json Volume::SaveFields() const {
    return {{"priority", priority}, {"weight", weight}};
}

}  // namespace engine
