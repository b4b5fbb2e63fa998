// The particle-event component: the callback that hears of the end of the particle system on
// its object. Scripts replace it through LuaHelper.SetParticleEndEvent. Main thread only.
#pragma once

#include "host/present/PresentCallbacks.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/render/ParticleSystem.h"

class ParticleSystemEvent : public engine::Component {
public:
    static constexpr const char* kTypeName = "ParticleSystemEvent";
    static void Register();

    // Called with the component's scene object when its particle system has stopped; may hold
    // several combined callbacks, called in the order added. Dropped when the component is
    // destroyed.
    ParticleObjectCallback endEvent;
    // The particle system on the same object, found when the component wakes.
    engine::Handle<engine::ParticleSystem> ps;

    void AddEndEvent(const ParticleObjectCallback& func) { endEvent += func; }
    void SetEndEvent(const ParticleObjectCallback& func) { endEvent = func; }

    void Awake() override;
    void OnDestroy() override;
};
