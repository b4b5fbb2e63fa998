/*
 * Hides an effect object, waits, then shows it with its animations rewound. Start collects the
 * animations and runs the first delay; ResetToBegin repeats the delay later. Both schedule
 * DelayFunc under the name kDelayStep, which is also how a pending run is cancelled.
 */
#include "host/present/effects/EffectDelay.h"

#include "host/present/effects/EffectFields.h"

engine::SceneObject* EffectDelay::CacheObject() {
    if (mObject.get() == nullptr) {
        mObject = engine::HandleOf(sceneObject());
    }
    return mObject.get();
}

void EffectDelay::Start() {
    m_arrayEffect.clear();
    if (engine::SceneObject* self = CacheObject()) {
        // Collected before the object is hidden, since the search covers active descendants.
        for (auto* animation :
             self->GetComponentsInChildren<middleware::effects::EffectAnimation>()) {
            m_arrayEffect.push_back(engine::HandleOf(animation));
        }
    }
    if (m_bFirstRun) {
        if (engine::SceneObject* self = CacheObject()) {
            self->SetActive(false);
        }
        Invoke(kDelayStep, delayTime, [this] { DelayFunc(); });
        m_bFirstRun = false;
    }
}

void EffectDelay::ResetToBegin() {
    if (m_bFirstRun) {
        return;
    }
    // Without this the older run would show the effect early. With a delay of 1 s and a reset
    // after 0.6 s, it shows at 1.6 s.
    CancelInvoke(kDelayStep);
    if (engine::SceneObject* self = CacheObject()) {
        self->SetActive(false);
    }
    Invoke(kDelayStep, delayTime, [this] { DelayFunc(); });
}

void EffectDelay::DelayFunc() {
    // Rewound before it is shown, so no old animation state becomes visible.
    EffectReset();
    if (engine::SceneObject* self = CacheObject()) {
        self->SetActive(true);
    }
}

void EffectDelay::EffectReset() {
    for (const auto& animation : m_arrayEffect) {
        if (auto* live = animation.get()) {
            live->ResetToStart();
        }
    }
}

void EffectDelay::LoadFields(const nlohmann::json& fields) {
    // The runtime type name is used because two registered types share this code.
    effect_fields::RequireObject(fields, typeName().c_str());
    effect_fields::ReadFloat(fields, typeName().c_str(), "delayTime", delayTime);
}

nlohmann::json EffectDelay::SaveFields() const {
    return {{"delayTime", delayTime}};
}
