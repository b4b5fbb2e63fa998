// The particle-event component: tells its callbacks when the particle system on its object
// starts and when it has stopped, each at most once per enabling, and keeps its object at unit
// world scale. Scripts set the callbacks through its binding and LuaHelper.SetParticleEndEvent.
// Main thread only.
#pragma once

#include "host/present/PresentCallbacks.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/render/ParticleSystem.h"

class ParticleSystemEvent : public engine::Component {
public:
    static constexpr const char* kTypeName = "ParticleSystemEvent";
    static void Register();

    // Called with the component's scene object when its particle system plays / has stopped;
    // each may hold several combined callbacks, called in the order added. Dropped when the
    // component is destroyed.
    ParticleObjectCallback startEvent;
    ParticleObjectCallback endEvent;
    // The particle system on the same object, found when the component wakes.
    engine::Handle<engine::ParticleSystem> ps;
    // The start / end was told since the last enabling.
    bool isStart = false;
    bool isEnd = false;

    void AddStartEvent(const ParticleObjectCallback& func) { startEvent += func; }
    void SetStartEvent(const ParticleObjectCallback& func) { startEvent = func; }
    void AddEndEvent(const ParticleObjectCallback& func) { endEvent += func; }
    void SetEndEvent(const ParticleObjectCallback& func) { endEvent = func; }

    // The local scale that gives the object world scale 1 under its parent ((1, 1, 1) without
    // one). A parent's world scale of 0 on an axis would need an infinite scale, which would
    // poison every matrix below; that axis keeps 1.
    void KeepScale();

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnTransformParentChanged() override;
    void OnDestroy() override;
};
