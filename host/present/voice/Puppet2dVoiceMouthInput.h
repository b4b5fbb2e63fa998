// Opens and closes a deformable character's mouth with the loudness of a voice: the level of one
// channel of a sound source, measured by the sound middleware's output analyser (level meter),
// times Gain, smoothed, written after animation to both openings of the mouth controller on the
// same object. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/middleware/media/OutputAnalyzer.h"
#include "platform/middleware/media/SoundMixer.h"
#include "platform/middleware/media/SoundSource.h"
#include "platform/middleware/model2d/MouthController.h"

namespace middleware::model2d::MouthMovement {

class Puppet2dVoiceMouthInput : public engine::Component {
public:
    static constexpr const char* kTypeName = "Puppet2dVoiceMouthInput";
    static void Register();

    std::string SoundSourceName = std::string(middleware::media::SoundMixer::kRootObjectName) + "/cv";
    engine::Handle<middleware::media::SoundSource> mSoundSource;
    int32_t SampleChannel = 0;
    float Gain = 1.0f;
    float Smoothing = 0.0f;  // tenths of a second
    float LastRms = 0.0f;
    float VelocityBuffer = 0.0f;
    engine::Handle<MouthController> Target;
    std::shared_ptr<middleware::media::OutputAnalyzer> Analyzer;

    middleware::media::SoundSource* SoundSource() const { return mSoundSource.get(); }
    // Detaches the analyser, stores `value` and, unless it is missing, attaches it (making the
    // analyser on first use). A source without player raises engine::NullReferenceError after
    // the analyser was detached and the source stored.
    void set_SoundSource(middleware::media::SoundSource* value);

    void OnEnable() override;
    // Throws engine::NullReferenceError, changing nothing, without a mouth controller (or,
    // while a source is set, without an analyser).
    void LateUpdate() override;
    void OnDestroy() override;

    // Fields: SoundSourceName (text), SampleChannel (integer), Gain, Smoothing (finite
    // numbers); each optional. Throws engine::ArgumentError.
    void LoadFields(const nlohmann::json& fields) override;
};

}  // namespace middleware::model2d::MouthMovement
