// The main module's settings list of the particle-system stand-in.
#include "platform/render/ParticleSystem.h"

namespace engine {

const std::vector<ParticleSystem::Property>& ParticleSystem::MainModuleProperties() {
    using M = MainModule;
    static const std::vector<Property> properties = {
        {"duration", false, nullptr},
        {"loop", false, nullptr},
        {"simulationSpeed", false, nullptr},
        {"startDelay", true, &M::startDelay},
        {"startLifetime", true, &M::startLifetime},
        {"startSpeed", true, &M::startSpeed},
        {"startSize", true, &M::startSize},
        {"startRotation", true, &M::startRotation},
        {"gravityModifier", true, &M::gravityModifier},
    };
    return properties;
}

}  // namespace engine
