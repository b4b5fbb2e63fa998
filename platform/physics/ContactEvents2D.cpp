// Contact notices: recorded while Box2D steps, completed with the "stay" notices afterwards, and
// delivered to the handler components on both sides once the step is over.
#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/CollisionHandler2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/physics/World2D.h"

namespace engine {
namespace {

// The fixture's user data is an integer holding the address. The cast adjusts nothing, so whoever
// creates the fixture must store exactly a Collider2D pointer there.
Collider2D* ColliderOf(b2Fixture* fixture) {
    return reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer);
}

// Same rule for the body, whose user data must hold a Rigidbody2D pointer; zero user data comes
// back as null.
Rigidbody2D* BodyOf(b2Fixture* fixture) {
    return reinterpret_cast<Rigidbody2D*>(fixture->GetBody()->GetUserData().pointer);
}

Vector2 ToVector(const b2Vec2& v) {
    return {v.x, v.y};
}

// Copies what delivery will need out of the contact, because Box2D may free or reuse the contact
// before the notices go out. Colliders and bodies are kept as handles, so one destroyed in between
// can be detected. Velocities are those at the moment of the call, which for a Stay notice is
// after the step.
ContactNotice MakeNotice(b2Contact* contact, ContactNotice::Phase phase) {
    b2Fixture* a = contact->GetFixtureA();
    b2Fixture* b = contact->GetFixtureB();
    ContactNotice notice;
    notice.phase = phase;
    notice.trigger = a->IsSensor() || b->IsSensor();
    notice.colliderA = HandleOf(ColliderOf(a));
    notice.colliderB = HandleOf(ColliderOf(b));
    notice.bodyA = HandleOf(BodyOf(a));
    notice.bodyB = HandleOf(BodyOf(b));
    notice.velocityA = ToVector(a->GetBody()->GetLinearVelocity());
    notice.velocityB = ToVector(b->GetBody()->GetLinearVelocity());
    // Sensors produce no manifold and exit notices carry no points, so for both the normal keeps
    // its default and the point list stays empty.
    if (phase != ContactNotice::Phase::Exit && !notice.trigger) {
        b2WorldManifold manifold;
        contact->GetWorldManifold(&manifold);
        notice.normal = ToVector(manifold.normal);
        const int count = contact->GetManifold()->pointCount;
        // Only the first pointCount entries of the world manifold are filled in; the second bound
        // is the size of its arrays.
        for (int i = 0; i < count && i < b2_maxManifoldPoints; ++i) {
            notice.points.push_back({ToVector(manifold.points[i]), manifold.separations[i]});
        }
    }
    return notice;
}

// Keeps an exception in one handler from stopping the delivery to the others. The label appears
// only for exceptions not derived from std::exception, which bring no message of their own.
void Guarded(const char* what, const std::function<void()>& call) {
    try {
        call();
    } catch (const std::exception& error) {
        Log::Exception(error);
    } catch (...) {
        Log::Exception(std::string("unknown exception in ") + what);
    }
}

// Builds the record as one side sees it by swapping the A and B fields. If A moves at (3, 0) and B
// at (-1, 0), A's record has relative velocity (-4, 0) and B's has (4, 0).
std::shared_ptr<Collision2D> CollisionFor(const ContactNotice& notice, bool sideA) {
    auto collision = std::make_shared<Collision2D>();
    collision->collider = sideA ? notice.colliderB : notice.colliderA;
    collision->otherCollider = sideA ? notice.colliderA : notice.colliderB;
    collision->rigidbody = sideA ? notice.bodyB : notice.bodyA;
    collision->otherRigidbody = sideA ? notice.bodyA : notice.bodyB;
    collision->relativeVelocity =
        sideA ? notice.velocityB - notice.velocityA : notice.velocityA - notice.velocityB;
    // Box2D's normal points from a to b; each side sees it pointing towards itself.
    const Vector2 normal = sideA ? -notice.normal : notice.normal;
    for (const auto& point : notice.points) {
        collision->contacts.push_back({point.point, normal, point.separation});
    }
    return collision;
}

// Trigger notices pass only the other collider, which may be null, and leave the collision
// argument unused; it is null for them.
void Notify(ICollision2DHandler& handler, const ContactNotice& notice, Collider2D* other,
            const std::shared_ptr<Collision2D>& collision) {
    using Phase = ContactNotice::Phase;
    if (notice.trigger) {
        switch (notice.phase) {
            case Phase::Enter:
                handler.OnTriggerEnter2D(other);
                break;
            case Phase::Stay:
                handler.OnTriggerStay2D(other);
                break;
            case Phase::Exit:
                handler.OnTriggerExit2D(other);
                break;
        }
        return;
    }
    switch (notice.phase) {
        case Phase::Enter:
            handler.OnCollisionEnter2D(collision);
            break;
        case Phase::Stay:
            handler.OnCollisionStay2D(collision);
            break;
        case Phase::Exit:
            handler.OnCollisionExit2D(collision);
            break;
    }
}

// Delivers to one side only if its own collider and object still exist. The other side may already
// be gone: the handlers are still called, so an exit caused by a destroyed collider is heard by
// the survivor.
void DeliverSide(const ContactNotice& notice, bool sideA) {
    const Handle<Collider2D>& own = sideA ? notice.colliderA : notice.colliderB;
    const Handle<Collider2D>& other = sideA ? notice.colliderB : notice.colliderA;
    const Collider2D* collider = own.get();
    SceneObject* object = collider ? collider->sceneObject() : nullptr;
    if (object == nullptr || object->IsDestroyed()) {
        return;
    }
    // One record is made per side and shared by its handlers, so a change made by one handler is
    // visible to the next.
    std::shared_ptr<Collision2D> collision;
    if (!notice.trigger) {
        collision = CollisionFor(notice, sideA);
    }
    // A handler may add or destroy components: walk a copy and skip the destroyed ones.
    const std::vector<std::shared_ptr<Component>> components = object->components();
    for (const auto& component : components) {
        auto* handler = dynamic_cast<ICollision2DHandler*>(component.get());
        if (handler == nullptr || component->IsDestroyed()) {
            continue;
        }
        // The other handle is resolved anew for each handler, because the previous one may have
        // destroyed that collider.
        Guarded("a 2D contact handler", [&] { Notify(*handler, notice, other.get(), collision); });
    }
}

}  // namespace

