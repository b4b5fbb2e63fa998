/*
 * Forwards gravity, stepping mode and manual steps to the one shared World2D, and hooks an
 * automatic step into the frame loop. The hooked step reads the mode each time it runs, so a mode
 * change takes effect at the next fixed step without touching the loop.
 */
#include "platform/physics/Physics2D.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Errors.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Colliders3D.h"
#include "platform/physics/PhysicsTexts.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/physics/World2D.h"

namespace engine {
namespace {

struct FixedStepTag {};

void FixedStep() {
    if (World2D::Shared()->mode == SimulationMode2D::FixedUpdate) {
        World2D::Shared()->Step(Time::fixedDeltaTime());
    }
}

}  // namespace

Vector2 Physics2D::gravity() {
    const b2Vec2 g = World2D::Shared()->world().GetGravity();
    return {g.x, g.y};
}

void Physics2D::set_gravity(const Vector2& gravity) {
    if (!std::isfinite(gravity.x) || !std::isfinite(gravity.y)) {
        throw ArgumentError(std::string("Physics2D.gravity") + physics_texts::kNotFinite);
    }
    World2D::Shared()->world().SetGravity(b2Vec2(gravity.x, gravity.y));
}

SimulationMode2D Physics2D::simulationMode() {
    return World2D::Shared()->mode;
}

void Physics2D::set_simulationMode(SimulationMode2D mode) {
    World2D::Shared()->mode = mode;
}

// Steps in whatever mode is set, so under FixedUpdate this comes on top of the automatic steps.
// The finite test also catches NaN, which would pass the comparison with zero.
void Physics2D::Simulate(float step) {
    if (!std::isfinite(step) || step <= 0.0f) {
        throw ArgumentError(physics_texts::kStepNotPositive);
    }
    World2D::Shared()->Step(step);
}

// Returns false, with the loop unchanged, when there is no FixedUpdate phase. A repeated call
// finds the tag in that phase and returns true without inserting again.
bool Physics2D::InstallInFrameLoop() {
    LoopSystem root = FrameLoop::GetCurrentLoop();
    for (LoopSystem& phase : root.subSystems) {
        if (phase.typeName != loop_names::kFixedUpdate) {
            continue;
        }
        auto& systems = phase.subSystems;
        for (const LoopSystem& system : systems) {
            if (system.IsType(typeid(FixedStepTag))) {
                return true;
            }
        }
        // After the components' FixedUpdate, so what they set this step is simulated at once.
        auto at = std::find_if(systems.begin(), systems.end(), [](const LoopSystem& system) {
            return system.typeName == loop_names::kComponentsFixedUpdate;
        });
        // With systems [A, components, B] the step lands between components and B. Without the
        // components system it goes last, and the end iterator must not be advanced.
        if (at != systems.end()) {
            ++at;
        }
        systems.insert(at, LoopSystem::Of<FixedStepTag>("Physics2DFixedUpdate", &FixedStep));
        // The references phase and systems point into root, so neither may be used after this
        // move.
        FrameLoop::SetLoop(std::move(root));
        return true;
    }
    return false;
}

void Physics2D::RegisterComponents() {
    ComponentRegistry::Register<Rigidbody2D>("Rigidbody2D");
    ComponentRegistry::Register<BoxCollider2D>("BoxCollider2D");
    ComponentRegistry::Register<CircleCollider2D>("CircleCollider2D");
    ComponentRegistry::Register<BoxCollider>("BoxCollider");
    ComponentRegistry::Register<SphereCollider>("SphereCollider");
    ComponentRegistry::Register<MeshCollider>(MeshCollider::kTypeName);
}

// Restores the settings on the existing shared world and drops its pending notices; no new world
// is made.
void Physics2D::Reset() {
    World2D& world = *World2D::Shared();
    world.world().SetGravity(b2Vec2(kDefaultGravity2D.x, kDefaultGravity2D.y));
    world.mode = SimulationMode2D::FixedUpdate;
    world.ClearNotices();
}

}  // namespace engine
