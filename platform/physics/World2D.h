// The one Box2D world behind Physics2D (private to platform/physics). Bodies and colliders keep
// a shared pointer to it, so it outlives every Box2D body. Main thread only.
#pragma once

#include <box2d/box2d.h>

#include <memory>
#include <unordered_set>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Vector2.h"
#include "platform/physics/Physics2D.h"

namespace engine {

class Collider2D;
class Rigidbody2D;

// One contact notice, as Box2D reported it (side a, side b), waiting for the end of a step.
struct ContactNotice {
    enum class Phase { Enter, Stay, Exit };
    Phase phase = Phase::Enter;
    bool trigger = false;
    Handle<Collider2D> colliderA, colliderB;
    Handle<Rigidbody2D> bodyA, bodyB;
    Vector2 velocityA, velocityB;
    Vector2 normal;  // from a towards b
    struct Point {
        Vector2 point;
        float separation;
    };
    std::vector<Point> points;
};

// Records Box2D's begin and end reports; it never calls out, as Box2D may be stepping.
class ContactRecorder : public b2ContactListener {
public:
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;

    std::vector<ContactNotice> notices;
    std::unordered_set<const b2Contact*> begun;  // contacts that began in the current step
};

class World2D {
public:
    static const std::shared_ptr<World2D>& Shared();
    World2D();

    b2Body* CreateBody(const b2BodyDef& def);
    void DestroyBody(b2Body* body);
    b2World& world() { return world_; }

    void Add(Rigidbody2D* body);
    void Remove(Rigidbody2D* body);
    void Add(Collider2D* collider);
    void Remove(Collider2D* collider);

    // One step of `seconds` with the transform synchronisation and the notices (Physics2D.h).
    void Step(float seconds);
    void ClearNotices();

    SimulationMode2D mode = SimulationMode2D::FixedUpdate;

private:
    void CollectStays();

    ContactRecorder recorder_;  // declared before the world, so it outlives it
    b2World world_;
    std::vector<Rigidbody2D*> bodies_;
    std::vector<Collider2D*> colliders_;
};

// Sends the notices to the handlers on both sides (ContactEvents2D.cpp).
void DeliverContactNotices(const std::vector<ContactNotice>& notices);

inline constexpr Vector2 kDefaultGravity2D{0.0f, -9.81f};

}  // namespace engine
