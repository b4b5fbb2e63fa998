/*
 * Makes the global 2D physics settings and the simulation step available to Lua. StaticLib is used
 * in place of Class because there is no object: Simulate, gravity and simulationMode belong to
 * Physics2D as a whole.
 */
#include "host/bindings/toolkit/ToolkitWraps.h"

#include "platform/lua/LuaBinding.h"
#include "platform/physics/Physics2D.h"

using namespace engine::bind;
using engine::Physics2D;
using engine::SimulationMode2D;

void engine_Physics2DWrap::Register(engine::LuaState& state) {
    StaticLib(state, "Physics2D")
        .Function<Fn<&Physics2D::Simulate>>("Simulate")
        .Property<&Physics2D::gravity, &Physics2D::set_gravity>("gravity")
        .Property<&Physics2D::simulationMode, &Physics2D::set_simulationMode>("simulationMode")
        .End();
}

void engine_SimulationMode2DWrap::Register(engine::LuaState& state) {
    Enum<SimulationMode2D>(state, "SimulationMode2D")
        .Value<SimulationMode2D::FixedUpdate>("FixedUpdate")
        .Value<SimulationMode2D::Script>("Script")
        .End();
}