void ContactRecorder::BeginContact(b2Contact* contact) {
    // Remembered so that CollectStays does not add a Stay for a contact whose Enter belongs to the
    // same step.
    begun.insert(contact);
    notices.push_back(MakeNotice(contact, ContactNotice::Phase::Enter));
}

void ContactRecorder::EndContact(b2Contact* contact) {
    notices.push_back(MakeNotice(contact, ContactNotice::Phase::Exit));
}

// Has to run after the step and before the set of begun contacts is emptied, otherwise new
// contacts would get Enter and Stay together.
void World2D::CollectStays() {
    for (b2Contact* contact = world_.GetContactList(); contact != nullptr;
         contact = contact->GetNext()) {
        // Box2D also lists pairs whose bounding boxes merely overlap, so touching must be checked.
        if (!contact->IsTouching() || recorder_.begun.count(contact) != 0) {
            continue;
        }
        // A contact is passed over only when both bodies sleep; one awake body is enough for a
        // Stay.
        if (!contact->GetFixtureA()->GetBody()->IsAwake() &&
            !contact->GetFixtureB()->GetBody()->IsAwake()) {
            continue;
        }
        recorder_.notices.push_back(MakeNotice(contact, ContactNotice::Phase::Stay));
    }
}

// Handlers run inside this loop, so the caller must pass a list that nothing they do can add to:
// growing the vector would invalidate the iteration. Side A hears each notice before side B.
void DeliverContactNotices(const std::vector<ContactNotice>& notices) {
    for (const ContactNotice& notice : notices) {
        DeliverSide(notice, true);
        DeliverSide(notice, false);
    }
}

}  // namespace engine
