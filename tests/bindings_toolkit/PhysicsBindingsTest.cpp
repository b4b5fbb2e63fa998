// 2D physics as scripts drive it: body properties read back what was written and move the body,
// the host's refusals reach the script, and a contact notice reaches a script function with its
// record.
#include <gtest/gtest.h>

#include <memory>

#include "host/callbacks/CallbackTypes.h"
#include "platform/core/FrameLoop.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/CollisionHandler2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "tests/bindings_toolkit/ToolkitBindingFixture.h"

namespace toolkit_testing {
namespace {

using engine::Physics2D;
using engine::Rigidbody2D;

// Hands the collision-enter notices of its object to a script function.
class CollisionRelay : public engine::Component, public engine::ICollision2DHandler {
public:
    callbacks::System_Action_engine_Collision2D onEnter;
    void OnCollisionEnter2D(std::shared_ptr<engine::Collision2D> collision) override {
        // The delegate stays empty until a test assigns it, and contacts may be reported before
        // that, so an empty one is skipped.
        if (!onEnter.empty()) {
            onEnter(std::move(collision));
        }
    }
};

class PhysicsBindingTest : public ToolkitBindingTest {
protected:
    // A body at (0, y) with a circle of radius 0.5.
    Rigidbody2D* Ball(float y) {
        // This handle ends with the method, while callers go on using the raw body pointer, which
        // they do not own.
        auto object = engine::SceneObject::Create("Ball");
        object->transform()->set_position({0, y, 0});
        auto* body = object->AddComponent<Rigidbody2D>();
        object->AddComponent<engine::CircleCollider2D>();
        return body;
    }
};

TEST_F(PhysicsBindingTest, VelocityWrittenByAScriptReadsBackAndMovesTheBody) {
    auto* body = Ball(5);
    SetGlobal("body", body);
    // Zero gravity scale keeps the vertical speed at 0.1, so the distance travelled depends on the
    // written velocity alone.
    Run("body.gravityScale = 0 body.velocity = Vector2(3, 0.1)");
    EXPECT_EQ(body->velocity(), engine::Vector2(3.0f, 0.1f));
    // Five frames of 0.2 s make one second, so the body goes from (0, 5) to about (3, 5.1). The
    // tolerance below absorbs the rounding of the many small steps.
    for (int frame = 0; frame < 5; ++frame) {
        engine::FrameLoop::Step(0.2f);  // ten fixed steps each
    }
    EXPECT_NEAR(std::stof(Eval("body.position.x")), 3.0f, 1e-3f);
    EXPECT_NEAR(std::stof(Eval("body.position.y")), 5.1f, 1e-3f);
    EXPECT_EQ(Eval("body.velocity.x"), "3");
}

TEST_F(PhysicsBindingTest, EnumPropertiesAndTheHostsRefusals) {
    auto* body = Ball(0);
    SetGlobal("body", body);
    // 5 is 4 + 1, which the check below expects to be the flags for the X position and the
    // rotation together.
    Run("body.bodyType = engine.RigidbodyType2D.Kinematic "
        "body.constraints = engine.RigidbodyConstraints2D.IntToEnum(5)");
    EXPECT_TRUE(body->isKinematic());
    EXPECT_EQ(body->constraints(), engine::RigidbodyConstraints2D::FreezePositionX |
                                       engine::RigidbodyConstraints2D::FreezeRotation);
    EXPECT_EQ(Eval("body.freezeRotation"), "true");
    EXPECT_EQ(Eval("body.bodyType == engine.RigidbodyType2D.Kinematic"), "true");
    EXPECT_EQ(ErrorOf("body.mass = 0"), "Rigidbody2D.mass must be greater than zero");
    // 9 is 8 + 1. The bit worth 1 was accepted as part of 5 above, so the 8 is what gets refused.
    EXPECT_EQ(ErrorOf("body.constraints = engine.RigidbodyConstraints2D.IntToEnum(9)"),
              "Rigidbody2D.constraints holds unknown flags");
    EXPECT_NE(ErrorOf("body.bodyType = 2").find("RigidbodyType2D expected, got number"),
              std::string::npos);
    // The refused write of 0 must leave the mass as it was.
    EXPECT_EQ(body->mass(), 1.0f);
    Run("body:AddForce(Vector2(1, 0), engine.ForceMode2D.Impulse)");  // kinematic: no effect
    EXPECT_EQ(Eval("body.velocity.x"), "0");
}

TEST_F(PhysicsBindingTest, WorldSettingsOnTheStaticTable) {
    // These settings are static and would carry over to other tests; the fixture calls
    // Physics2D::Reset in both SetUp and TearDown.
    Run("engine.Physics2D.gravity = Vector2(0, -1) "
        "engine.Physics2D.simulationMode = engine.SimulationMode2D.Script");
    EXPECT_EQ(Physics2D::gravity(), engine::Vector2(0, -1));
    EXPECT_EQ(Physics2D::simulationMode(), engine::SimulationMode2D::Script);
    EXPECT_EQ(ErrorOf("engine.Physics2D.Simulate(0)"),
              "Physics2D.Simulate needs a positive, finite step");
}

TEST_F(PhysicsBindingTest, CollisionRecordReachesTheScript) {
    auto ground = engine::SceneObject::Create("Ground");
    auto* box = ground->AddComponent<engine::BoxCollider2D>();
    // The box is 1 high and centred on the origin, so its top is at 0.5. The ball's centre starts
    // at 2 with radius 0.5, which leaves a gap of 1 to fall through.
    box->set_size({10, 1});
    auto* ball = Ball(2);
    auto* relay = ball->sceneObject()->AddComponent<CollisionRelay>();
    SetGlobal("ball", ball);
    SetGlobal("ground", ground);
    SetGlobal("box", box);
    // The record is seen from the ball's side: collider is the ground's box, otherRigidbody is the
    // ball, and rigidbody is nil because the ground has no body. contacts counts from 0 as a host
    // array, while hits is a Lua table counting from 1. The relative velocity is expected to point
    // up although the ball moves down.
    Run("hits = {} "
        "onHit = function(c) hits[#hits + 1] = c "
        "  seen = {other = rawequal(c.sceneObject, ground), collider = c.collider == box, "
        "          own = c.otherRigidbody == ball, bare = c.rigidbody == nil, "
        "          count = c.contactCount, normal = c.contacts[0].normal.y, "
        "          falling = c.relativeVelocity.y > 0} end");
    lua_getglobal(L(), "onHit");
    relay->onEnter = engine::LuaStack<callbacks::System_Action_engine_Collision2D>::Check(L(), -1);
    lua_pop(L(), 1);

    // Stops at the first notice, with 40 frames of 0.05 s, two seconds in all, as the limit if
    // none comes.
    for (int frame = 0; frame < 40 && Eval("#hits") == "0"; ++frame) {
        engine::FrameLoop::Step(0.05f);
    }
    // Fatal on purpose: without a hit, seen is nil and indexing it below would raise a script
    // error.
    ASSERT_EQ(Eval("#hits"), "1");
    for (const char* key : {"other", "collider", "own", "bare", "falling"}) {
        EXPECT_EQ(Eval(std::string("seen.") + key), "true") << key;
    }
    EXPECT_EQ(Eval("seen.count >= 1"), "true");
    EXPECT_EQ(Eval("seen.normal > 0.99"), "true");
    EXPECT_NE(ErrorOf("hits[1].contactCount = 3").find("read-only"), std::string::npos);
}

}  // namespace
}  // namespace toolkit_testing
