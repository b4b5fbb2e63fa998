// The 2D collision listener on the platform's Box2D world: a box that falls onto static ground
// is entered once, stays while it touches and is left once when lifted apart, each callback with
// the collision record; setters append; Clear and the component's end drop them all.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/ui/gadgets/Physics2dCollisionListener.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "tests/physics/PhysicsFixture.h"

namespace {

using engine::Collision2D;
using engine::Physics2D;
using Call = Physics2dCollisionListener_Call;

class CollisionListenerTest : public physics_testing::PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        // The ground gets a collider but no rigidbody, which makes it static.
        engine::SceneObject* ground = Place("ground", 0.0f, 0.0f);
        groundBox = ground->AddComponent<engine::BoxCollider2D>();
        groundBox->set_size({10.0f, 1.0f});  // top at y = 0.5
        engine::SceneObject* box = Place("box", 0.0f, 2.0f);
        box->AddComponent<engine::BoxCollider2D>();
        body = box->AddComponent<engine::Rigidbody2D>();
        // The listener sits on the falling box, so the collider in its records is the other side,
        // the ground.
        listener = box->AddComponent<Physics2dCollisionListener>();
    }

    // Builds a callback that notes its tag and keeps the record. The tag is captured by value
    // because the callback outlives this call.
    Call Recorder(std::string tag) {
        return Call::FromFunctor(
            [this, tag](std::shared_ptr<Collision2D> collision) {
                lines.push_back(tag);
                last = std::move(collision);
            },
            this);
    }
    // Steps until the box rests on the ground (bounded).
    void Land() {
        // The loop ends at the first recorded callback, so an enter callback must be set
        // beforehand; otherwise all 200 steps run, which is 4 s of simulated time.
        for (int i = 0; i < 200 && lines.empty(); ++i) {
            Physics2D::Simulate(0.02f);
        }
    }

    engine::BoxCollider2D* groundBox = nullptr;
    engine::Rigidbody2D* body = nullptr;
    Physics2dCollisionListener* listener = nullptr;
    std::vector<std::string> lines;
    // Keeps the latest record alive after the callback returns, so a test can look into it once
    // the step is over.
    std::shared_ptr<Collision2D> last;
};

TEST_F(CollisionListenerTest, AFallingBoxEntersOnceStaysAndExitsOnceWithTheRecord) {
    listener->SetEnterCall(Recorder("enter"));
    listener->SetStayCall(Recorder("stay"));
    listener->SetExitCall(Recorder("exit"));
    Land();
    ASSERT_EQ(lines, std::vector<std::string>{"enter"});
    ASSERT_TRUE(last);
    EXPECT_EQ(last->collider.get(), groundBox);
    Physics2D::Simulate(0.02f);
    Physics2D::Simulate(0.02f);
    // The step that reported the enter brought no stay; each later step in contact brings one.
    EXPECT_EQ(lines, (std::vector<std::string>{"enter", "stay", "stay"}));

    body->set_position({0.0f, 5.0f});
    // Setting the position alone would leave the box its velocity, so that is zeroed as well.
    body->set_velocity({0.0f, 0.0f});
    Physics2D::Simulate(0.02f);
    // A second step apart shows that the exit is not repeated.
    Physics2D::Simulate(0.02f);
    EXPECT_EQ(lines, (std::vector<std::string>{"enter", "stay", "stay", "exit"}));
    EXPECT_EQ(last->collider.get(), groundBox);
}

TEST_F(CollisionListenerTest, ASetterCalledTwiceRunsBothInOrderAndClearDropsAll) {
    listener->SetEnterCall(Recorder("first"));
    listener->SetEnterCall(Recorder("second"));
    listener->SetStayCall(Recorder("stay"));
    Land();
    // One contact ran both callbacks, in the order they were set.
    EXPECT_EQ(lines, (std::vector<std::string>{"first", "second"}));

    listener->Clear();
    EXPECT_FALSE(listener->EnterCall);
    lines.clear();
    // The box still rests on the ground, so this step would have recorded a "stay" had the
    // callback survived Clear.
    Physics2D::Simulate(0.02f);
    body->set_position({0.0f, 5.0f});
    Physics2D::Simulate(0.02f);
    EXPECT_TRUE(lines.empty());
    EXPECT_TRUE(errors.empty());
}

TEST_F(CollisionListenerTest, TheComponentsEndDropsItsCallbacks) {
    listener->SetExitCall(Recorder("exit"));
    Physics2dCollisionListener* gone = listener;
    // The handle keeps the component reachable after its destruction, so its callback field can
    // still be read below.
    engine::Handle<Physics2dCollisionListener> kept = engine::HandleOf(gone);
    engine::Object::DestroyImmediate(gone);
    EXPECT_FALSE(kept.raw()->ExitCall);
}

}  // namespace
