// The self-registering 2D prediction item: everything comes from Physics2DItem's table.
#include "host/bindings/shell/ResourceWraps.h"
#include "host/shell/physics2d/AutoRegisterPhysics2DItem.h"
#include "platform/lua/LuaBinding.h"

void AutoRegisterPhysics2DItemWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    Class<AutoRegisterPhysics2DItem, Physics2DItem>(state, "AutoRegisterPhysics2DItem")
        .Eq()
        .ToString()
        .End();
}
