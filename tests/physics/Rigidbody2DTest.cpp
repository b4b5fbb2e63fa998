// The 2D body's properties: what is written reads back bit for bit on every body type, before
// and after the Box2D body exists; kept values go to Box2D once it can hold them; bad values
// are refused without a change.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "platform/core/Errors.h"
#include "platform/core/Mathf.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "tests/physics/PhysicsFixture.h"

namespace {

using engine::Rigidbody2D;
using engine::RigidbodyConstraints2D;
using engine::RigidbodyInterpolation2D;
using engine::RigidbodyType2D;
using physics_testing::SameBits;

// 30 degrees does not survive the trip through radians in single precision.
constexpr float kDegrees = 30.0f;

// Checks the properties of Rigidbody2D by writing values and reading them back, alone and in
// combination. PropertyCases pairs each write with its check, and the first test runs every pair
// on a new body for live and detached objects and all three body types. The later tests cover a
// full state copy, values held back until Box2D can use them, type changes, mass data, refused
// values and forces. MakeBody supplies the bodies, and keeps detached objects alive for the length
// of the test.
struct PropertyCase {
    const char* name;
    std::function<void(Rigidbody2D&)> write;
    std::function<::testing::AssertionResult(const Rigidbody2D&)> readsBack;
};

::testing::AssertionResult Is(bool actual, bool expected) {
    return actual == expected ? ::testing::AssertionSuccess()
                              : ::testing::AssertionFailure() << actual << " != " << expected;
}

// Casts to int so that a mismatch prints as numbers, without needing a stream operator for the
// enum.
template <class E>
::testing::AssertionResult IsEnum(E actual, E expected) {
    return actual == expected ? ::testing::AssertionSuccess()
                              : ::testing::AssertionFailure()
                                    << static_cast<int>(actual)
                                    << " != " << static_cast<int>(expected);
}

// Built once on first use and returned by reference, which stays valid because the table is
// static. A new property needs one entry here to be tested in each combination of the first test.
const std::vector<PropertyCase>& PropertyCases() {
    static const std::vector<PropertyCase> cases = {
        {"position",
         [](Rigidbody2D& b) {
             // Neither 3.3 nor -4.4 is exact in binary, so conversions between write and read
             // would be likely to show in the last bits.
             b.set_position({3.3f, -4.4f});
         },
         [](const Rigidbody2D& b) {
             return SameBits(b.position(), {3.3f, -4.4f});
         }},
        {"rotation", [](Rigidbody2D& b) { b.set_rotation(kDegrees); },
         [](const Rigidbody2D& b) { return SameBits(b.rotation(), kDegrees); }},
        {"velocity",
         [](Rigidbody2D& b) {
             b.set_velocity({1.1f, -2.3f});
         },
         [](const Rigidbody2D& b) {
             return SameBits(b.velocity(), {1.1f, -2.3f});
         }},
        {"angularVelocity", [](Rigidbody2D& b) { b.set_angularVelocity(kDegrees); },
         [](const Rigidbody2D& b) { return SameBits(b.angularVelocity(), kDegrees); }},
        {"mass", [](Rigidbody2D& b) { b.set_mass(2.5f); },
         [](const Rigidbody2D& b) { return SameBits(b.mass(), 2.5f); }},
        {"centerOfMass",
         [](Rigidbody2D& b) {
             b.set_centerOfMass({0.1f, 0.2f});
         },
         [](const Rigidbody2D& b) {
             return SameBits(b.centerOfMass(), {0.1f, 0.2f});
         }},
        {"inertia", [](Rigidbody2D& b) { b.set_inertia(0.37f); },
         [](const Rigidbody2D& b) { return SameBits(b.inertia(), 0.37f); }},
        {"drag", [](Rigidbody2D& b) { b.set_drag(0.3f); },
         [](const Rigidbody2D& b) { return SameBits(b.drag(), 0.3f); }},
        {"angularDrag", [](Rigidbody2D& b) { b.set_angularDrag(0.7f); },
         [](const Rigidbody2D& b) { return SameBits(b.angularDrag(), 0.7f); }},
        {"gravityScale", [](Rigidbody2D& b) { b.set_gravityScale(-0.5f); },
         [](const Rigidbody2D& b) { return SameBits(b.gravityScale(), -0.5f); }},
        {"bodyType", [](Rigidbody2D& b) { b.set_bodyType(RigidbodyType2D::Kinematic); },
         [](const Rigidbody2D& b) { return IsEnum(b.bodyType(), RigidbodyType2D::Kinematic); }},
        {"useFullKinematicContacts", [](Rigidbody2D& b) { b.set_useFullKinematicContacts(true); },
         [](const Rigidbody2D& b) { return Is(b.useFullKinematicContacts(), true); }},
        {"isKinematic", [](Rigidbody2D& b) { b.set_isKinematic(true); },
         [](const Rigidbody2D& b) { return Is(b.isKinematic(), true); }},
        {"freezeRotation", [](Rigidbody2D& b) { b.set_freezeRotation(true); },
         [](const Rigidbody2D& b) { return Is(b.freezeRotation(), true); }},
        {"constraints",
         [](Rigidbody2D& b) {
             // Two flags together, so a setter that kept only one of them would fail.
             b.set_constraints(RigidbodyConstraints2D::FreezePositionY |
                               RigidbodyConstraints2D::FreezeRotation);
         },
         [](const Rigidbody2D& b) {
             return IsEnum(b.constraints(), RigidbodyConstraints2D::FreezePositionY |
                                                RigidbodyConstraints2D::FreezeRotation);
         }},
        {"simulated", [](Rigidbody2D& b) { b.set_simulated(false); },
         [](const Rigidbody2D& b) { return Is(b.simulated(), false); }},
        {"interpolation",
         [](Rigidbody2D& b) { b.set_interpolation(RigidbodyInterpolation2D::Extrapolate); },
         [](const Rigidbody2D& b) {
             return IsEnum(b.interpolation(), RigidbodyInterpolation2D::Extrapolate);
         }},
    };
    return cases;
}

class Rigidbody2DTest : public physics_testing::PhysicsTest {
protected:
    // A body with a 1 x 2 box, live (Box2D body made) or detached (kept values only).
    Rigidbody2D* MakeBody(bool live, RigidbodyType2D type) {
        std::shared_ptr<engine::SceneObject> object =
            live ? engine::SceneObject::Create("body")
                 : engine::SceneObject::CreateDetached("body");
        if (!live) {
            // Nothing else holds a detached object, so without this the returned body pointer
            // would dangle as soon as the function ends.
            detached_.push_back(object);
        }
        object->AddComponent<engine::BoxCollider2D>()->set_size({1.0f, 2.0f});
        auto* body = object->AddComponent<Rigidbody2D>();
        // The type is set last, when the box and the body are already in place, so a live body
        // goes through a type change on its way to Static or Kinematic.
        body->set_bodyType(type);
        return body;
    }

