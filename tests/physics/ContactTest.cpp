// Contact notices: enter, stay and exit of collisions and triggers on both sides, the collision
// record each side sees, handlers that throw or destroy objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/CollisionHandler2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "tests/physics/PhysicsFixture.h"

namespace {

using engine::Collider2D;
using engine::Collision2D;
using engine::Physics2D;
using engine::Rigidbody2D;

// Runs physics steps with a ball falling onto a ground box and checks the notices that reach
// components on both objects. Each Listener appends one line per notice to a single static list,
// which SetUp clears and Take drains, so a comparison covers just what was heard since the last
// drain. StepUntil drives the simulation until an awaited line shows up. Names are looked up while
// the notice is handled, and a null collider or one without an object gives "(gone)", which the
// destruction test expects.
std::string NameOf(const Collider2D* collider) {
    return collider != nullptr && collider->sceneObject() ? collider->sceneObject()->name()
                                                          : "(gone)";
}

// Writes "<object> <notice> <other>" lines and keeps the last collision record.
class Listener : public engine::Component, public engine::ICollision2DHandler {
public:
    // One list for all listeners keeps the order of notices across objects. It outlives a single
    // test, so lines left in it would leak into the next one.
    static std::vector<std::string>& Lines() {
        static std::vector<std::string> lines;
        return lines;
    }
    std::function<void()> onEnter;
    // Sharing ownership lets a test read the record after the step. Stay and exit replace it too,
    // while trigger notices leave it alone.
    std::shared_ptr<Collision2D> last;

    void OnCollisionEnter2D(std::shared_ptr<Collision2D> c) override {
        Note("collision-enter", c);
        // The line is written before the hook runs, so it is there even if the hook destroys this
        // listener's own object.
        if (onEnter) {
            onEnter();
        }
    }
    void OnCollisionStay2D(std::shared_ptr<Collision2D> c) override { Note("collision-stay", c); }
    void OnCollisionExit2D(std::shared_ptr<Collision2D> c) override { Note("collision-exit", c); }
    void OnTriggerEnter2D(Collider2D* other) override { Note("trigger-enter", other); }
    void OnTriggerStay2D(Collider2D* other) override { Note("trigger-stay", other); }
    void OnTriggerExit2D(Collider2D* other) override { Note("trigger-exit", other); }

private:
    void Note(const char* what, const std::shared_ptr<Collision2D>& c) {
        last = c;
        Lines().push_back(sceneObject()->name() + " " + what + " " + NameOf(c->collider.get()));
    }
    void Note(const char* what, Collider2D* other) {
        Lines().push_back(sceneObject()->name() + " " + what + " " + NameOf(other));
    }
};

// Leaves no line of its own; its failure is visible only through the logged error.
class Thrower : public engine::Component, public engine::ICollision2DHandler {
public:
    void OnCollisionEnter2D(std::shared_ptr<Collision2D>) override {
        throw std::runtime_error("handler failed");
    }
};

class ContactTest : public physics_testing::PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        Listener::Lines().clear();
        engine::SceneObject* ground = Place("ground", 0.0f, 0.0f);
        // The ground gets no Rigidbody2D, so the tests also cover a collider that has no body to
        // report.
        groundBox = ground->AddComponent<engine::BoxCollider2D>();
        groundBox->set_size({10.0f, 1.0f});  // top at y = 0.5
        groundListener = ground->AddComponent<Listener>();
    }

    // Returns the body, from which the tests reach the object, its collider and its listener.
    Rigidbody2D* Ball(float x, float y) {
        engine::SceneObject* object = Place("ball", x, y);
        object->AddComponent<engine::CircleCollider2D>();
        object->AddComponent<Listener>();
        return object->AddComponent<Rigidbody2D>();
    }

    // Steps until a line appears (bounded); the lines seen, in order.
    std::vector<std::string> StepUntil(const std::string& line, int maxSteps = 200) {
        // The default bound of 200 steps at 0.02 s is four simulated seconds. The list is searched
        // after a whole step, so the result also holds the other side's line from that step and
        // whatever earlier steps left.
        for (int i = 0; i < maxSteps; ++i) {
            Physics2D::Simulate(0.02f);
            for (const auto& seen : Listener::Lines()) {
                if (seen == line) {
                    return Take();
                }
            }
        }
        ADD_FAILURE() << "never saw: " << line;
        return Take();
    }
    static std::vector<std::string> Take() {
        std::vector<std::string> lines;
        // The swap leaves the shared list empty, ready for the next step.
        lines.swap(Listener::Lines());
        return lines;
    }

    engine::BoxCollider2D* groundBox = nullptr;
    Listener* groundListener = nullptr;
};

