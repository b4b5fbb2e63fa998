// The lock-on marker's script table: SetRate and its thirteen variables.
#include "host/bindings/ui/GadgetWraps.h"
#include "host/ui/gadgets/LockTag.h"
#include "platform/lua/LuaBinding.h"

// Publishes the lock-on marker as a component table with one operation and its variables. The
// variables are bound as fields, so a script reads and replaces the members that the C++ code
// itself uses.
void LockTagWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using L = LockTag;
    // No setter is named for the fields, so assigning quarterDistance or squareMaxRotate does not
    // in itself call SetRate.
    Class<L, engine::Component>(state, "LockTag")
        .Function<Fn<&L::SetRate>>("SetRate")
        .Eq()
        .ToString()
        .Field<&L::count>("count")
        .Field<&L::square>("square")
        .Field<&L::blur_1>("blur_1")
        .Field<&L::blur_2>("blur_2")
        .Field<&L::blur_3>("blur_3")
        .Field<&L::blur_4>("blur_4")
        .Field<&L::blurRotateDelta>("blurRotateDelta")
        .Field<&L::squareMaxRotate>("squareMaxRotate")
        .Field<&L::upperQuarter>("upperQuarter")
        .Field<&L::lowerQuarter>("lowerQuarter")
        .Field<&L::leftQuarter>("leftQuarter")
        .Field<&L::rightQuarter>("rightQuarter")
        .Field<&L::quarterDistance>("quarterDistance")
        .End();
}
