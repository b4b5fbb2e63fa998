// Relays the 2D collisions of its object to script callbacks: each setter adds its callback to
// the ones already set (all run, in the order added, although the setters are named Set); Clear
// drops all three, as does the component's end. Main thread only.
#pragma once

#include <memory>

#include "host/ui/gadgets/GadgetCallbacks.h"
#include "platform/core/Component.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/CollisionHandler2D.h"

class Physics2dCollisionListener : public engine::Component, public engine::ICollision2DHandler {
public:
    static constexpr const char* kTypeName = "Physics2dCollisionListener";
    static void Register();

    Physics2dCollisionListener_Call EnterCall;
    Physics2dCollisionListener_Call StayCall;
    Physics2dCollisionListener_Call ExitCall;

    void SetEnterCall(const Physics2dCollisionListener_Call& call);
    void SetExitCall(const Physics2dCollisionListener_Call& call);
    void SetStayCall(const Physics2dCollisionListener_Call& call);
    void Clear();

    void OnCollisionEnter2D(std::shared_ptr<engine::Collision2D> collision) override;
    void OnCollisionStay2D(std::shared_ptr<engine::Collision2D> collision) override;
    void OnCollisionExit2D(std::shared_ptr<engine::Collision2D> collision) override;
    void OnDestroy() override;
};
