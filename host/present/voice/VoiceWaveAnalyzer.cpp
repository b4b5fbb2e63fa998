/*
 * Samples a voice's PCM data every few frames and hands it to subscribers, one callback for each
 * of two channels. Init must succeed first: it finds the source by name, attaches the analyser
 * through set_SoundSource and sets _inited, without which LateUpdate does nothing.
 */
#include "host/present/voice/VoiceWaveAnalyzer.h"

#include "host/present/voice/VoiceTexts.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Errors.h"
#include "platform/core/SceneObject.h"

using middleware::media::OutputAnalyzer;

void VoiceWaveAnalyzer::Register() {
    engine::ComponentRegistry::Register<VoiceWaveAnalyzer>(kTypeName);
}

void VoiceWaveAnalyzer::set_SoundSource(middleware::media::SoundSource* value) {
    // The count is used only to build the analyser, so it is checked only while there is none, and
    // before the old source is given up.
    if (value != nullptr && !_analyzer && numCapturedPcmSamples < 0) {
        throw engine::ArgumentError(voice_texts::kNegativeSampleCount);
    }
    if (_analyzer) {
        _analyzer->DetachFromPlayer();
    }
    _soundSource = engine::HandleOf(value);
    if (value == nullptr) {
        return;
    }
    if (!_analyzer) {
        OutputAnalyzer::Config config;
        config.enablePcmCapture = true;
        config.enablePcmCaptureCallback = true;
        config.numCapturedPcmSamples = numCapturedPcmSamples;
        _analyzer = std::make_shared<OutputAnalyzer>(config);
    }
    if (value->player() == nullptr) {
        throw engine::NullReferenceError();
    }
    value->player()->Stop(true);
    value->AttachToAnalyzer(*_analyzer);
}

void VoiceWaveAnalyzer::Init() {
    // This check does not depend on the analyser, because the count is also cast to size_t below,
    // where -1 would become a huge size.
    if (numCapturedPcmSamples < 0) {
        throw engine::ArgumentError(voice_texts::kNegativeSampleCount);
    }
    engine::SceneObject* object = engine::SceneObject::Find(soundSourceName);
    auto* source = object ? object->GetComponent<middleware::media::SoundSource>() : nullptr;
    if (source == nullptr) {
        return;
    }
    set_SoundSource(source);
    _pcmDataL = std::make_shared<std::vector<float>>(static_cast<size_t>(numCapturedPcmSamples));
    // The flag is set after the steps that can throw, so a first Init that fails leaves LateUpdate
    // idle.
    _inited = true;
    _frameCount = 0;
}

void VoiceWaveAnalyzer::LateUpdate() {
    if (!_inited) {
        return;
    }
    _frameCount += 1;
    // An updateFrequency of 3 delivers on the 3rd, 6th and 9th frame; 1 or less delivers on every
    // frame.
    if (_frameCount < updateFrequency) {
        return;
    }
    _frameCount = 0;
    // Samples are fetched only for a channel that has a subscriber.
    if (!OnCaptureL.empty()) {
        if (!_analyzer) {
            throw engine::NullReferenceError();
        }
        _analyzer->GetPcmData(_pcmDataL, 0);
        OnCaptureL(_pcmDataL);
    }
    if (!OnCaptureR.empty()) {
        if (!_analyzer) {
            throw engine::NullReferenceError();
        }
        _analyzer->GetPcmData(_pcmDataR, 1);
        OnCaptureR(_pcmDataR);
    }
}

void VoiceWaveAnalyzer::OnDestroy() {
    if (_analyzer) {
        _analyzer->DetachFromPlayer();
        _analyzer->Dispose();
    }
    // Emptying both callbacks drops the subscribers together with whatever they hold.
    OnCaptureL = {};
    OnCaptureR = {};
}
