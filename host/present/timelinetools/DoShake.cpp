/*
 * Feeds a clip's authored shake into the CameraCustomShake on the bound camera. The clip gives its
 * template the director and clones it; each frame the clone finds the shake component, works out
 * the fade from the clip's local time and passes on freshly scaled settings. The pause step clears
 * the channels and drops the component.
 */
#include "host/present/timelinetools/DoShake.h"

#include "host/present/timelinetools/FieldReader.h"
#include "host/present/timelinetools/TimelineShakeData.h"
#include "host/present/timelinetools/TimelineToolTexts.h"
#include "platform/core/GetOrAddComponent.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/SceneObject.h"

namespace Tamber::Gameplay::Tools {

// Converts authored units to the channels' units by the two scale constants. Each call starts from
// the asset's values, so scaling never accumulates over frames.
TimelineShakeData TimelineShakeData::CopyFrom(const DoShakeAsset& asset) {
    TimelineShakeData data;
    data.strength = asset.strength / STRENGTH_SCALE;
    // The cast keeps the fraction, which integer division would drop.
    data.vibrato = static_cast<float>(asset.vibrato) / FREQ_SCALE;
    data.random = false;
    data.pitchStrength = asset.pitchStrength / STRENGTH_SCALE;
    data.pitchVibrato = asset.pitchVibrato / FREQ_SCALE;
    data.pitchRandom = asset.pitchRandom;
    data.yawStrength = asset.yawStrength / STRENGTH_SCALE;
    data.yawVibarto = asset.yawVibarto / FREQ_SCALE;
    data.yawRandom = asset.yawRandom;
    data.rollStrength = asset.rollStrength / STRENGTH_SCALE;
    data.rollVibarto = asset.rollVibarto / FREQ_SCALE;
    data.rollRandom = asset.rollRandom;
    data.fovStrength = asset.fovStrength / STRENGTH_SCALE;
    data.fovVibarto = asset.fovVibarto / FREQ_SCALE;
    data.fovRandom = asset.fovRandom;
    // A starting value that keeps the shake silent; ProcessFrame overwrites it with the real fade.
    data.fadeValue = 0.0f;
    return data;
}

engine::PlayableDirector* DoShakeAsset::mPd() const {
    std::shared_ptr<engine::Object> director = director_.lock();
    // The downcast is valid because set_mPd, the one place that fills director_, accepts nothing
    // but a PlayableDirector.
    return engine::Object::IsAlive(director.get())
               ? static_cast<engine::PlayableDirector*>(director.get())
               : nullptr;
}

void DoShakeAsset::set_mPd(engine::PlayableDirector* director) {
    director_ = director != nullptr ? director->weak_from_this() : std::weak_ptr<engine::Object>();
}

void DoShakeAsset::ProcessFrame(const middleware::timeline::FrameInfo& info) {
    // Looked up only while the handle is empty, so the component search does not run each frame. A
    // binding that is not a Transform leaves it empty, and no shake is set.
    if (!cameraShake) {
        if (auto* bound = dynamic_cast<engine::Transform*>(info.bound)) {
            if (engine::SceneObject* object = bound->sceneObject()) {
                cameraShake = engine::HandleOf(engine::GetOrAddComponent<CameraCustomShake>(*object));
            }
        }
    }
    engine::PlayableDirector* director = mPd();
    if (director == nullptr) {
        engine::Log::Error(texts::kShakeDirectorMissing);
        return;
    }
    if (director->state() != engine::PlayState::Playing || !cameraShake) {
        return;
    }
    const float t = static_cast<float>(info.localTime);
    const float d = static_cast<float>(info.duration);
    // The tests against zero avoid dividing by a fade that was not authored. With a 5 s clip,
    // fade-in 1 and fade-out 2, t = 0.5 gives 0.5, and t = 4 gives (5 - 4) / 2 = 0.5. Where the
    // two ramps overlap, the smaller one wins.
    float fade = t < fadeInTime && fadeInTime != 0.0f ? t / fadeInTime : 1.0f;
    if (fadeOutTime != 0.0f && t > d - fadeOutTime) {
        fade = std::min(fade, (d - t) / fadeOutTime);
    }
    TimelineShakeData data = TimelineShakeData::CopyFrom(*this);
    // A local time past the clip's end makes the ramp negative; the clamp turns that into 0.
    data.fadeValue = engine::Mathf::Clamp01(fade);
    cameraShake->Set(data);
}

void DoShakeAsset::OnBehaviourPause(const middleware::timeline::FrameInfo& info) {
    (void)info;
    if (CameraCustomShake* shake = cameraShake.get()) {
        shake->Clear();
    }
    // Forgetting the component makes the next play look it up again from the binding of that
    // moment.
    cameraShake.reset();
}

std::shared_ptr<middleware::timeline::ClipBehaviour> DoShakeClip::CreateBehaviour(
    engine::SceneObject& owner) {
    // An owner without a director clears the template's one; the copy then logs an error each
    // frame and sets no shake.
    doShakeAsset.set_mPd(owner.GetComponent<engine::PlayableDirector>());
    return doShakeAsset.Clone();
}

void DoShakeClip::LoadFields(const nlohmann::json& fields) {
    DoShakeAsset& a = doShakeAsset;
    // The keys must match the authored data letter for letter, uneven spellings included, since
    // Load refuses a key that is not registered here.
    FieldReader(kTypeName)
        .Float("fadeInTime", a.fadeInTime)
        .Float("fadeOutTime", a.fadeOutTime)
        .Float("strength", a.strength)
        .Int("vibrato", a.vibrato)
        .Float("pitchStrength", a.pitchStrength)
        .Float("pitchVibrato", a.pitchVibrato)
        .Bool("pitchRandom", a.pitchRandom)
        .Float("yawStrength", a.yawStrength)
        .Float("yawVibarto", a.yawVibarto)
        .Bool("yawRandom", a.yawRandom)
        .Float("rollStrength", a.rollStrength)
        .Float("rollVibarto", a.rollVibarto)
        .Bool("rollRandom", a.rollRandom)
        .Float("fovStrength", a.fovStrength)
        .Float("fovVibarto", a.fovVibarto)
        .Bool("fovRandom", a.fovRandom)
        .Bool("isPlayed", a.isPlayed)
        .Load(fields);
}

}  // namespace Tamber::Gameplay::Tools