using Lines = std::vector<std::string>;

// The two sides of one notice come in Box2D's order of its fixtures; compare them as a set.
Lines Sorted(Lines lines) {
    std::sort(lines.begin(), lines.end());
    return lines;
}

TEST_F(ContactTest, ACollisionEntersOnBothSidesThenStaysThenExits) {
    Rigidbody2D* ball = Ball(0.0f, 2.0f);
    EXPECT_EQ(Sorted(StepUntil("ball collision-enter ground")),
              (Lines{"ball collision-enter ground", "ground collision-enter ball"}));

    Physics2D::Simulate(0.02f);
    EXPECT_EQ(Sorted(Take()), (Lines{"ball collision-stay ground", "ground collision-stay ball"}));

    // Moving the ball to y = 5 parts the shapes; the next step reports the exit. The step after
    // that stays silent, which shows that an exit comes once and no stay follows it.
    ball->set_position({0.0f, 5.0f});
    ball->set_velocity({0.0f, 0.0f});
    Physics2D::Simulate(0.02f);
    EXPECT_EQ(Sorted(Take()), (Lines{"ball collision-exit ground", "ground collision-exit ball"}));
    Physics2D::Simulate(0.02f);
    EXPECT_EQ(Take(), Lines{});
}

TEST_F(ContactTest, EachSideSeesTheOtherAsColliderAndANormalTowardsItself) {
    Rigidbody2D* ball = Ball(0.0f, 2.0f);
    StepUntil("ball collision-enter ground");
    // This refers to the listener's field and is no copy: a further step would put a stay's record
    // in its place before the checks below.
    const auto& seenByBall = ball->GetComponent<Listener>()->last;
    ASSERT_TRUE(seenByBall);
    EXPECT_EQ(seenByBall->collider.get(), groundBox);
    EXPECT_EQ(seenByBall->otherCollider.get(), ball->GetComponent<engine::CircleCollider2D>());
    EXPECT_FALSE(seenByBall->rigidbody);  // the ground is a bare collider
    EXPECT_EQ(seenByBall->otherRigidbody.get(), ball);
    // The velocity is the other side's minus the receiver's own. With the ball falling at -5 and
    // the ground at rest, the ball sees 0 - (-5) = 5 and the ground sees -5.
    EXPECT_GT(seenByBall->relativeVelocity.y, 0.0f);  // the ground comes up at the ball
    ASSERT_GE(seenByBall->contactCount(), 1);
    // The normal points at the receiver: up for the ball, and down for the ground further below.
    // The contact point lies near the box's top at y = 0.5.
    EXPECT_NEAR(seenByBall->contacts[0].normal.y, 1.0f, 1e-4f);
    EXPECT_NEAR(seenByBall->contacts[0].point.y, 0.5f, 0.05f);

    const auto& seenByGround = groundListener->last;
    ASSERT_TRUE(seenByGround);
    EXPECT_EQ(seenByGround->rigidbody.get(), ball);
    EXPECT_LT(seenByGround->relativeVelocity.y, 0.0f);
    ASSERT_GE(seenByGround->contactCount(), 1);
    EXPECT_NEAR(seenByGround->contacts[0].normal.y, -1.0f, 1e-4f);
    // The record's sceneObject is the other side's object, here the ball's, and not that of the
    // listener.
    EXPECT_EQ(seenByGround->sceneObject(), ball->sceneObject());
}

