// The time-scale clip type: while a clip plays the engine's time scale follows the clip's curve
// over its normalised time; the shader global "_BATTLE_TIME_SCALE" keeps the value of the clip's
// first frame. Both go back to 1 when the clip stops playing. A clip of duration 0 reads its curve
// at 0.
#pragma once

#include <memory>

#include "platform/core/AnimationCurve.h"
#include "platform/middleware/timeline/ClipAsset.h"
#include "platform/middleware/timeline/TrackAsset.h"

namespace Tamber::Gameplay::Tools {

class TimescaleAsset : public middleware::timeline::ClipBehaviourOf<TimescaleAsset> {
public:
    // The straight line from (0, 1) to (1, 1).
    std::shared_ptr<engine::AnimationCurve> timescaleCurve = std::make_shared<engine::AnimationCurve>(
        std::vector<engine::Keyframe>{engine::Keyframe(0.0f, 1.0f), engine::Keyframe(1.0f, 1.0f)});

    void OnBehaviourPlay(const middleware::timeline::FrameInfo& info) override;
    void ProcessFrame(const middleware::timeline::FrameInfo& info) override;
    void OnBehaviourPause(const middleware::timeline::FrameInfo& info) override;

    // The curve at t / d (at 0 when the clip's duration is 0); 1 without a curve.
    float Evaluate(const middleware::timeline::FrameInfo& info) const;
};

class TimescaleClip : public middleware::timeline::ClipAsset {
public:
    static constexpr const char* kTypeName = "TimescaleClip";

    TimescaleAsset timescaleAsset;

    const char* typeName() const override { return kTypeName; }
    middleware::timeline::ClipCaps clipCaps() const override {
        return middleware::timeline::ClipCaps::ClipIn;
    }
    const middleware::timeline::ClipBehaviour* templateBehaviour() const override {
        return &timescaleAsset;
    }
    // Fields: timescaleCurve (a keyframed curve, docs/formats.md), optional.
    void LoadFields(const nlohmann::json& fields) override;
};

class TimescaleTrack : public middleware::timeline::TrackAsset {
public:
    static constexpr const char* kTypeName = "TimescaleTrack";
    TimescaleTrack()
        : TrackAsset(TimescaleClip::kTypeName, middleware::timeline::BindingKind::SceneObject) {}
    const char* typeName() const override { return kTypeName; }
};

}  // namespace Tamber::Gameplay::Tools
