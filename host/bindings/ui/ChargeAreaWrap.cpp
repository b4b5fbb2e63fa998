// The charge gauge's script table: its seven variables.
#include "host/bindings/ui/GadgetWraps.h"
#include "host/ui/gadgets/ChargeArea.h"
#include "platform/lua/LuaBinding.h"

void ChargeAreaWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using C = ChargeArea;
    // Everything here is a plain field with no setter, so a script write runs no gauge code by
    // itself. Minimum and maximum angle are separate writes, and nothing here checks their order.
    Class<C, engine::Component>(state, "ChargeArea")
        .Eq()
        .ToString()
        .Field<&C::UpperArea>("UpperArea")
        .Field<&C::LowerArea>("LowerArea")
        .Field<&C::UpperEdge>("UpperEdge")
        .Field<&C::LowerEdge>("LowerEdge")
        .Field<&C::rate>("rate")
        .Field<&C::maxAngle>("maxAngle")
        .Field<&C::minAngle>("minAngle")
        .End();
}
