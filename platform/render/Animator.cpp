#include "platform/render/Animator.h"

#include <nlohmann/json.hpp>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Errors.h"
#include "platform/core/FiniteFloat.h"

namespace engine {

void Animator::Register() {
    ComponentRegistry::Register<Animator>(kTypeName);
}

int32_t Animator::StringToHash(std::string_view name) {
    uint32_t hash = 2166136261u;
    for (unsigned char c : name) {
        hash ^= c;
        hash *= 16777619u;
    }
    return static_cast<int32_t>(hash);
}

void Animator::Play(int32_t stateNameHash, int layer, float normalizedTime) {
    last_play_ = PlayRequest{stateNameHash, layer, normalizedTime};
    ++play_count_;
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    Play(StringToHash(stateName), layer, normalizedTime);
}

void Animator::LoadFields(const nlohmann::json& fields) {
    if (fields.is_null()) {
        return;
    }
    if (!fields.is_object()) {
        throw ArgumentError("Animator fields must be a JSON object");
    }
    if (auto it = fields.find("speed"); it != fields.end()) {
        std::optional<float> speed =
            it->is_number() ? FiniteFloat(it->get<double>()) : std::nullopt;
        if (!speed) {
            throw ArgumentError("field \"speed\" must be a finite number");
        }
        speed_ = *speed;
    }
}

nlohmann::json Animator::SaveFields() const {
    return {{"speed", speed_}};
}

}  // namespace engine
