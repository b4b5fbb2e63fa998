// The prediction item: records and their failures, and the relay of the body's contact notices
// to its six events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/shell/physics2d/Physics2DTexts.h"
#include "platform/core/Errors.h"
#include "tests/physics/PredictionFixture.h"

namespace {

using engine::Collider2D;
using engine::Collision2D;
using engine::Physics2D;
using physics_testing::BodySnapshot;
using physics_testing::ExpectSame;

// Tests one Physics2DItem without running the manager's prediction: saving and restoring its body
// and transform, and passing contact notices on to its events. OverGround places an item at y = 2
// above a box that is either solid or a trigger, and StepFor lets it fall. The listeners append to
// heard, whose order shows the sequence of enter, stay and exit. An item has to be started by a
// frame before it can record its body.
class Physics2DItemTest : public physics_testing::PredictionTest {
protected:
    // A 10 x 1 box whose top is at y = 0.5, and an item on a body above it.
    Physics2DItem* OverGround(bool trigger) {
        engine::SceneObject* ground = Place("ground", 0.0f, 0.0f);
        groundBox = ground->AddComponent<engine::BoxCollider2D>();
        groundBox->set_size({10.0f, 1.0f});
        groundBox->set_isTrigger(trigger);
        return Item("ball", 0.0f, 2.0f);
    }
    void StepFor(float seconds) {
        // The time is summed in floats, so the number of steps may be one off from seconds / 0.02;
        // tests should not count on an exact number.
        for (float t = 0.0f; t < seconds; t += 0.02f) {
            Physics2D::Simulate(0.02f);
        }
    }

    engine::BoxCollider2D* groundBox = nullptr;
    std::vector<std::string> heard;
};

TEST_F(Physics2DItemTest, RecordAndResumePutTheBodyAndTransformBack) {
    Physics2DItem* item = Item("box", 1.0f, 2.0f);
    item->rig()->set_rotation(30.0f);
    item->RecordState();
    const BodySnapshot recorded = BodySnapshot::Of(*item->rig());
    ASSERT_NE(item->recordRig(), nullptr);
    EXPECT_EQ(item->recordRig()->rotation, 30.0f);
    EXPECT_EQ(item->recordTransform()->position.x, 1.0f);
    // Keeps the address of the first record to compare with the one after the second RecordState.
    const VirtualRigidbody2D* kept = item->recordRig();

    // Half a second of fall moves the body and the new scale alters the transform, so the restore
    // has both to undo.
    StepFor(0.5f);
    item->transform()->set_localScale({3.0f, 3.0f, 3.0f});
    item->ResumeState();
    ExpectSame(recorded, BodySnapshot::Of(*item->rig()));
    item->RecordState();
    EXPECT_EQ(item->recordRig(), kept);  // made once, reused
}

TEST_F(Physics2DItemTest, RecordingNeedsAStartedItemWithABodyAndResumingARecord) {
    engine::SceneObject* object = Place("unstarted", 0.0f, 0.0f);
    // The object has a body, but the item has not started and does not know it yet, so recording
    // fails as if there were none. Resuming fails with a message of its own, because no record was
    // made.
    object->AddComponent<engine::Rigidbody2D>();
    auto* item = object->AddComponent<Physics2DItem>();
    try {
        item->RecordState();
        FAIL();
    } catch (const engine::NullReferenceError& error) {
        EXPECT_STREQ(error.what(), physics2d_texts::kNoBody);
    }
    try {
        item->ResumeState();
        FAIL();
    } catch (const engine::NullReferenceError& error) {
        EXPECT_STREQ(error.what(), physics2d_texts::kNoRecord);
    }
    // A frame of zero length starts the item without simulated time, after which the same call
    // succeeds.
    Frame(0.0f);
    EXPECT_NO_THROW(item->RecordState());
}

TEST_F(Physics2DItemTest, CollisionsReachTheThreeCollisionEvents) {
    Physics2DItem* item = OverGround(false);
    Collider2D* ground = groundBox;
    // The name is taken and captured by value, since the listener is invoked long after this call
    // has returned.
    auto listen = [&](Collision2DEvent& event, std::string name) {
        event.AddListener(Collision2DAction::FromFunctor(
            [this, ground, name](std::shared_ptr<Collision2D> collision) {
                heard.push_back(name + (collision->collider.get() == ground ? " ground" : " ?"));
            },
            &event));
    };
    listen(*item->CollisionEnter, "enter");
    listen(*item->CollisionStay, "stay");
    listen(*item->CollisionExit, "exit");
    StepFor(1.0f);
    // A lower bound is used because stays repeat on each step while the body rests on the box.
    ASSERT_GE(heard.size(), 2u);
    EXPECT_EQ(heard[0], "enter ground");
    EXPECT_EQ(heard[1], "stay ground");
    item->rig()->set_position({0.0f, 5.0f});
    // The stays heard so far are dropped, so the single step that finds the body at y = 5 must
    // give the exit and nothing else.
    heard.clear();
    Physics2D::Simulate(0.02f);
    EXPECT_EQ(heard, std::vector<std::string>{"exit ground"});
}

TEST_F(Physics2DItemTest, TriggersReachTheThreeTriggerEventsWithTheOtherCollider) {
    Physics2DItem* item = OverGround(true);
    auto listen = [&](Trigger2DEvent& event, std::string name) {
        event.AddListener(Trigger2DAction::FromFunctor(
            [this, name](Collider2D* other) {
                heard.push_back(name + " " + (other ? other->sceneObject()->name() : "none"));
            },
            &event));
    };
    listen(*item->TriggerEnter, "enter");
    listen(*item->TriggerStay, "stay");
    listen(*item->TriggerExit, "exit");
    // Two seconds are enough to fall right through the box, which is 1 high, so the exit is the
    // last thing heard.
    StepFor(2.0f);
    ASSERT_GE(heard.size(), 3u);
    EXPECT_EQ(heard.front(), "enter ground");
    EXPECT_EQ(heard[1], "stay ground");
    EXPECT_EQ(heard.back(), "exit ground");
}

TEST_F(Physics2DItemTest, AMissingEventIsSkippedAndDestroyingTheItemDropsItsListeners) {
    Physics2DItem* item = OverGround(false);
    // The events are shared pointers that can be set to null. The relay must pass over this one
    // when the body lands and still raise the stays; the empty error list at the end shows that no
    // failure was logged.
    item->CollisionEnter = nullptr;
    int stays = 0;
    item->CollisionStay->AddListener(
        Collision2DAction::FromFunctor([&stays](std::shared_ptr<Collision2D>) { ++stays; }));
    StepFor(1.0f);
    EXPECT_GT(stays, 0);

    // These copies keep the two events alive after the item is gone, so that the test can see that
    // they were emptied.
    const std::shared_ptr<Collision2DEvent> stay = item->CollisionStay;
    const std::shared_ptr<Trigger2DEvent> trigger = item->TriggerEnter;
    // The ground is no trigger, so this listener is never called; it exists to be dropped with the
    // item.
    trigger->AddListener(Trigger2DAction::FromFunctor([](Collider2D*) {}));
    engine::Object::DestroyImmediate(item);
    EXPECT_TRUE(stay->empty());
    EXPECT_TRUE(trigger->empty());
    EXPECT_TRUE(errors.empty());
}

}  // namespace
