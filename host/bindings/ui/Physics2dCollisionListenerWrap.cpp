// The 2D collision listener's script table: the three appending setters and Clear.
#include "host/bindings/ui/GadgetWraps.h"
#include "host/ui/gadgets/Physics2dCollisionListener.h"
#include "platform/lua/LuaBinding.h"

// Publishes the collision listener with operations alone and no variables, so through this table
// callbacks go in by the three setters and come out by Clear.
void Physics2dCollisionListenerWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using P = Physics2dCollisionListener;
    // Since the setters append, setting a callback twice does not replace the first one; call
    // Clear before starting afresh.
    Class<P, engine::Component>(state, "Physics2dCollisionListener")
        .Function<Fn<&P::SetEnterCall>>("SetEnterCall")
        .Function<Fn<&P::SetExitCall>>("SetExitCall")
        .Function<Fn<&P::SetStayCall>>("SetStayCall")
        .Function<Fn<&P::Clear>>("Clear")
        .Eq()
        .ToString()
        .End();
}
