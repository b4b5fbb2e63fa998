/*
 * Makes particle systems, their main module and the curve type available to Lua. Scripts work on a
 * copy of the module: they read main, change fields and assign it back.
 */
#include "host/bindings/toolkit/ToolkitWraps.h"

#include "platform/lua/LuaBinding.h"
#include "platform/render/ParticleSystem.h"

using namespace engine::bind;
using engine::MinMaxCurve;
using engine::ParticleSystem;
using MainModule = engine::ParticleSystem::MainModule;

namespace {

MainModule Main(const ParticleSystem& system) {
    return system.main();
}
// The module is a value in scripts: a changed copy takes effect when it is written back.
void SetMain(ParticleSystem& system, MainModule module) {
    // Overwrites every field of the module, not just the changed ones. If two copies are read, one
    // written with a new loop and the other then written with a new duration, the second write
    // puts the old loop back.
    system.main() = module;
}
// Builds a curve from a single constant. It is bound as a plain function named New, not through a
// constructor entry.
MinMaxCurve MakeCurve(float constant) {
    return MinMaxCurve{constant};
}

}  // namespace

void engine_ParticleSystemWrap::Register(engine::LuaState& state) {
    Class<ParticleSystem, engine::Component>(state, "ParticleSystem")
        .Eq()
        .ToString()
        .Property<&Main, &SetMain>("main")
        .End();
}

void engine_MinMaxCurveWrap::Register(engine::LuaState& state) {
    Class<MinMaxCurve>(state, "MinMaxCurve")
        .Function<Fn<&MakeCurve>>("New")
        .ToString()
        .Field<&MinMaxCurve::constant>("constant")
        .End();
}

// Has no New, so a script gets a module by reading main.
void engine_ParticleSystem_MainModuleWrap::Register(engine::LuaState& state) {
    Class<MainModule>(state, "MainModule")
        .ToString()
        .Field<&MainModule::duration>("duration")
        .Field<&MainModule::loop>("loop")
        .Field<&MainModule::simulationSpeed>("simulationSpeed")
        .Field<&MainModule::startDelay>("startDelay")
        .Field<&MainModule::startLifetime>("startLifetime")
        .Field<&MainModule::startSpeed>("startSpeed")
        .Field<&MainModule::startSize>("startSize")
        .Field<&MainModule::startRotation>("startRotation")
        .Field<&MainModule::gravityModifier>("gravityModifier")
        .End();
}
