// The 2D prediction manager's script table.
#include "host/callbacks/CallbackTypes.h"
#include "host/bindings/shell/ResourceWraps.h"
#include "host/shell/physics2d/Physics2DMgr.h"
#include "platform/lua/LuaBinding.h"

namespace {

// Adds nothing but parameter types: both actions are declared as the callback list's
// System_Action, the form a script function can be turned into.
void DoPrediction(Physics2DMgr& self, float duration, int times,
                  const callbacks::System_Action& preOrder,
                  const callbacks::System_Action& callback) {
    self.DoPrediction(duration, times, preOrder, callback);
}

}  // namespace

void Physics2DMgrWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    // DoPrediction goes through SelfFn because its glue is a free function with the manager as
    // first parameter; Fn takes a host method directly. Inst has a getter and no setter.
    Class<Physics2DMgr, engine::Component>(state, "Physics2DMgr")
        .Function<Fn<&Physics2DMgr::AddSimulateItem>>("AddSimulateItem")
        .Function<Fn<&Physics2DMgr::RemoveSimulateItem>>("RemoveSimulateItem")
        .Function<SelfFn<&DoPrediction>>("DoPrediction")
        .Function<Fn<&Physics2DMgr::SimplePosPrediction>>("SimplePosPrediction")
        .Eq()
        .ToString()
        .Property<&Physics2DMgr::Inst>("Inst")
        .End();
}
