// A particle system reduced to its main module's settings and its play state on the virtual
// clock, so that callers can set the settings by name and read them back, and play, pause, stop
// and clear it. Curve-valued settings hold a constant curve. Nothing is simulated: a system has
// particles from the moment it plays until it stops or is cleared.
//
// Play state (main thread only): `playOnAwake` plays a system when its object becomes active;
// deactivating the object stops and clears it. A system that does not loop stops by itself
// `duration` + `startLifetime` after it began, counted in scaled frame time times `simulationSpeed`
// while it plays (not while paused), with the clock's 1e-6 s of slack.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <string_view>
#include <vector>

#include "platform/core/Component.h"

namespace engine {

struct MinMaxCurve {
    float constant = 0.0f;
};

class ParticleSystem : public Component {
public:
    static constexpr const char* kTypeName = "ParticleSystem";
    static void Register();

    struct MainModule {
        float duration = 5.0f;
        bool loop = true;
        float simulationSpeed = 1.0f;
        MinMaxCurve startDelay{0.0f};
        MinMaxCurve startLifetime{5.0f};
        MinMaxCurve startSpeed{5.0f};
        MinMaxCurve startSize{1.0f};
        MinMaxCurve startRotation{0.0f};
        MinMaxCurve gravityModifier{0.0f};
        bool playOnAwake = true;
    };

    // One public setting of the main module, in declaration order.
    struct Property {
        std::string_view name;
        bool takesCurve;
        // Set for curve settings only.
        MinMaxCurve MainModule::*curve;
    };
    static const std::vector<Property>& MainModuleProperties();

    MainModule& main() { return main_; }
    const MainModule& main() const { return main_; }

    // Each for this system alone, or with the systems on the active objects below it.
    // Play starts a stopped system from the beginning, resumes a paused one and leaves a playing
    // one as it is; Pause holds a playing one with its particles; Stop ends it and drops its
    // particles; Clear drops the particles and leaves the play state.
    void Play(bool withChildren = false);
    void Pause(bool withChildren = false);
    void Stop(bool withChildren = false);
    void Clear(bool withChildren = false);
    bool isPlaying() const { return state_ == State::Playing; }
    bool isPaused() const { return state_ == State::Paused; }
    bool isStopped() const { return state_ == State::Stopped; }
    // Playing, or holding particles.
    bool IsAlive(bool withChildren = false) const;
    // Seconds of simulation since the system began (0 when stopped).
    float time() const { return time_; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // {"playOnAwake", "duration", "loop", "simulationSpeed", "startDelay", "startLifetime",
    // "startSpeed", "startSize", "startRotation", "gravityModifier"}, each optional; the curves
    // are given by their constants.
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;

private:
    enum class State { Stopped, Playing, Paused };

    template <class F>
    void Each(bool withChildren, F&& apply);
    void PlayOwn();
    void PauseOwn();
    void StopOwn();

    State state_ = State::Stopped;
    bool hasParticles_ = false;
    float time_ = 0.0f;
    MainModule main_;
};

}  // namespace engine
