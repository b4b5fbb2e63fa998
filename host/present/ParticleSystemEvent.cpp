/*
 * Watches the particle system on its own object and reports start and end through two callbacks,
 * while cancelling the scale inherited from the parent. Waking finds the system, enabling rearms
 * both flags, and the per-frame update compares the system's state with them. The scale is worked
 * out again on enabling and on a change of parent, not every frame.
 */
#include "host/present/ParticleSystemEvent.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

void ParticleSystemEvent::Register() {
    engine::ComponentRegistry::Register<ParticleSystemEvent>(kTypeName);
}

void ParticleSystemEvent::Awake() {
    ps = engine::HandleOf(GetComponent<engine::ParticleSystem>());
}

void ParticleSystemEvent::OnEnable() {
    isStart = false;
    isEnd = false;
    KeepScale();
}

void ParticleSystemEvent::OnTransformParentChanged() {
    KeepScale();
}

void ParticleSystemEvent::KeepScale() {
    engine::Transform* placement = transform();
    if (placement == nullptr) {
        return;
    }
    const engine::Transform* parent = placement->parent();
    if (parent == nullptr) {
        placement->set_localScale(engine::Vector3(1.0f, 1.0f, 1.0f));
        return;
    }
    const engine::Vector3 world = parent->lossyScale();
    // The reciprocal of the parent's scale cancels it axis by axis: a parent at (2, 0.5, 0) gives
    // the local scale (0.5, 2, 1).
    auto inverse = [](float part) { return part == 0.0f ? 1.0f : 1.0f / part; };
    placement->set_localScale(engine::Vector3(inverse(world.x), inverse(world.y), inverse(world.z)));
}

void ParticleSystemEvent::Update() {
    const engine::ParticleSystem* system = ps.get();
    if (system == nullptr) {
        return;
    }
    // The flags are set before the callbacks run, so a failing callback is still told once.
    if (!isStart && system->isPlaying()) {
        isStart = true;
        if (startEvent) {
            startEvent(engine::HandleOf(sceneObject()).shared());
        }
    }
    if (!isEnd && system->isStopped()) {
        isEnd = true;
        if (endEvent) {
            endEvent(engine::HandleOf(sceneObject()).shared());
        }
    }
}

void ParticleSystemEvent::OnDestroy() {
    // The callbacks may hold script functions; the component's end releases them.
    startEvent = nullptr;
    endEvent = nullptr;
}
