// Prediction tests: a manager on its own object, items on bodies, and a full snapshot of a
// body's 17 properties and its transform's placement for bit-exact comparison.
#pragma once

#include <string>

#include "host/shell/physics2d/Physics2DItem.h"
#include "host/shell/physics2d/Physics2DMgr.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "tests/physics/PhysicsFixture.h"

namespace physics_testing {

// Supports tests that compare a body's state before and after prediction work. PredictionTest
// creates the manager and builds objects with a box, a body and a started item; BodySnapshot::Of
// copies a body's state by value, so it stays fixed while the body moves on, and ExpectSame
// compares two such copies. Floats, vectors and quaternions are compared by their bits, enums and
// flags by equality. A property added to the snapshot has to be added to the struct, to Of and to
// ExpectSame.
struct BodySnapshot {
    engine::Vector2 position;
    float rotation;
    engine::Vector2 velocity;
    float angularVelocity;
    float mass;
    engine::Vector2 centerOfMass;
    float inertia;
    float drag;
    float angularDrag;
    float gravityScale;
    engine::RigidbodyType2D bodyType;
    bool useFullKinematicContacts;
    // Overlaps with bodyType, since writing one can change the other; both are kept so that each
    // getter is compared.
    bool isKinematic;
    bool freezeRotation;
    engine::RigidbodyConstraints2D constraints;
    bool simulated;
    engine::RigidbodyInterpolation2D interpolation;
    // The transform's placement is held apart from the body's own, so a change to just one of them
    // shows up.
    engine::Vector3 transformPosition;
    engine::Quaternion transformRotation;
    engine::Vector3 localScale;

    static BodySnapshot Of(const engine::Rigidbody2D& b) {
        // Dereferenced without a check, so the body must belong to an object.
        const engine::Transform& t = *b.transform();
        // The values are matched to the members by position. Two neighbouring floats in the wrong
        // order would still compile, so keep this list in the order of the declarations.
        return {
            b.position(),      b.rotation(),       b.velocity(),    b.angularVelocity(),
            b.mass(),          b.centerOfMass(),   b.inertia(),     b.drag(),
            b.angularDrag(),   b.gravityScale(),   b.bodyType(),    b.useFullKinematicContacts(),
            b.isKinematic(),   b.freezeRotation(), b.constraints(), b.simulated(),
            b.interpolation(), t.position(),       t.rotation(),    t.localScale()};
    }
};

// Uses EXPECT rather than ASSERT, so a single call reports each property that differs instead of
// stopping at the first.
inline void ExpectSame(const BodySnapshot& a, const BodySnapshot& b) {
    EXPECT_TRUE(SameBits(a.position, b.position)) << "position";
    EXPECT_TRUE(SameBits(a.rotation, b.rotation)) << "rotation";
    EXPECT_TRUE(SameBits(a.velocity, b.velocity)) << "velocity";
    EXPECT_TRUE(SameBits(a.angularVelocity, b.angularVelocity)) << "angularVelocity";
    EXPECT_TRUE(SameBits(a.mass, b.mass)) << "mass";
    EXPECT_TRUE(SameBits(a.centerOfMass, b.centerOfMass)) << "centerOfMass";
    EXPECT_TRUE(SameBits(a.inertia, b.inertia)) << "inertia";
    EXPECT_TRUE(SameBits(a.drag, b.drag)) << "drag";
    EXPECT_TRUE(SameBits(a.angularDrag, b.angularDrag)) << "angularDrag";
    EXPECT_TRUE(SameBits(a.gravityScale, b.gravityScale)) << "gravityScale";
    EXPECT_EQ(a.bodyType, b.bodyType) << "bodyType";
    EXPECT_EQ(a.useFullKinematicContacts, b.useFullKinematicContacts);
    EXPECT_EQ(a.isKinematic, b.isKinematic) << "isKinematic";
    EXPECT_EQ(a.freezeRotation, b.freezeRotation) << "freezeRotation";
    EXPECT_EQ(a.constraints, b.constraints) << "constraints";
    EXPECT_EQ(a.simulated, b.simulated) << "simulated";
    EXPECT_EQ(a.interpolation, b.interpolation) << "interpolation";
    EXPECT_TRUE(SameBits(a.transformPosition, b.transformPosition)) << "transform position";
    EXPECT_TRUE(SameBits(a.transformRotation, b.transformRotation)) << "transform rotation";
    EXPECT_TRUE(SameBits(a.localScale, b.localScale)) << "localScale";
}

class PredictionTest : public PhysicsTest {
protected:
    void SetUp() override {
        // The base resets the runtime, so it has to run before the manager's object is created.
        PhysicsTest::SetUp();
        manager = engine::SceneObject::Create("GameMain")->AddComponent<Physics2DMgr>();
    }

    // An object with a box and a body, and an item of type T that has started.
    template <class T = Physics2DItem>
    T* Item(const std::string& name, float x, float y) {
        engine::SceneObject* object = Place(name, x, y);
        // The box and the body are added before the item, so both are present when T is added and
        // when it starts.
        object->AddComponent<engine::BoxCollider2D>()->set_size({0.5f, 0.5f});
        object->AddComponent<engine::Rigidbody2D>();
        T* item = object->AddComponent<T>();
        // Zero seconds add no time for fixed steps, so the item starts without gravity moving the
        // body from (x, y).
        Frame(0.0f);  // Start
        return item;
    }

    // Not owned here: the component belongs to its scene object, and the pointer must not be used
    // after the runtime is reset.
    Physics2DMgr* manager = nullptr;
};

}  // namespace physics_testing
