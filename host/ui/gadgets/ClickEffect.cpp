/*
 * Plays and stops an effect by switching its scene object active and inactive. The flag playing_
 * records the last successful request and does not drop when the particles run out; a caller polls
 * AnimBeStoped and calls Stop itself. Object and Transform resolve the kept handles and throw when
 * the target is gone.
 */
#include "host/ui/gadgets/ClickEffect.h"

#include <algorithm>

#include "platform/core/Errors.h"
#include "platform/core/Mathf.h"
#include "platform/core/Time.h"

ClickEffect::ClickEffect(engine::SceneObject* go) {
    if (go == nullptr || go->IsDestroyed()) {
        throw engine::NullReferenceError();
    }
    go_ = engine::HandleOf(go);
    tf_ = engine::HandleOf(go->transform());
    // Gathered before the object is hidden, since the false argument leaves out inactive
    // descendants.
    for (engine::ParticleSystem* system :
         go->GetComponentsInChildren<engine::ParticleSystem>(false)) {
        ps_.push_back(engine::HandleOf(system));
    }
    go->SetActive(false);
}

engine::SceneObject& ClickEffect::Object() const {
    engine::SceneObject* go = go_.get();
    if (go == nullptr) {
        throw engine::NullReferenceError();
    }
    return *go;
}

engine::Transform& ClickEffect::Transform() const {
    engine::Transform* tf = tf_.get();
    if (tf == nullptr) {
        throw engine::NullReferenceError();
    }
    return *tf;
}

void ClickEffect::Play() {
    if (playing_) {
        Stop();
    }
    Object().SetActive(true);
    // Set only once Object() has succeeded, so a throw does not mark the effect as playing.
    playing_ = true;
}

void ClickEffect::Stop() {
    Object().SetActive(false);
    playing_ = false;
}

bool ClickEffect::AnimBeStoped() const {
    return std::all_of(ps_.begin(), ps_.end(), [](const auto& system) {
        return system.get() == nullptr || system.get()->isStopped();
    });
}

void ClickEffect::UpdatePosition(const engine::Vector3& target) {
    Transform().set_localPosition(target);
}

void ClickEffect::UpdatePosition(const engine::Vector3& target, float lerpSpeed) {
    engine::Transform& tf = Transform();
    // A frame of 0.02 s at speed 15 gives t = 0.3, moving x from 100 towards 200 to 130; the clamp
    // stops a long frame from overshooting.
    const float t = engine::Mathf::Clamp01(engine::Time::deltaTime() * lerpSpeed);
    const engine::Vector3 at = tf.localPosition();
    tf.set_localPosition(
        {at.x + (target.x - at.x) * t, at.y + (target.y - at.y) * t, target.z * t});
}

engine::Vector3 ClickEffect::GetCurrLocalPosition() const {
    return Transform().localPosition();
}
