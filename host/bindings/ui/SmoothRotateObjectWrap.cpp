// The drag-to-turn component's script table: SetUp (a failure, such as a missing relay, reaches
// the script as its error) and its speed.
#include "host/bindings/ui/InputWraps.h"
#include "host/ui/input/SmoothRotateObject.h"
#include "platform/lua/LuaBinding.h"

void SmoothRotateObjectWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using S = SmoothRotateObject;
    Class<S, engine::Component>(state, "SmoothRotateObject")
        .Function<Fn<&S::SetUp>>("SetUp")
        .Eq()
        .ToString()
        .Field<&S::rotationSpeed>("rotationSpeed")
        .End();
}
