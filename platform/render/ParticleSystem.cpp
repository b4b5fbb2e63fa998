// The particle-system stand-in: main-module settings by name, play state on the virtual clock.
#include "platform/render/ParticleSystem.h"

#include <nlohmann/json.hpp>

#include <string>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Errors.h"
#include "platform/core/FiniteFloat.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

namespace engine {

namespace {

// The clock's slack, so that float sums of frame times do not add a frame.
constexpr float kSlack = 1e-6f;

}  // namespace

void ParticleSystem::Register() {
    ComponentRegistry::Register<ParticleSystem>(kTypeName);
}

// LoadFields and SaveFields loop over this table for the curve settings, so a new curve needs just
// an entry here. The three plain settings carry a null member pointer, which must not be followed;
// those two methods handle them by name, along with playOnAwake, which has no entry.
const std::vector<ParticleSystem::Property>& ParticleSystem::MainModuleProperties() {
    using M = MainModule;
    static const std::vector<Property> properties = {
        {"duration", false, nullptr},
        {"loop", false, nullptr},
        {"simulationSpeed", false, nullptr},
        {"startDelay", true, &M::startDelay},
        {"startLifetime", true, &M::startLifetime},
        {"startSpeed", true, &M::startSpeed},
        {"startSize", true, &M::startSize},
        {"startRotation", true, &M::startRotation},
        {"gravityModifier", true, &M::gravityModifier},
    };
    return properties;
}

// Applies the call to this system first, then to those below it. Play, Pause, Stop and Clear all
// go through here, so they reach the same set of systems.
template <class F>
void ParticleSystem::Each(bool withChildren, F&& apply) {
    if (!withChildren || sceneObject() == nullptr) {
        apply(*this);
        return;
    }
    // The object itself may be inactive; its own system still counts.
    apply(*this);
    for (const auto& child : sceneObject()->children()) {
        for (ParticleSystem* below : child->GetComponentsInChildren<ParticleSystem>(false)) {
            apply(*below);
        }
    }
}

void ParticleSystem::PlayOwn() {
    // Only a stopped system rewinds; a paused one keeps its time and carries on from there.
    if (state_ == State::Stopped) {
        time_ = 0.0f;
    }
    state_ = State::Playing;
    // Set even when the system was already playing, so Play after Clear gives it particles again.
    hasParticles_ = true;
}

void ParticleSystem::PauseOwn() {
    // A stopped system stays stopped, so pausing it does not make it count as paused.
    if (state_ == State::Playing) {
        state_ = State::Paused;
    }
}

void ParticleSystem::StopOwn() {
    state_ = State::Stopped;
    hasParticles_ = false;
    time_ = 0.0f;
}

void ParticleSystem::Play(bool withChildren) {
    Each(withChildren, [](ParticleSystem& system) { system.PlayOwn(); });
}

void ParticleSystem::Pause(bool withChildren) {
    Each(withChildren, [](ParticleSystem& system) { system.PauseOwn(); });
}

void ParticleSystem::Stop(bool withChildren) {
    Each(withChildren, [](ParticleSystem& system) { system.StopOwn(); });
}

// State and time are left alone: a playing system is still alive after this, a paused one no
// longer is.
void ParticleSystem::Clear(bool withChildren) {
    Each(withChildren, [](ParticleSystem& system) { system.hasParticles_ = false; });
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    const auto alive = [](const ParticleSystem& system) {
        return system.isPlaying() || system.hasParticles_;
    };
    if (alive(*this)) {
        return true;
    }
    // Each is not const and cannot end early, so the walk is written out again here. Keep the two
    // in step, or IsAlive will answer for other systems than Play and Stop act on.
    if (!withChildren || sceneObject() == nullptr) {
        return false;
    }
    for (const auto& child : sceneObject()->children()) {
        for (ParticleSystem* below : child->GetComponentsInChildren<ParticleSystem>(false)) {
            if (alive(*below)) {
                return true;
            }
        }
    }
    return false;
}

void ParticleSystem::OnEnable() {
    // OnDisable has stopped the system and zeroed its time, so enabling it again starts from the
    // beginning.
    if (main_.playOnAwake) {
        PlayOwn();
    }
}

void ParticleSystem::OnDisable() {
    StopOwn();
}

void ParticleSystem::Update() {
    if (state_ != State::Playing) {
        return;
    }
    time_ += Time::deltaTime() * main_.simulationSpeed;
    // With the default duration 5 and lifetime 5 the end is at 10, which simulationSpeed 2 reaches
    // after 5 seconds of frame time. The slack lets a sum one float step below 10 count as 10. A
    // looping system skips the test and its time keeps growing; startDelay plays no part.
    if (!main_.loop && time_ + kSlack >= main_.duration + main_.startLifetime.constant) {
        StopOwn();
    }
}

namespace {

float ReadFloat(const nlohmann::json& fields, const char* key, float value) {
    auto it = fields.find(key);
    if (it == fields.end()) {
        return value;
    }
    // The type is tested first because get<double>() on a string would throw the JSON library's
    // own error instead of ArgumentError. A key that is present but null is also refused; only a
    // missing key keeps the old value.
    std::optional<float> number = it->is_number() ? FiniteFloat(it->get<double>()) : std::nullopt;
    if (!number) {
        throw ArgumentError(std::string("field \"") + key + "\" must be a finite number");
    }
    return *number;
}

bool ReadBool(const nlohmann::json& fields, const char* key, bool value) {
    auto it = fields.find(key);
    if (it == fields.end()) {
        return value;
    }
    // Numbers are not converted, so 0 and 1 are refused.
    if (!it->is_boolean()) {
        throw ArgumentError(std::string("field \"") + key + "\" must be true or false");
    }
    return it->get<bool>();
}

}  // namespace

void ParticleSystem::LoadFields(const nlohmann::json& fields) {
    if (fields.is_null()) {
        return;
    }
    if (!fields.is_object()) {
        throw ArgumentError("ParticleSystem fields must be a JSON object");
    }
    // Works on a copy, so a bad field that throws halfway leaves the settings as they were.
    // Missing keys keep the current values, not the defaults.
    MainModule read = main_;
    read.playOnAwake = ReadBool(fields, "playOnAwake", read.playOnAwake);
    read.duration = ReadFloat(fields, "duration", read.duration);
    read.loop = ReadBool(fields, "loop", read.loop);
    read.simulationSpeed = ReadFloat(fields, "simulationSpeed", read.simulationSpeed);
    for (const Property& property : MainModuleProperties()) {
        if (property.takesCurve) {
            MinMaxCurve& curve = read.*property.curve;
            // A string_view does not promise a terminating zero, hence the std::string, which
            // lives until the call returns.
            curve.constant = ReadFloat(fields, std::string(property.name).c_str(), curve.constant);
        }
    }
    main_ = read;
}

nlohmann::json ParticleSystem::SaveFields() const {
    nlohmann::json fields = {{"playOnAwake", main_.playOnAwake},
                             {"duration", main_.duration},
                             {"loop", main_.loop},
                             {"simulationSpeed", main_.simulationSpeed}};
    for (const Property& property : MainModuleProperties()) {
        if (property.takesCurve) {
            // The parentheses are needed because "." binds tighter than ".*".
            fields[std::string(property.name)] = (main_.*property.curve).constant;
        }
    }
    return fields;
}

}  // namespace engine
