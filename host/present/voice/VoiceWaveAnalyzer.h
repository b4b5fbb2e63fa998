// Hands the latest samples of a sound source's left and right channel to script callbacks every
// n frames, after the frame's updates, through the sound middleware's output analyser. The
// scripts set the callbacks and call Init. Main thread only.
//
// numCapturedPcmSamples is script-writable and sizes the analyser's capture and the left buffer:
// a negative count makes Init and attaching a source that needs a new analyser raise an
// argument error and attach nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/callbacks/CallbackTypes.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/middleware/media/OutputAnalyzer.h"
#include "platform/middleware/media/SoundMixer.h"
#include "platform/middleware/media/SoundSource.h"

class VoiceWaveAnalyzer : public engine::Component {
public:
    static constexpr const char* kTypeName = "VoiceWaveAnalyzer";
    static void Register();

    std::string soundSourceName = std::string(middleware::media::SoundMixer::kRootObjectName) + "/C_BGM";
    int32_t numCapturedPcmSamples = 64;
    int32_t updateFrequency = 1;
    callbacks::System_Action_floats OnCaptureL;
    callbacks::System_Action_floats OnCaptureR;
    std::shared_ptr<std::vector<float>> _pcmDataL;
    std::shared_ptr<std::vector<float>> _pcmDataR;
    engine::Handle<middleware::media::SoundSource> _soundSource;
    std::shared_ptr<middleware::media::OutputAnalyzer> _analyzer;
    bool _inited = false;
    int32_t _frameCount = 0;

    middleware::media::SoundSource* SoundSource() const { return _soundSource.get(); }
    // Attaches `value` (null: detaches and keeps the analyser). Throws engine::ArgumentError for
    // a negative sample count when an analyser must be made, engine::NullReferenceError for a
    // source without player.
    void set_SoundSource(middleware::media::SoundSource* value);
    void Init();

    void LateUpdate() override;
    void OnDestroy() override;
};
