// The camera-shake clip type: the behaviour that shakes the virtual camera bound to its track
// while the clip plays, faded in and out over the clip's edges; its clip asset; its track.
#pragma once

#include <cstdint>
#include <memory>

#include "host/present/timelinetools/CameraCustomShake.h"
#include "platform/core/Transform.h"
#include "platform/middleware/timeline/ClipAsset.h"
#include "platform/middleware/timeline/PlayableDirector.h"
#include "platform/middleware/timeline/TrackAsset.h"

namespace Tamber::Gameplay::Tools {

class DoShakeAsset : public middleware::timeline::ClipBehaviourOf<DoShakeAsset> {
public:
    float fadeInTime = 0.0f;
    float fadeOutTime = 0.0f;
    float strength = 0.0f;
    int32_t vibrato = 0;
    float pitchStrength = 0.0f;
    float pitchVibrato = 0.0f;
    bool pitchRandom = false;
    float yawStrength = 0.0f;
    float yawVibarto = 0.0f;
    bool yawRandom = false;
    float rollStrength = 0.0f;
    float rollVibarto = 0.0f;
    bool rollRandom = false;
    float fovStrength = 0.0f;
    float fovVibarto = 0.0f;
    bool fovRandom = false;
    bool isPlayed = false;                  // authored, not used
    engine::Handle<engine::Transform> target;  // authored, not used

    // The extension found (or added) on the bound camera's object.
    engine::Handle<CameraCustomShake> cameraShake;
    // The timeline's director, given by the clip asset before the copy; null once it is gone.
    // Held weakly: the director owns the timeline and so this behaviour and its template.
    engine::PlayableDirector* mPd() const;
    void set_mPd(engine::PlayableDirector* director);

    void ProcessFrame(const middleware::timeline::FrameInfo& info) override;
    void OnBehaviourPause(const middleware::timeline::FrameInfo& info) override;

private:
    std::weak_ptr<engine::Object> director_;
};

class DoShakeClip : public middleware::timeline::ClipAsset {
public:
    static constexpr const char* kTypeName = "DoShakeClip";

    DoShakeAsset doShakeAsset;

    const char* typeName() const override { return kTypeName; }
    middleware::timeline::ClipCaps clipCaps() const override {
        return middleware::timeline::ClipCaps::ClipIn;
    }
    const middleware::timeline::ClipBehaviour* templateBehaviour() const override {
        return &doShakeAsset;
    }
    // Gives the template the owner's director, then copies it.
    std::shared_ptr<middleware::timeline::ClipBehaviour> CreateBehaviour(
        engine::SceneObject& owner) override;
    // The template's authored values by name (docs/timeline.md); each optional.
    void LoadFields(const nlohmann::json& fields) override;
};

class DoShakeTrack : public middleware::timeline::TrackAsset {
public:
    static constexpr const char* kTypeName = "DoShakeTrack";
    DoShakeTrack()
        : TrackAsset(DoShakeClip::kTypeName, middleware::timeline::BindingKind::Transform) {}
    const char* typeName() const override { return kTypeName; }
};

}  // namespace Tamber::Gameplay::Tools
