// The availability checker's script table.
#include "host/bindings/sdk/ARWraps.h"
#include "host/sdk/ar/ARChecker.h"
#include "platform/lua/LuaBinding.h"

// Publishes the checker as a component class whose one function of its own, StartCheck, starts the
// check from a script.
void ARCheckerWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    Class<ARChecker, engine::Component>(state, "ARChecker")
        .Function<Fn<&ARChecker::StartCheck>>("StartCheck")
        .Eq()
        .ToString()
        .End();
}
