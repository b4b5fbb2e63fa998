/*
 * Turns the measured level of a voice into a mouth opening. OnEnable looks up the mouth controller
 * and, if no source is set yet, a source by name; set_SoundSource attaches a level meter to that
 * source's player. LateUpdate then reads the level, scales, clamps and smooths it, and writes the
 * result to the controller. LastRms and VelocityBuffer carry the smoothing from one frame to the
 * next.
 */
#include "host/present/voice/Puppet2dVoiceMouthInput.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Errors.h"
#include "platform/core/FiniteFloat.h"
#include "platform/core/Mathf.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

namespace middleware::model2d::MouthMovement {

using middleware::media::OutputAnalyzer;

void Puppet2dVoiceMouthInput::Register() {
    engine::ComponentRegistry::Register<Puppet2dVoiceMouthInput>(kTypeName);
}

void Puppet2dVoiceMouthInput::set_SoundSource(middleware::media::SoundSource* value) {
    if (Analyzer) {
        Analyzer->DetachFromPlayer();
    }
    mSoundSource = engine::HandleOf(value);
    // The stored handle is tested rather than the pointer, so value is used below only when the
    // handle resolves.
    if (!mSoundSource) {
        return;
    }
    if (!Analyzer) {
        Analyzer = std::make_shared<OutputAnalyzer>(
            std::vector<OutputAnalyzer::AnalysisKind>{OutputAnalyzer::AnalysisKind::LevelMeter});
    }
    if (value->player() == nullptr) {
        throw engine::NullReferenceError();
    }
    // Whatever the player is playing at this point is stopped before the analyser is attached.
    value->player()->Stop(true);
    value->AttachToAnalyzer(*Analyzer);
}

void Puppet2dVoiceMouthInput::OnEnable() {
    if (!Target) {
        Target = engine::HandleOf(GetComponent<MouthController>());
    }
    if (mSoundSource) {
        return;
    }
    engine::SceneObject* object = engine::SceneObject::Find(SoundSourceName);
    auto* source = object ? object->GetComponent<middleware::media::SoundSource>() : nullptr;
    // A source without a player is passed over here, since set_SoundSource would throw for it.
    if (source != nullptr && source->player() != nullptr) {
        set_SoundSource(source);
    }
}

void Puppet2dVoiceMouthInput::LateUpdate() {
    MouthController* target = Target.get();
    if (target == nullptr) {
        throw engine::NullReferenceError();
    }
    // Without a source the mouth is shut at once, with no smoothing, and only the late opening is
    // written. LastRms keeps its value, so a new source starts smoothing from there.
    if (!mSoundSource) {
        if (target->lateMouthOpening != 0.0f) {
            target->lateMouthOpening = 0.0f;
        }
        return;
    }
    if (!Analyzer) {
        throw engine::NullReferenceError();
    }
    const float level = Analyzer->GetRms(SampleChannel);
    // With a Gain of 2, a level of 0.3 aims at 0.6, while 0.8 would give 1.6 and is held at 1. A
    // negative Gain keeps the aim at 0.
    const float aim = std::clamp(level * Gain, 0.0f, 1.0f);
    // A Smoothing of 0.5 gives a smoothing time of 0.05 s; the infinite limit leaves the speed of
    // change uncapped.
    const float value = engine::Mathf::SmoothDamp(LastRms, aim, VelocityBuffer, Smoothing * 0.1f,
                                                  std::numeric_limits<float>::infinity(),
                                                  engine::Time::deltaTime());
    target->mouthOpening = value;
    target->lateMouthOpening = value;
    LastRms = value;
}

void Puppet2dVoiceMouthInput::OnDestroy() {
    if (Analyzer) {
        Analyzer->DetachFromPlayer();
    }
}

void Puppet2dVoiceMouthInput::LoadFields(const nlohmann::json& fields) {
    if (fields.is_null()) {
        return;
    }
    if (!fields.is_object()) {
        throw engine::ArgumentError("Puppet2dVoiceMouthInput: fields must be a JSON object");
    }
    // All fields are read into locals that start from the present values, so a missing key keeps
    // its setting and a bad one throws before anything is changed.
    std::string name = SoundSourceName;
    int32_t channel = SampleChannel;
    float numbers[2] = {Gain, Smoothing};
    const char* numberNames[2] = {"Gain", "Smoothing"};
    if (auto it = fields.find("SoundSourceName"); it != fields.end()) {
        if (!it->is_string()) {
            throw engine::ArgumentError("Puppet2dVoiceMouthInput: field \"SoundSourceName\" must be a text");
        }
        name = it->get<std::string>();
    }
    if (auto it = fields.find("SampleChannel"); it != fields.end()) {
        // The type test also refuses 3.0, which JSON holds as a floating-point number.
        if (!it->is_number_integer() || *it < std::numeric_limits<int32_t>::min() ||
            *it > std::numeric_limits<int32_t>::max()) {
            throw engine::ArgumentError("Puppet2dVoiceMouthInput: field \"SampleChannel\" must be a 32-bit integer");
        }
        channel = it->get<int32_t>();
    }
    for (int i = 0; i < 2; ++i) {
        if (auto it = fields.find(numberNames[i]); it != fields.end()) {
            auto number = it->is_number() ? engine::FiniteFloat(it->get<double>()) : std::nullopt;
            if (!number) {
                throw engine::ArgumentError(std::string("Puppet2dVoiceMouthInput: field \"") +
                                            numberNames[i] + "\" must be a finite number");
            }
            numbers[i] = *number;
        }
    }
    // Every check has passed by this line; from here on the members are only assigned.
    SoundSourceName = std::move(name);
    SampleChannel = channel;
    Gain = numbers[0];
    Smoothing = numbers[1];
}

}  // namespace middleware::model2d::MouthMovement