TEST_F(ContactTest, ATriggerReportsOverlapsAndPushesNothing) {
    groundBox->set_isTrigger(true);
    Rigidbody2D* ball = Ball(0.0f, 2.0f);
    EXPECT_EQ(Sorted(StepUntil("ground trigger-enter ball")),
              (Lines{"ball trigger-enter ground", "ground trigger-enter ball"}));
    Physics2D::Simulate(0.02f);
    EXPECT_EQ(Sorted(Take()), (Lines{"ball trigger-stay ground", "ground trigger-stay ball"}));
    // Stays pile up on every step while the ball falls through the box. StepUntil returns right
    // after the step that brought the exit, so the two exit lines are the last ones.
    const Lines untilExit = StepUntil("ground trigger-exit ball");
    ASSERT_GE(untilExit.size(), 2u);
    EXPECT_EQ(Sorted(Lines(untilExit.end() - 2, untilExit.end())),
              (Lines{"ball trigger-exit ground", "ground trigger-exit ball"}));
    // The box is 1 high around y = 0, so -0.5 is its underside.
    EXPECT_LT(ball->position().y, -0.5f);  // fell through
}

TEST_F(ContactTest, AFailingHandlerIsLoggedAndTheOthersStillHearIt) {
    Rigidbody2D* ball = Ball(0.0f, 2.0f);
    // The ball now carries a Listener and a Thrower. Waiting for the ground's line proves that the
    // exception does not keep the notice from the other object, and a single enter means a single
    // logged error.
    ball->sceneObject()->AddComponent<Thrower>();
    StepUntil("ground collision-enter ball");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("handler failed"), std::string::npos);
}

TEST_F(ContactTest, AHandlerMayDestroyAnObjectAndTheExitComesAfterTheNextStep) {
    Rigidbody2D* ball = Ball(0.0f, 2.0f);
    // A handle keeps the object's memory while the test looks at it after its destruction.
    const engine::Handle<engine::SceneObject> ballObject = engine::HandleOf(ball->sceneObject());
    const auto destroyBall = [ballObject] {
        // Both listeners share this function. The handle turns false once the object is destroyed,
        // so a second call does nothing.
        if (ballObject) {
            engine::Object::DestroyImmediate(ballObject.get());
        }
    };
    groundListener->onEnter = destroyBall;
    ball->GetComponent<Listener>()->onEnter = destroyBall;
    // Whichever side hears it first destroys the ball; the ground hears one enter either way.
    for (int i = 0; i < 200 && ballObject; ++i) {
        Physics2D::Simulate(0.02f);
    }
    ASSERT_FALSE(ballObject);
    const Lines entered = Take();
    // Only the start of the line is compared, because its end depends on which side heard the
    // contact first: "ball" while the object lives, "(gone)" afterwards.
    EXPECT_EQ(std::count_if(entered.begin(), entered.end(),
                            [](const std::string& line) {
                                return line.rfind("ground collision-enter", 0) == 0;
                            }),
              1);
    Physics2D::Simulate(0.02f);
    // The ball can no longer listen, so the ground's line is the only one, and the collider it
    // names no longer exists.
    EXPECT_EQ(Take(), (Lines{"ground collision-exit (gone)"}));
    Physics2D::Simulate(0.02f);
    EXPECT_EQ(Take(), Lines{});
}

TEST_F(ContactTest, ABareColliderMovesWithItsTransform) {
    // The box is 10 wide, so at x = 20 it covers 15 to 25 and the ball at x = 0 misses it. The 100
    // steps are two seconds of fall, ample to get below -5.
    groundBox->transform()->set_position({20.0f, 0.0f, 0.0f});
    Rigidbody2D* ball = Ball(0.0f, 2.0f);
    for (int i = 0; i < 100; ++i) {
        Physics2D::Simulate(0.02f);
    }
    EXPECT_LT(ball->position().y, -5.0f);  // nothing under it any more
    EXPECT_EQ(Take().size(), 0u);
}

}  // namespace
