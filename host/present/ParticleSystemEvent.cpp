#include "host/present/ParticleSystemEvent.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"

void ParticleSystemEvent::Register() {
    engine::ComponentRegistry::Register<ParticleSystemEvent>(kTypeName);
}

void ParticleSystemEvent::Awake() {
    ps = engine::HandleOf(GetComponent<engine::ParticleSystem>());
}

void ParticleSystemEvent::OnDestroy() {
    // The callbacks may hold script functions; the component's end releases them.
    endEvent = nullptr;
}
