/*
 * Owns the Box2D world and drives a step: colliders prepare, bodies take over outside transform
 * moves, Box2D solves, bodies write their poses back, and the recorded contacts go out last. The
 * body and collider lists hold plain pointers that Step dereferences, so an entry must be removed
 * before its object dies.
 */
#include "platform/physics/World2D.h"

#include <algorithm>
#include <utility>

#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"

namespace engine {
namespace {

template <class T>
void RemoveFrom(std::vector<T*>& list, T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

}  // namespace

const std::shared_ptr<World2D>& World2D::Shared() {
    static const std::shared_ptr<World2D> world = std::make_shared<World2D>();
    return world;
}

World2D::World2D() : world_(b2Vec2(kDefaultGravity2D.x, kDefaultGravity2D.y)) {
    world_.SetContactListener(&recorder_);
}

b2Body* World2D::CreateBody(const b2BodyDef& def) {
    return world_.CreateBody(&def);
}

void World2D::DestroyBody(b2Body* body) {
    if (body != nullptr) {
        world_.DestroyBody(body);
    }
}

// A second Add of the same body is ignored, so a step handles it once.
void World2D::Add(Rigidbody2D* body) {
    if (std::find(bodies_.begin(), bodies_.end(), body) == bodies_.end()) {
        bodies_.push_back(body);
    }
}

void World2D::Remove(Rigidbody2D* body) {
    RemoveFrom(bodies_, body);
}

void World2D::Add(Collider2D* collider) {
    if (std::find(colliders_.begin(), colliders_.end(), collider) == colliders_.end()) {
        colliders_.push_back(collider);
    }
}

void World2D::Remove(Collider2D* collider) {
    RemoveFrom(colliders_, collider);
}

void World2D::Step(float seconds) {
    // A rebuilt shape leaves and re-enters the list, so walk a copy. Nothing below calls
    // outside code until the notices go out.
    const std::vector<Collider2D*> colliders = colliders_;
    for (Collider2D* collider : colliders) {
        collider->PrepareStep();
    }
    // Pull comes before hold: the held coordinates must be those of a body already moved to its
    // transform, or the restore would undo that move.
    for (Rigidbody2D* body : bodies_) {
        body->PullFromTransform();
        body->HoldFrozenAxes();
    }
    recorder_.begun.clear();
    world_.Step(seconds, Physics2D::kVelocityIterations, Physics2D::kPositionIterations);
    // Frozen axes are restored first, so the transform receives the corrected pose.
    for (Rigidbody2D* body : bodies_) {
        body->RestoreFrozenAxes();
        body->PushToTransform();
    }
    // Runs while begun still lists the contacts new in this step.
    CollectStays();
    recorder_.begun.clear();
    // Handlers may step the world again or destroy bodies: deliver from a list of our own.
    std::vector<ContactNotice> notices = std::move(recorder_.notices);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly.
    recorder_.notices.clear();
    DeliverContactNotices(notices);
}

void World2D::ClearNotices() {
    recorder_.notices.clear();
    recorder_.begun.clear();
}

}  // namespace engine
