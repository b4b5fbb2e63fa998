// The animation-state player of a scene object, as a stand-in: it is told to play a state
// (by name hash) on a layer at a normalised time and at a speed, remembers what it was told,
// and samples nothing. State names hash with `StringToHash`, the platform's own hash (32-bit
// FNV-1a of the name's bytes, as a signed 32-bit number).
#pragma once

#include <cstdint>
#include <limits>
#include <string_view>

#include "platform/core/Component.h"

namespace engine {

class Animator : public Component {
public:
    static constexpr const char* kTypeName = "Animator";
    static void Register();

    static int32_t StringToHash(std::string_view name);

    // Layer -1: the first layer that has the state. A normalised time of minus infinity keeps
    // the state's current time.
    static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();
    void Play(int32_t stateNameHash, int layer = -1, float normalizedTime = kKeepTime);
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = kKeepTime);

    float speed() const { return speed_; }
    void set_speed(float speed) { speed_ = speed; }

    // What the last Play asked for, and how many plays there were.
    struct PlayRequest {
        int32_t stateNameHash = 0;
        int layer = -1;
        float normalizedTime = kKeepTime;
    };
    const PlayRequest& lastPlay() const { return last_play_; }
    int64_t playCount() const { return play_count_; }

    // {"speed": number}, optional.
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;

private:
    float speed_ = 1.0f;
    PlayRequest last_play_;
    int64_t play_count_ = 0;
};

}  // namespace engine
