// Stepping the 2D world: in the fixed-update phase or only by hand, gravity, the transform
// following the body and the body following a moved transform, frozen axes, inactive objects.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/Errors.h"
#include "platform/core/FrameLoop.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "tests/physics/PhysicsFixture.h"

namespace {

using engine::Physics2D;
using engine::Rigidbody2D;
using engine::SimulationMode2D;
using physics_testing::SameBits;

// Steps a 2D physics world, either by running whole frames or by calling Simulate, and compares
// bodies, transforms and world settings afterwards. A typical case places a ball, writes some
// state, steps and reads both sides back. Motion of the body reaches its transform within the
// step, while a transform moved from outside reaches the body only when the next step runs.
// SameBits checks values that must come through unaltered, and EXPECT_NEAR those that integration
// or angle conversion may round. Gravity, simulation mode and the frame loop are set globally, so
// a change holds for whatever the case steps afterwards.
class World2DTest : public physics_testing::PhysicsTest {
protected:
    // The object is placed before the body is added, because a body reads its pose from the
    // transform at that moment; a later move would reach it only at the next step.
    Rigidbody2D* Ball(float x, float y) {
        engine::SceneObject* object = Place("ball", x, y);
        object->AddComponent<engine::CircleCollider2D>();
        return object->AddComponent<Rigidbody2D>();
    }
};

TEST_F(World2DTest, TheFixedUpdatePhaseStepsTheWorldAndTheTransformFollows) {
    Rigidbody2D* ball = Ball(0.0f, 10.0f);
    Frame(0.1f);  // five fixed steps
    EXPECT_LT(ball->position().y, 10.0f);
    EXPECT_LT(ball->velocity().y, 0.0f);
    const engine::Vector3 placed = ball->transform()->position();
    EXPECT_TRUE(SameBits(placed.x, ball->position().x));
    EXPECT_TRUE(SameBits(placed.y, ball->position().y));
    // Free fall over 0.1 s: v = g t.
    EXPECT_NEAR(ball->velocity().y, -0.981f, 1e-3f);
}

TEST_F(World2DTest, ScriptModeStepsOnlyOnRequest) {
    Rigidbody2D* ball = Ball(0.0f, 10.0f);
    Physics2D::set_simulationMode(SimulationMode2D::Script);
    Frame(0.1f);
    // The frame spans five fixed steps, so an exact 10 means that none of them touched the world.
    EXPECT_TRUE(SameBits(ball->position().y, 10.0f));
    Physics2D::Simulate(0.02f);
    EXPECT_LT(ball->position().y, 10.0f);
    EXPECT_LT(ball->transform()->position().y, 10.0f);
    Physics2D::set_simulationMode(SimulationMode2D::FixedUpdate);
    // One frame of 0.02 s is one fixed step. The height is read again here because the manual step
    // has already lowered the ball, so a comparison with 10 would prove nothing.
    const float before = ball->position().y;
    Frame(0.02f);
    EXPECT_LT(ball->position().y, before);
}

TEST_F(World2DTest, GravityIsTheWorldsAndRefusesNonFiniteValues) {
    EXPECT_TRUE(SameBits(Physics2D::gravity(), {0.0f, -9.81f}));
    Physics2D::set_gravity({1.0f, 0.0f});
    Rigidbody2D* ball = Ball(0.0f, 0.0f);
    // One step of 0.5 s under an acceleration of 1 along x gives v = 1 * 0.5 = 0.5.
    Physics2D::Simulate(0.5f);
    EXPECT_NEAR(ball->velocity().x, 0.5f, 1e-5f);
    EXPECT_THROW(Physics2D::set_gravity({std::numeric_limits<float>::quiet_NaN(), 0.0f}),
                 engine::ArgumentError);
    // The refused call must store nothing, so the vector set before it is still in force.
    EXPECT_TRUE(SameBits(Physics2D::gravity(), {1.0f, 0.0f}));
    Physics2D::Reset();
    EXPECT_TRUE(SameBits(Physics2D::gravity(), {0.0f, -9.81f}));
}

TEST_F(World2DTest, SimulateNeedsAPositiveFiniteStep) {
    // Zero is refused too, so the bound is strict. Infinity is greater than zero and NaN compares
    // false with every number, so a plain step <= 0 test would let both through.
    for (float step : {0.0f, -0.02f, std::numeric_limits<float>::infinity(),
                       std::numeric_limits<float>::quiet_NaN()}) {
        EXPECT_THROW(Physics2D::Simulate(step), engine::ArgumentError) << step;
    }
}

TEST_F(World2DTest, TheFixedStepGoesInOnceAfterTheComponentsFixedUpdate) {
    EXPECT_TRUE(Physics2D::InstallInFrameLoop());
    // The second call also returns true: the result says that the step is in the loop, not that
    // this call put it there.
    EXPECT_TRUE(Physics2D::InstallInFrameLoop());
    const engine::LoopSystem loop = engine::FrameLoop::GetCurrentLoop();
    for (const auto& phase : loop.subSystems) {
        if (phase.typeName != engine::loop_names::kFixedUpdate) {
            continue;
        }
        // An assertion that ends the test, since the indexing below needs two entries.
        ASSERT_GE(phase.subSystems.size(), 2u);
        EXPECT_EQ(phase.subSystems[0].typeName, engine::loop_names::kComponentsFixedUpdate);
        EXPECT_EQ(phase.subSystems[1].typeName, "Physics2DFixedUpdate");
        // Counts over the whole phase, because a repeated install could sit further back, where
        // the check of index 1 would not see it.
        int count = 0;
        for (const auto& system : phase.subSystems) {
            count += system.typeName == "Physics2DFixedUpdate" ? 1 : 0;
        }
        EXPECT_EQ(count, 1);
        return;
    }
    FAIL() << "no fixed-update phase";
}

TEST_F(World2DTest, ALoopWithoutAFixedPhaseLeavesSteppingToSimulate) {
    engine::LoopSystem root = engine::FrameLoop::GetDefaultLoop();
    // Drops the whole phase, including the components' fixed update, so the install finds no place
    // to put the physics step.
    std::erase_if(root.subSystems, [](const engine::LoopSystem& phase) {
        return phase.typeName == engine::loop_names::kFixedUpdate;
    });
    engine::FrameLoop::SetLoop(root);
    EXPECT_FALSE(Physics2D::InstallInFrameLoop());
    Rigidbody2D* ball = Ball(0.0f, 0.0f);
    // Rules out another reason for standing still: the ball does have a body, and only the
    // stepping is absent.
    ASSERT_TRUE(ball->hasBody());
    Frame(0.1f);
    EXPECT_TRUE(SameBits(ball->position(), {0.0f, 0.0f}));
    Physics2D::Simulate(0.02f);
    EXPECT_LT(ball->position().y, 0.0f);
}

TEST_F(World2DTest, AMovedTransformMovesTheBodyBeforeTheNextStep) {
    Physics2D::set_gravity({0.0f, 0.0f});
    Rigidbody2D* ball = Ball(0.0f, 0.0f);
    // The z of 2 has no counterpart in the 2D body. It is nonzero so that a step which wrote the
    // pose back with z cleared would be noticed.
    ball->transform()->set_position({5.0f, 6.0f, 2.0f});
    ball->transform()->set_rotation(engine::Quaternion::Euler(0.0f, 0.0f, 90.0f));
    EXPECT_TRUE(SameBits(ball->position(), {0.0f, 0.0f}));  // not before the step
    Physics2D::Simulate(0.02f);
    EXPECT_TRUE(SameBits(ball->position(), {5.0f, 6.0f}));
    EXPECT_NEAR(ball->rotation(), 90.0f, 1e-3f);
    EXPECT_TRUE(SameBits(ball->transform()->position().z, 2.0f));
}

TEST_F(World2DTest, ATurningBodyTurnsItsTransform) {
    Physics2D::set_gravity({0.0f, 0.0f});
    Rigidbody2D* ball = Ball(0.0f, 0.0f);
    // Without drag the speed stays constant, so 90 degrees per second over 0.5 s gives 45 degrees.
    ball->set_angularDrag(0.0f);
    ball->set_angularVelocity(90.0f);
    Physics2D::Simulate(0.5f);
    EXPECT_NEAR(ball->rotation(), 45.0f, 1e-3f);
    // Built from the body's own angle rather than from 45, so the comparison can be exact even if
    // the integration rounded.
    const engine::Quaternion expected = engine::Quaternion::Euler(0.0f, 0.0f, ball->rotation());
    EXPECT_TRUE(SameBits(ball->transform()->rotation(), expected));
}

TEST_F(World2DTest, ATransformShowingTheBodysPoseLeavesItsExactValues) {
    // As after restoring a body and its transform: the body keeps the degrees written to it.
    Physics2D::set_gravity({0.0f, 0.0f});
    Rigidbody2D* ball = Ball(1.0f, 2.0f);
    Physics2D::Simulate(0.02f);
    ball->set_rotation(30.0f);
    ball->transform()->set_rotation(engine::Quaternion::Euler(0.0f, 0.0f, 30.0f));
    ball->transform()->set_position({1.0f, 2.0f, 0.0f});
    Physics2D::Simulate(0.02f);
    // Turning the quaternion back into degrees could give a value slightly off 30. An exact match
    // shows that the step took the poses as equal and did not overwrite the body.
    EXPECT_TRUE(SameBits(ball->rotation(), 30.0f));
    EXPECT_TRUE(SameBits(ball->position(), {1.0f, 2.0f}));
}

TEST_F(World2DTest, FrozenAxesStayPut) {
    Physics2D::set_gravity({0.0f, -10.0f});
    Rigidbody2D* ball = Ball(0.0f, 0.0f);
    ball->set_velocity({3.0f, 0.0f});
    // Only y is held, so the ball still slides 3 * 0.5 = 1.5 along x while gravity leaves y at
    // exactly zero.
    ball->set_constraints(engine::RigidbodyConstraints2D::FreezePositionY);
    Physics2D::Simulate(0.5f);
    EXPECT_TRUE(SameBits(ball->position().y, 0.0f));
    EXPECT_NEAR(ball->position().x, 1.5f, 1e-4f);
    // The new value replaces the old one: y is free to fall again, and x stays at 1.5 despite the
    // earlier sideways velocity.
    ball->set_constraints(engine::RigidbodyConstraints2D::FreezePositionX);
    Physics2D::Simulate(0.5f);
    EXPECT_NEAR(ball->position().x, 1.5f, 1e-4f);
    EXPECT_LT(ball->position().y, 0.0f);
}

TEST_F(World2DTest, BodiesOfInactiveObjectsAndUnsimulatedBodiesStandStill) {
    Rigidbody2D* ball = Ball(0.0f, 0.0f);
    ball->sceneObject()->SetActive(false);
    Physics2D::Simulate(0.1f);
    EXPECT_TRUE(SameBits(ball->position(), {0.0f, 0.0f}));
    ball->sceneObject()->SetActive(true);
    Physics2D::Simulate(0.1f);
    EXPECT_LT(ball->position().y, 0.0f);

    Rigidbody2D* other = Ball(5.0f, 0.0f);
    // Switches off the body alone; its object stays active, unlike in the first half.
    other->set_simulated(false);
    Physics2D::Simulate(0.1f);
    EXPECT_TRUE(SameBits(other->position(), {5.0f, 0.0f}));
}

TEST_F(World2DTest, ABodyTakesItsTransformsPoseWhenItWakes) {
    engine::SceneObject* object = Place("turned", 2.0f, 3.0f, 90.0f);
    auto* body = object->AddComponent<Rigidbody2D>();
    // Nothing has been stepped yet, so the pose must have been taken while the component was being
    // added.
    EXPECT_TRUE(SameBits(body->position(), {2.0f, 3.0f}));
    EXPECT_NEAR(body->rotation(), 90.0f, 1e-3f);
}

TEST_F(World2DTest, ABodyAddedAfterItsColliderCarriesItAndLeavesItStaticWhenDestroyed) {
    engine::SceneObject* object = Place("crate", 0.0f, 0.0f);
    auto* box = object->AddComponent<engine::BoxCollider2D>();
    EXPECT_TRUE(box->inWorld());
    EXPECT_EQ(box->attachedRigidbody(), nullptr);
    auto* body = object->AddComponent<Rigidbody2D>();
    EXPECT_EQ(box->attachedRigidbody(), body);
    // The body pointer must not be used after this call; the box and the object live on.
    engine::Object::DestroyImmediate(body);
    EXPECT_TRUE(box->inWorld());
    EXPECT_EQ(box->attachedRigidbody(), nullptr);
    // Default gravity is in force, so a box still carried by a body would fall and take the
    // transform with it.
    Physics2D::Simulate(0.1f);
    EXPECT_TRUE(SameBits(object->transform()->position(), {0.0f, 0.0f, 0.0f}));
}

}  // namespace