    // Released when the fixture is destroyed, which is after TearDown has reset the runtime.
    std::vector<std::shared_ptr<engine::SceneObject>> detached_;
};

TEST_F(Rigidbody2DTest, EveryPropertyReadsBackWhatWasWrittenOnEveryBodyType) {
    // Proves the premise first: 30 degrees must change its bits on the way through radians and
    // back. If it did not, the rotation checks could pass even with a lossy conversion.
    ASSERT_NE(physics_testing::Bits(kDegrees * engine::Mathf::Deg2Rad * engine::Mathf::Rad2Deg),
              physics_testing::Bits(kDegrees));
    for (bool live : {true, false}) {
        for (RigidbodyType2D type :
             {RigidbodyType2D::Dynamic, RigidbodyType2D::Kinematic, RigidbodyType2D::Static}) {
            for (const PropertyCase& property : PropertyCases()) {
                SCOPED_TRACE(std::string(property.name) + (live ? " live" : " detached") +
                             " type " + std::to_string(static_cast<int>(type)));
                // A new body for each of the 2 x 3 x 17 = 102 combinations, so no earlier write
                // can affect a later check.
                Rigidbody2D* body = MakeBody(live, type);
                // A live object has its Box2D body for all three types, Static included; a
                // detached one has none.
                ASSERT_EQ(body->hasBody(), live);
                property.write(*body);
                EXPECT_TRUE(property.readsBack(*body));
            }
        }
    }
}

TEST_F(Rigidbody2DTest, AStateWrittenInCopyOrderOverAnotherReadsBackExactly) {
    engine::Physics2D::set_gravity({0.0f, -3.0f});
    Rigidbody2D* source = MakeBody(true, RigidbodyType2D::Dynamic);
    source->set_rotation(kDegrees);
    source->set_velocity({1.1f, -2.3f});
    source->set_angularVelocity(kDegrees);
    source->set_mass(2.5f);
    source->set_drag(0.3f);
    source->set_constraints(RigidbodyConstraints2D::FreezePositionY);
    source->set_interpolation(RigidbodyInterpolation2D::Interpolate);
    engine::Physics2D::Simulate(0.02f);  // Box2D's own values from here on

    // The target starts out as unlike the source as it can: static, fully frozen, with another
    // mass and not simulated. Each of these has to be overwritten, and the first writes arrive
    // while the body cannot move.
    Rigidbody2D* target = MakeBody(true, RigidbodyType2D::Static);
    target->GetComponent<engine::BoxCollider2D>()->set_isTrigger(true);  // no push between them
    target->set_constraints(RigidbodyConstraints2D::FreezeAll);
    target->set_mass(9.0f);
    target->set_simulated(false);
    target->set_position(source->position());
    target->set_rotation(source->rotation());
    // Written while the target is still static, so the value has to be kept until the type changes
    // below.
    target->set_velocity(source->velocity());
    target->set_angularVelocity(source->angularVelocity());
    target->set_mass(source->mass());
    // Once written, the centre and the inertia no longer follow the shapes, so the source's
    // numbers hold over what the target's box would give.
    target->set_centerOfMass(source->centerOfMass());
    target->set_inertia(source->inertia());
    target->set_drag(source->drag());
    target->set_angularDrag(source->angularDrag());
    target->set_gravityScale(source->gravityScale());
    // Turns the static target dynamic. The velocities written above must survive this change.
    target->set_bodyType(source->bodyType());
    target->set_useFullKinematicContacts(source->useFullKinematicContacts());
    target->set_isKinematic(source->isKinematic());
    target->set_freezeRotation(source->freezeRotation());
    // Comes after freezeRotation so that the full set of flags has the last word: the target goes
    // from FreezeAll to FreezePositionY.
    target->set_constraints(source->constraints());
    target->set_simulated(source->simulated());
    target->set_interpolation(source->interpolation());

    EXPECT_TRUE(SameBits(target->position(), source->position()));
    EXPECT_TRUE(SameBits(target->rotation(), source->rotation()));
    EXPECT_TRUE(SameBits(target->velocity(), source->velocity()));
    EXPECT_TRUE(SameBits(target->angularVelocity(), source->angularVelocity()));
    EXPECT_TRUE(SameBits(target->mass(), source->mass()));
    EXPECT_TRUE(SameBits(target->centerOfMass(), source->centerOfMass()));
    EXPECT_TRUE(SameBits(target->inertia(), source->inertia()));
    EXPECT_TRUE(SameBits(target->drag(), source->drag()));
    // Compared with literals rather than with the source, so the check also fails if the source
    // itself lost the value.
    EXPECT_EQ(target->bodyType(), RigidbodyType2D::Dynamic);
    EXPECT_EQ(target->constraints(), RigidbodyConstraints2D::FreezePositionY);
    EXPECT_TRUE(target->simulated());
    EXPECT_EQ(target->interpolation(), RigidbodyInterpolation2D::Interpolate);
    // And it moves on as the source does.
    engine::Physics2D::Simulate(0.02f);
    // Equal getters could come from kept values alone. Equal velocities after another step show
    // that the copied state also reached Box2D.
    EXPECT_TRUE(SameBits(target->velocity(), source->velocity()));
}

TEST_F(Rigidbody2DTest, ValuesKeptWhileStaticOrFrozenReachBox2DWhenItCanHoldThem) {
    // Without gravity, the velocities written below are the only cause of motion.
    engine::Physics2D::set_gravity({0.0f, 0.0f});
    Rigidbody2D* body = MakeBody(true, RigidbodyType2D::Static);
    body->set_velocity({2.0f, 0.0f});
    engine::Physics2D::Simulate(0.5f);
    // Half a second at 2 units per second would have moved a dynamic body by 1; the static one
    // stays exactly in place and still reports the velocity.
    EXPECT_TRUE(SameBits(body->position(), {0.0f, 0.0f}));
    EXPECT_TRUE(SameBits(body->velocity(), {2.0f, 0.0f}));

    body->set_bodyType(RigidbodyType2D::Dynamic);
    engine::Physics2D::Simulate(0.5f);
    // The kept velocity now takes effect: 2 x 0.5 = 1.
    EXPECT_NEAR(body->position().x, 1.0f, 1e-5f);

    // Without angular drag the spin is not damped, so the angle at the end is plain speed times
    // time.
    body->set_angularDrag(0.0f);
    body->set_freezeRotation(true);
    body->set_angularVelocity(90.0f);
    engine::Physics2D::Simulate(0.5f);
    // The frozen body does not turn at all, while the 90 degrees per second are kept for later.
    EXPECT_TRUE(SameBits(body->rotation(), 0.0f));
    body->set_freezeRotation(false);
    EXPECT_TRUE(SameBits(body->angularVelocity(), 90.0f));
    engine::Physics2D::Simulate(0.5f);
    // Only the step after unfreezing counts: 90 x 0.5 = 45. The tolerance allows for rounding in
    // the simulation.
    EXPECT_NEAR(body->rotation(), 45.0f, 1e-3f);
}

TEST_F(Rigidbody2DTest, TypeChangesStopOrKeepTheBody) {
    engine::Physics2D::set_gravity({0.0f, 0.0f});
    Rigidbody2D* body = MakeBody(true, RigidbodyType2D::Dynamic);
    body->set_velocity({1.0f, 1.0f});
    body->set_bodyType(RigidbodyType2D::Kinematic);
    // Going from Dynamic to Kinematic keeps the velocity.
    EXPECT_TRUE(SameBits(body->velocity(), {1.0f, 1.0f}));
    body->set_bodyType(RigidbodyType2D::Static);
    // Turning static clears a velocity the body already had. One written while it is static is
    // kept instead, as the test before this one shows.
    EXPECT_TRUE(SameBits(body->velocity(), {0.0f, 0.0f}));
    // Writing false leaves a static body static, so a restore of isKinematic after bodyType
    // keeps it.
    body->set_isKinematic(false);
    EXPECT_EQ(body->bodyType(), RigidbodyType2D::Static);
    body->set_isKinematic(true);
    EXPECT_EQ(body->bodyType(), RigidbodyType2D::Kinematic);
    body->set_isKinematic(false);
    // Clearing the flag on a kinematic body makes it Dynamic; it does not go back to the Static it
    // was before.
    EXPECT_EQ(body->bodyType(), RigidbodyType2D::Dynamic);
}

TEST_F(Rigidbody2DTest, MassDataFollowsTheShapesUntilWritten) {
    Rigidbody2D* body = MakeBody(true, RigidbodyType2D::Dynamic);
    auto* box = body->GetComponent<engine::BoxCollider2D>();
    box->set_offset({1.0f, 0.0f});
    body->set_mass(2.0f);
    // The box's offset moves the centre of mass with it, as none has been written yet.
    EXPECT_NEAR(body->centerOfMass().x, 1.0f, 1e-5f);
    // A 1 x 2 box: m (w^2 + h^2) / 12 about its centre.
    EXPECT_NEAR(body->inertia(), 2.0f * 5.0f / 12.0f, 1e-5f);

    body->set_centerOfMass({0.0f, 0.0f});
    body->set_inertia(0.25f);
    // If the mass data still followed the box, the centre would return to x = 1 and the inertia
    // would become 2 x (16 + 16) / 12, about 5.33.
    box->set_size({4.0f, 4.0f});
    EXPECT_TRUE(SameBits(body->centerOfMass(), {0.0f, 0.0f}));
    EXPECT_TRUE(SameBits(body->inertia(), 0.25f));
}

TEST_F(Rigidbody2DTest, BadValuesAreRefusedAndChangeNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    Rigidbody2D* body = MakeBody(true, RigidbodyType2D::Dynamic);
    // The lambdas capture the locals by reference, so they may only run inside this test. The
    // names label the trace when a write is not refused.
    const std::vector<std::pair<const char*, std::function<void()>>> writes = {
        {"position NaN",
         [&] {
             body->set_position({nan, 0.0f});
         }},
        {"rotation inf", [&] { body->set_rotation(inf); }},
        {"velocity NaN",
         [&] {
             body->set_velocity({0.0f, nan});
         }},
        {"mass 0", [&] { body->set_mass(0.0f); }},
        {"mass -1", [&] { body->set_mass(-1.0f); }},
        {"inertia -1", [&] { body->set_inertia(-1.0f); }},
        {"drag -1", [&] { body->set_drag(-1.0f); }},
        {"angularDrag NaN", [&] { body->set_angularDrag(nan); }},
        {"gravityScale inf", [&] { body->set_gravityScale(inf); }},
        {"bodyType 3", [&] { body->set_bodyType(static_cast<RigidbodyType2D>(3)); }},
        {"constraints 8", [&] { body->set_constraints(static_cast<RigidbodyConstraints2D>(8)); }},
        {"interpolation -1",
         [&] { body->set_interpolation(static_cast<RigidbodyInterpolation2D>(-1)); }},
        {"force NaN",
         [&] {
             body->AddForce({nan, 0.0f});
         }},
    };
    for (const auto& [name, write] : writes) {
        SCOPED_TRACE(name);
        // Only ArgumentError counts; a write that succeeds or throws another type fails, and the
        // loop goes on to the next one.
        EXPECT_THROW(write(), engine::ArgumentError);
    }
    // All the writes went to the same body, so one look after the loop is enough. The expected
    // values are those of a new dynamic body: at the origin, mass 1 and no constraints.
    EXPECT_TRUE(SameBits(body->position(), {0.0f, 0.0f}));
    EXPECT_TRUE(SameBits(body->mass(), 1.0f));
    EXPECT_EQ(body->bodyType(), RigidbodyType2D::Dynamic);
    EXPECT_EQ(body->constraints(), RigidbodyConstraints2D::None);
}

TEST_F(Rigidbody2DTest, ForcesAndImpulsesMoveOnlyDynamicBodies) {
    engine::Physics2D::set_gravity({0.0f, 0.0f});
    Rigidbody2D* body = MakeBody(true, RigidbodyType2D::Dynamic);
    body->AddForce({0.0f, 2.0f}, engine::ForceMode2D::Impulse);
    // An impulse changes the velocity at once, before any step: 2 / 1 = 2.
    EXPECT_NEAR(body->velocity().y, 2.0f, 1e-6f);  // mass 1
    body->AddForce({50.0f, 0.0f});
    engine::Physics2D::Simulate(0.02f);
    // The default mode acts over the step instead: 50 / 1 x 0.02 = 1.
    EXPECT_NEAR(body->velocity().x, 1.0f, 1e-5f);

    Rigidbody2D* still = MakeBody(true, RigidbodyType2D::Kinematic);
    still->AddForce({0.0f, 2.0f}, engine::ForceMode2D::Impulse);
    // The same impulse leaves a kinematic body exactly at rest, and does so without throwing.
    EXPECT_TRUE(SameBits(still->velocity(), {0.0f, 0.0f}));
}

}  // namespace
