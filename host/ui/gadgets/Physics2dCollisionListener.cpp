/*
 * Connects the 2D collision handler interface to three separate callback chains, one for each
 * phase of a contact. An event runs the chain of its own phase and leaves the other two alone.
 */
#include "host/ui/gadgets/Physics2dCollisionListener.h"

#include "platform/core/ComponentRegistry.h"

void Physics2dCollisionListener::Register() {
    engine::ComponentRegistry::Register<Physics2dCollisionListener>(kTypeName);
}

void Physics2dCollisionListener::SetEnterCall(const Physics2dCollisionListener_Call& call) {
    // Replacing a callback takes a Clear first, which also drops those of the other two phases.
    EnterCall += call;
}

void Physics2dCollisionListener::SetExitCall(const Physics2dCollisionListener_Call& call) {
    ExitCall += call;
}

void Physics2dCollisionListener::SetStayCall(const Physics2dCollisionListener_Call& call) {
    StayCall += call;
}

void Physics2dCollisionListener::Clear() {
    EnterCall = nullptr;
    StayCall = nullptr;
    ExitCall = nullptr;
}

void Physics2dCollisionListener::OnCollisionEnter2D(
    std::shared_ptr<engine::Collision2D> collision) {
    // With nothing added for this phase the event is ignored instead of calling an empty callback.
    if (EnterCall) {
        // The collision is not used again here, so the shared pointer is handed on without another
        // copy.
        EnterCall(std::move(collision));
    }
}

void Physics2dCollisionListener::OnCollisionStay2D(std::shared_ptr<engine::Collision2D> collision) {
    if (StayCall) {
        StayCall(std::move(collision));
    }
}

void Physics2dCollisionListener::OnCollisionExit2D(std::shared_ptr<engine::Collision2D> collision) {
    if (ExitCall) {
        ExitCall(std::move(collision));
    }
}

void Physics2dCollisionListener::OnDestroy() {
    // The callbacks may hold script functions; the component's end releases them.
    Clear();
}
