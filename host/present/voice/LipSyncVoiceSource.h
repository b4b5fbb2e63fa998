// Feeds the left channel of a voice source, block by block, to the lip-sync analyser on the
// same object. The blocks come from the output analyser's capture callback, which runs only in
// this component's after-update step (on the main thread). Not published to the scripts.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/jobs/NativeArray.h"
#include "platform/middleware/media/LipSyncAnalyzer.h"
#include "platform/middleware/media/OutputAnalyzer.h"
#include "platform/middleware/media/SoundMixer.h"
#include "platform/middleware/media/SoundSource.h"

class LipSyncVoiceSource : public engine::Component {
public:
    static constexpr const char* kTypeName = "LipSyncVoiceSource";
    static void Register();

    std::string SoundSourceName = std::string(middleware::media::SoundMixer::kRootObjectName) + "/cv";
    engine::Handle<middleware::media::SoundSource> mSoundSource;
    engine::Handle<middleware::media::LipSyncAnalyzer> LipSync;
    int32_t BufferCount = 1024;
    engine::NativeArray<float> Buffer;  // persistent; owned here
    std::shared_ptr<middleware::media::OutputAnalyzer> Analyzer;

    middleware::media::SoundSource* SoundSource() const { return mSoundSource.get(); }
    // Attaches `value` as VoiceWaveAnalyzer does; the analyser's capture callback is
    // OnCapturePCMData and the lip-sync analyser takes the mixer's output rate.
    void set_SoundSource(middleware::media::SoundSource* value);

    void OnCapturePCMData(std::shared_ptr<std::vector<float>> dataL,
                          std::shared_ptr<std::vector<float>> dataR, int numChannels, int numData);

    void OnEnable() override;
    void LateUpdate() override;
    void OnDestroy() override;
};
