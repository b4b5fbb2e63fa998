// Delayed effects: an effect object hidden for `delayTime` seconds when it first starts (and
// again on ResetToBegin), whose toolkit animations are put back to their start when it shows.
// ZuDelay and kvDelay are the same behaviour under two registered types. Main thread only.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/middleware/effects/EffectAnimation.h"

class EffectDelay : public engine::Component {
public:
    static constexpr const char* kDelayStep = "DelayFunc";

    float delayTime = 1.0f;  // seconds the effect stays hidden
    // The toolkit's animation components on the object and its active descendants.
    std::vector<engine::Handle<middleware::effects::EffectAnimation>> m_arrayEffect;
    bool m_bFirstRun = true;  // the first start has not happened yet
    engine::Handle<engine::SceneObject> mObject;

    // The own scene object, cached on first read.
    engine::SceneObject* CacheObject();

    // Nothing before the first start; otherwise hides the effect and runs the delay again
    // (a pending one is cancelled).
    void ResetToBegin();
    void DelayFunc();
    void EffectReset();

    void Start() override;

    // {"delayTime": seconds}, optional. Throws ArgumentError.
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;
};

class ZuDelay : public EffectDelay {
public:
    static constexpr const char* kTypeName = "ZuDelay";
};

class kvDelay : public EffectDelay {
public:
    static constexpr const char* kTypeName = "kvDelay";
};
