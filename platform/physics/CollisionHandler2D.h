// A component receives the 2D world's contact notices by implementing this interface. After
// each step the world calls every component (destroyed ones excepted) on the objects of both
// colliders, in the order Box2D reported the contacts, then the "stay" notices of contacts that
// were already touching.
#pragma once

#include <memory>

namespace engine {

class Collider2D;
class Collision2D;

struct ICollision2DHandler {
    virtual ~ICollision2DHandler() = default;
    virtual void OnCollisionEnter2D(std::shared_ptr<Collision2D> collision) { (void)collision; }
    virtual void OnCollisionStay2D(std::shared_ptr<Collision2D> collision) { (void)collision; }
    virtual void OnCollisionExit2D(std::shared_ptr<Collision2D> collision) { (void)collision; }
    // The other collider; null when it was destroyed before the notice went out.
    virtual void OnTriggerEnter2D(Collider2D* other) { (void)other; }
    virtual void OnTriggerStay2D(Collider2D* other) { (void)other; }
    virtual void OnTriggerExit2D(Collider2D* other) { (void)other; }
};

}  // namespace engine
