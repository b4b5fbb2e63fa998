/*
 * Carries captured voice samples from a sound source to a lip-sync analyser. OnEnable finds both
 * ends, and set_SoundSource builds the capturing analyser once and attaches it to the source's
 * player. From then on LateUpdate runs the capture callback, which lands in OnCapturePCMData,
 * where the samples are copied into Buffer and passed on.
 */
#include "host/present/voice/LipSyncVoiceSource.h"

#include <algorithm>

#include "host/present/voice/VoiceTexts.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Errors.h"
#include "platform/core/SceneObject.h"

using middleware::media::OutputAnalyzer;
using middleware::media::SoundMixer;

void LipSyncVoiceSource::Register() {
    engine::ComponentRegistry::Register<LipSyncVoiceSource>(kTypeName);
}

void LipSyncVoiceSource::set_SoundSource(middleware::media::SoundSource* value) {
    // This check comes before the detach, so a refused count leaves the former source attached.
    // BufferCount matters only until the analyser exists; later changes to it have no effect.
    if (value != nullptr && !Analyzer && BufferCount < 0) {
        throw engine::ArgumentError("BufferCount must not be negative");
    }
    if (Analyzer) {
        Analyzer->DetachFromPlayer();
    }
    mSoundSource = engine::HandleOf(value);
    if (value == nullptr) {
        return;
    }
    if (!Analyzer) {
        OutputAnalyzer::Config config;
        config.enablePcmCapture = true;
        config.enablePcmCaptureCallback = true;
        config.numCapturedPcmSamples = BufferCount;
        Analyzer = std::make_shared<OutputAnalyzer>(config);
        Analyzer->SetPcmCaptureCallback(
            OutputAnalyzer::PcmCallback::Bind(this, &LipSyncVoiceSource::OnCapturePCMData));
        if (LipSync) {
            LipSync->samplingRate = SoundMixer::defaultOutputSamplingRate();
        }
    }
    // By now the old source is detached and the new one stored, so a throw here leaves the
    // component holding a source that is not attached.
    if (value->player() == nullptr) {
        throw engine::NullReferenceError();
    }
    value->player()->Stop(true);
    value->AttachToAnalyzer(*Analyzer);
}

void LipSyncVoiceSource::OnEnable() {
    // The lip-sync analyser is looked up before the source, because set_SoundSource writes the
    // sampling rate to it when it creates the output analyser.
    if (!LipSync) {
        LipSync = engine::HandleOf(GetComponent<middleware::media::LipSyncAnalyzer>());
    }
    if (mSoundSource) {
        return;
    }
    engine::SceneObject* object = engine::SceneObject::Find(SoundSourceName);
    auto* source = object ? object->GetComponent<middleware::media::SoundSource>() : nullptr;
    if (source != nullptr && source->player() != nullptr) {
        set_SoundSource(source);
    }
}

void LipSyncVoiceSource::LateUpdate() {
    if (Analyzer) {
        Analyzer->ExecutePcmCaptureCallback();
    }
}

void LipSyncVoiceSource::OnCapturePCMData(std::shared_ptr<std::vector<float>> dataL,
                                          std::shared_ptr<std::vector<float>> dataR,
                                          int numChannels, int numData) {
    (void)dataR;
    (void)numChannels;
    if (!mSoundSource || !LipSync) {
        return;
    }
    // The block must really hold numData samples, or the copy below would read past its end.
    if (numData < 0 || !dataL || dataL->size() < static_cast<size_t>(numData)) {
        throw engine::ArgumentError(voice_texts::kShortBlock);
    }
    // The buffer is reused while the block size stays the same; a change from 1024 to 512 samples
    // frees it and allocates a new one.
    if (Buffer.IsCreated() && Buffer.Length() != numData) {
        Buffer.Dispose();
    }
    if (!Buffer.IsCreated()) {
        Buffer = engine::NativeArray<float>(numData, engine::Allocator::Persistent,
                                            engine::MemoryOptions::ClearMemory);
    }
    std::copy_n(dataL->begin(), numData, Buffer.GetUnsafePtr());
    LipSync->OnDataReceived(Buffer, 1);
}

void LipSyncVoiceSource::OnDestroy() {
    if (Analyzer) {
        Analyzer->DetachFromPlayer();
        Analyzer->Dispose();
    }
    // Buffer is a persistent allocation, so it has to be released by hand.
    if (Buffer.IsCreated()) {
        Buffer.Dispose();
    }
}
