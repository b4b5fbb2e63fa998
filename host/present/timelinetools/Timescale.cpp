/*
 * Drives the engine's time scale from a curve while a clip plays. All three callbacks go through
 * SetTimeScale, and the two that run during play take their value from Evaluate. The curve itself
 * comes from LoadFields, which replaces the default one only after the new one has been read.
 */
#include "host/present/timelinetools/Timescale.h"

#include "host/present/timelinetools/FieldReader.h"
#include "host/present/timelinetools/TimelineToolTexts.h"
#include "platform/core/Errors.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/Material.h"

namespace Tamber::Gameplay::Tools {
namespace {

// A value the engine refuses (below 0, not finite) is logged and the scale stays, as the
// engine's own setter does; the rest of the step goes on.
void SetTimeScale(float value) {
    try {
        engine::Time::set_timeScale(value);
    } catch (const engine::ArgumentError& error) {
        engine::Log::Error(error.what());
    }
}

}  // namespace

float TimescaleAsset::Evaluate(const middleware::timeline::FrameInfo& info) const {
    if (!timescaleCurve) {
        return 1.0f;
    }
    const float t = static_cast<float>(info.localTime);
    const float d = static_cast<float>(info.duration);
    // The curve is read at the played fraction of the clip: 0.5 s into a 2 s clip reads it at
    // 0.25. The test on d avoids a division by zero.
    return timescaleCurve->Evaluate(d != 0.0f ? t / d : 0.0f);
}

void TimescaleAsset::OnBehaviourPlay(const middleware::timeline::FrameInfo& info) {
    const float value = Evaluate(info);
    SetTimeScale(value);
    // The shader gets the curve's raw value, even when the engine has refused it as a time scale.
    engine::Shader::SetGlobalFloat(texts::kBattleTimeScale, value);
}

void TimescaleAsset::ProcessFrame(const middleware::timeline::FrameInfo& info) {
    SetTimeScale(Evaluate(info));
}

void TimescaleAsset::OnBehaviourPause(const middleware::timeline::FrameInfo& info) {
    (void)info;
    // The scale from before the clip is not saved, so a different one set earlier is lost here.
    SetTimeScale(1.0f);
    engine::Shader::SetGlobalFloat(texts::kBattleTimeScale, 1.0f);
}

void TimescaleClip::LoadFields(const nlohmann::json& fields) {
    FieldReader(kTypeName)
        .Custom("timescaleCurve",
                [this](const nlohmann::json& value) {
                    // The curve is built in the checking step and only stored by the returned
                    // setter, so a throw while reading leaves the present curve in place.
                    std::shared_ptr<engine::AnimationCurve> curve =
                        engine::AnimationCurve::FromJson(value);
                    return std::function<void()>(
                        [this, curve] { timescaleAsset.timescaleCurve = curve; });
                })
        .Load(fields);
}

}  // namespace Tamber::Gameplay::Tools
