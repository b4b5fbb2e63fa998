// The 2D prediction: record, step by hand, restore; step counts in single precision; the
// simple position prediction; the restore on every failure path; registration.
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <vector>

#include "host/shell/physics2d/AutoRegisterPhysics2DItem.h"
#include "host/shell/physics2d/Physics2DTexts.h"
#include "platform/core/Errors.h"
#include "platform/core/Time.h"
#include "tests/physics/PredictionFixture.h"

namespace {

using engine::Physics2D;
using engine::Rigidbody2D;
using engine::SimulationMode2D;
using physics_testing::BodySnapshot;
using physics_testing::ExpectSame;
using physics_testing::SameBits;

// Tests the manager's prediction run. DoPrediction records the registered items, invokes a
// pre-order that may change the bodies, then advances the world and calls back as often as asked,
// and finally restores the items and sets the simulation mode to FixedUpdate. Most tests build
// three bodies with MakeScene, take a Snap, upset the bodies with Disturb and compare a second
// Snap with ExpectRestored. Others make a stage fail and check that the restore and the mode
// switch still happen. The step counting and registration have tests of their own.
Physics2DAction Action(std::function<void()> body) {
    return Physics2DAction::FromFunctor(std::move(body));
}

class Physics2DMgrTest : public physics_testing::PredictionTest {
protected:
    // Three bodies of different kinds that have moved under Box2D for a few frames.
    void MakeScene() {
        a = Item("a", 0.0f, 5.0f);
        b = Item("b", 3.0f, 5.0f);
        c = Item("c", 6.0f, 0.0f);
        // The three bodies differ so that a restore has varied state to handle: a is turned,
        // spinning and scaled, b is kinematic and interpolated, c is dynamic with its x position
        // frozen.
        Rigidbody2D& ra = *a->rig();
        ra.set_rotation(30.0f);
        ra.set_angularVelocity(30.0f);
        ra.set_velocity({1.0f, 2.0f});
        ra.set_mass(2.5f);
        ra.set_drag(0.1f);
        a->transform()->set_localScale({2.0f, 2.0f, 1.0f});
        Rigidbody2D& rb = *b->rig();
        rb.set_bodyType(engine::RigidbodyType2D::Kinematic);
        rb.set_velocity({0.5f, 0.0f});
        rb.set_interpolation(engine::RigidbodyInterpolation2D::Interpolate);
        rb.set_useFullKinematicContacts(true);
        Rigidbody2D& rc = *c->rig();
        rc.set_constraints(engine::RigidbodyConstraints2D::FreezePositionX);
        rc.set_velocity({1.0f, 0.0f});
        Frame(0.06f);  // Box2D's own values from here on
        // The items are registered in the order in which Snap lists them. With b in the middle, a
        // failure there also shows whether the items around it are restored.
        for (Physics2DItem* item : {a, b, c}) {
            manager->AddSimulateItem(item);
        }
    }
    std::vector<BodySnapshot> Snap() const {
        return {BodySnapshot::Of(*a->rig()), BodySnapshot::Of(*b->rig()),
                BodySnapshot::Of(*c->rig())};
    }
    static void ExpectRestored(const std::vector<BodySnapshot>& before,
                               const std::vector<BodySnapshot>& after) {
        // The size check ends this helper before the loop could index past the shorter list. The
        // trace then names the body, 0 to 2 for a to c, in a failure message.
        ASSERT_EQ(before.size(), after.size());
        for (size_t i = 0; i < before.size(); ++i) {
            SCOPED_TRACE("body " + std::to_string(i));
            ExpectSame(before[i], after[i]);
        }
    }
    // A pre-order that changes everything a restore must undo.
    Physics2DAction Disturb() {
        // Only this is captured, so the bodies are looked up when the action runs, and the fixture
        // must outlive the action.
        return Action([this] {
            a->rig()->set_velocity({10.0f, 10.0f});
            a->rig()->set_constraints(engine::RigidbodyConstraints2D::FreezeRotation);
            a->rig()->set_mass(7.0f);
            a->transform()->set_localScale({1.0f, 1.0f, 1.0f});
            b->rig()->set_bodyType(engine::RigidbodyType2D::Dynamic);
            c->rig()->set_bodyType(engine::RigidbodyType2D::Static);
            c->rig()->set_simulated(false);
        });
    }

    // These stay null until MakeScene runs; Snap and Disturb must not be used before it.
    Physics2DItem* a = nullptr;
    Physics2DItem* b = nullptr;
    Physics2DItem* c = nullptr;
};

TEST_F(Physics2DMgrTest, ThreeStepsRunThePreOrderOnceTheCallbackThriceAndRestoreBitForBit) {
    MakeScene();
    const auto before = Snap();
    // The run does not return to the mode it found: Script goes in and FixedUpdate comes out.
    // Starting from another mode is what makes the check at the end meaningful.
    Physics2D::set_simulationMode(SimulationMode2D::Script);
    int preOrders = 0;
    std::vector<float> heights;
    const Physics2DAction disturb = Disturb();
    // Each of the three rounds advances 0.1 s, which is five fixed steps of 0.02 s. The pre-order
    // sends a up at 10, and gravity of 9.81 needs about a second to stop that, so the height still
    // grows at 0.3 s.
    manager->DoPrediction(0.1f, 3, Action([&] {
                              ++preOrders;
                              disturb.Invoke();
                          }),
                          Action([&] { heights.push_back(a->rig()->position().y); }));
    EXPECT_EQ(preOrders, 1);
    ASSERT_EQ(heights.size(), 3u);
    EXPECT_GT(heights[1], heights[0]);  // the trial velocity carried the body up
    EXPECT_GT(heights[2], heights[1]);
    ExpectRestored(before, Snap());
    EXPECT_EQ(Physics2D::simulationMode(), SimulationMode2D::FixedUpdate);
    EXPECT_TRUE(errors.empty());
}

TEST_F(Physics2DMgrTest, ADurationBelowTheFixedStepAdvancesNothingButStillCallsBack) {
    MakeScene();
    const auto before = Snap();
    std::vector<engine::Vector2> seen;
    // 0.019 is less than one fixed step of 0.02, so each of the four rounds simulates nothing. The
    // callback is tied to the rounds and not to the steps, so it still runs four times and sees
    // the position unchanged to the bit.
    manager->DoPrediction(0.019f, 4, Action([] {}),
                          Action([&] { seen.push_back(a->rig()->position()); }));
    ASSERT_EQ(seen.size(), 4u);
    for (const auto& position : seen) {
        EXPECT_TRUE(SameBits(position, before[0].position));
    }
    ExpectRestored(before, Snap());
}

TEST_F(Physics2DMgrTest, NoStepsAndNoCallbackForTimesZeroOrLess) {
    MakeScene();
    const auto before = Snap();
    // The number of times limits only the rounds; the pre-order runs once even for a negative
    // number, and its changes would still be undone.
    for (int times : {0, -2}) {
        int preOrders = 0;
        // An empty callback is never invoked, so it is not needed.
        manager->DoPrediction(0.1f, times, Action([&] { ++preOrders; }), Physics2DAction());
        EXPECT_EQ(preOrders, 1);
    }
    ExpectRestored(before, Snap());
}

// An item that counts its copies of the body, by direction.
class CountingItem : public Physics2DItem {
public:
    int records = 0;
    int restores = 0;
    using Physics2DItem::CopyProperties;
    // With reverse set, the copy goes from the record back to the body. The count rises before the
    // base class copies, so a copy that throws is counted as well.
    void CopyProperties(Rigidbody2D* source, VirtualRigidbody2D& vir, bool reverse) override {
        ++(reverse ? restores : records);
        Physics2DItem::CopyProperties(source, vir, reverse);
    }
};

TEST_F(Physics2DMgrTest, AnItemRegisteredTwiceIsRecordedAndRestoredTwice) {
    auto* twice = Item<CountingItem>("twice", 0.0f, 0.0f);
    auto* once = Item<CountingItem>("once", 5.0f, 0.0f);
    // The list keeps duplicates and handles each entry by itself. Both records of the doubled item
    // are made before the pre-order changes its velocity, so they hold the same state and the
    // second restore changes nothing further.
    manager->AddSimulateItem(twice);
    manager->AddSimulateItem(once);
    manager->AddSimulateItem(twice);
    const BodySnapshot before = BodySnapshot::Of(*twice->rig());
    // The two rounds do not affect the counts: recording and restoring happen once per entry and
    // run, not once per round.
    manager->DoPrediction(0.1f, 2, Action([&] {
                              twice->rig()->set_velocity({4.0f, 4.0f});
                          }),
                          Action([] {}));
    EXPECT_EQ(twice->records, 2);
    EXPECT_EQ(twice->restores, 2);
    EXPECT_EQ(once->records, 1);
    EXPECT_EQ(once->restores, 1);
    ExpectSame(before, BodySnapshot::Of(*twice->rig()));

    manager->RemoveSimulateItem(twice);  // the first occurrence only
    // Removing the first entry of twice, once, twice leaves once, twice.
    ASSERT_EQ(manager->items().size(), 2u);
    EXPECT_EQ(manager->items()[0].get(), once);
    EXPECT_EQ(manager->items()[1].get(), twice);
}

// A duration and the number of whole fixed steps expected from it.
struct StepCount {
    float duration;
    int steps;
};

class Physics2DStepCountTest : public physics_testing::PredictionTest,
                               public ::testing::WithParamInterface<StepCount> {};

TEST_P(Physics2DStepCountTest, WholeFixedStepsCountedInSinglePrecision) {
    ASSERT_EQ(engine::Time::fixedDeltaTime(), 0.02f);
    // Without gravity, and at speed 1, the body moves 0.02 along x per step, so its position tells
    // how many steps ran. The tolerance is far smaller than one step's distance.
    Physics2D::set_gravity({0.0f, 0.0f});
    Physics2DItem* item = Item("mover", 0.0f, 0.0f);
    item->rig()->set_velocity({1.0f, 0.0f});
    manager->Physics2DUpdate(GetParam().duration);
    EXPECT_NEAR(item->rig()->position().x, 0.02f * static_cast<float>(GetParam().steps), 1e-5f);
}

// 0.05 gives two steps and the remaining 0.01 is dropped. Multiples such as 0.06 and 0.1 are where
// rounding could lose or add a step, while 0.019 and a negative duration give none.
INSTANTIATE_TEST_SUITE_P(Durations, Physics2DStepCountTest,
                         ::testing::Values(StepCount{0.05f, 2}, StepCount{0.06f, 3},
                                           StepCount{0.04f, 2}, StepCount{0.1f, 5},
                                           StepCount{0.019f, 0}, StepCount{-1.0f, 0}));

TEST_F(Physics2DMgrTest, DurationsFixedStepsCannotUseUpAreRefused) {
    EXPECT_THROW(manager->Physics2DUpdate(std::numeric_limits<float>::infinity()),
                 engine::ArgumentError);
    // Floats near ten million lie 1 apart, so taking off 0.02 leaves the value as it was: like
    // infinity, it would never be used up.
    EXPECT_THROW(manager->Physics2DUpdate(1.0e7f), engine::ArgumentError);
    // NaN is not refused: comparisons with it are false, so it counts as no time left and the call
    // returns.
    manager->Physics2DUpdate(std::numeric_limits<float>::quiet_NaN());  // no step
}

TEST_F(Physics2DMgrTest, SimplePositionPredictionUsesTheWorldsGravity) {
    // The result is start + velocity * t + gravity * t * t / 2. For y that is 0 + 2 * 2 - 9.81 * 4
    // / 2 = 4 - 19.62 = -15.62, and for x, without gravity, 1 * 2 = 2.
    const engine::Vector2 at = manager->SimplePosPrediction({0.0f, 0.0f}, {1.0f, 2.0f}, 2.0f);
    EXPECT_FLOAT_EQ(at.x, 2.0f);
    EXPECT_FLOAT_EQ(at.y, -15.62f);
    // Now gravity pulls along x alone, which gives 1 + 1 * 4 / 2 = 3 and leaves y at 1. The value
    // is thus read from the world at the time of the call.
    Physics2D::set_gravity({1.0f, 0.0f});
    const engine::Vector2 moved = manager->SimplePosPrediction({1.0f, 1.0f}, {0.0f, 0.0f}, 2.0f);
    EXPECT_FLOAT_EQ(moved.x, 3.0f);
    EXPECT_FLOAT_EQ(moved.y, 1.0f);
}

TEST_F(Physics2DMgrTest, AThrowingPreOrderOrCallbackStillRestoresAndSwitchesBack) {
    MakeScene();
    const auto before = Snap();
    const Physics2DAction disturb = Disturb();
    // The exception comes after the bodies have been changed, so the restore has real work to do,
    // and the caller still receives the exception's own type.
    EXPECT_THROW(manager->DoPrediction(0.1f, 3, Action([&] {
                                           disturb.Invoke();
                                           throw std::runtime_error("pre-order failed");
                                       }),
                                       Action([] {})),
                 std::runtime_error);
    ExpectRestored(before, Snap());
    EXPECT_EQ(Physics2D::simulationMode(), SimulationMode2D::FixedUpdate);

    int calls = 0;
    // The first run left the mode at FixedUpdate, so it is moved away again; otherwise the check
    // after the second run would pass without any switch.
    Physics2D::set_simulationMode(SimulationMode2D::Script);
    EXPECT_THROW(manager->DoPrediction(0.1f, 3, disturb, Action([&] {
                                           // The exception in the second of three rounds ends the
                                           // run at once, so the count stays at 2.
                                           if (++calls == 2) {
                                               throw std::logic_error("callback failed");
                                           }
                                       })),
                 std::logic_error);
    EXPECT_EQ(calls, 2);
    ExpectRestored(before, Snap());
    EXPECT_EQ(Physics2D::simulationMode(), SimulationMode2D::FixedUpdate);

    EXPECT_THROW(manager->DoPrediction(0.1f, 1, Physics2DAction(), Action([] {})),
                 engine::NullReferenceError);
    // An empty callback is an error as soon as one round is due, unlike in the test with zero
    // times.
    EXPECT_THROW(manager->DoPrediction(0.1f, 1, disturb, Physics2DAction()),
                 engine::NullReferenceError);
    // The refusal of an endless duration passes out through DoPrediction, and the bodies are
    // restored as after the other failures.
    EXPECT_THROW(
        manager->DoPrediction(std::numeric_limits<float>::infinity(), 1, disturb, Action([] {})),
        engine::ArgumentError);
    ExpectRestored(before, Snap());
    // Failures that reach the caller are not logged as well.
    EXPECT_TRUE(errors.empty());
}

TEST_F(Physics2DMgrTest, AFailedRestoreDoesNotStopTheOthersAndTheFirstFailureGoesOn) {
    MakeScene();
    const auto before = Snap();
    try {
        // The callback destroys b's body once the round has run, so the restore finds nothing to
        // write b's record to. The error may leave DoPrediction only after a and c have been
        // restored.
        manager->DoPrediction(0.1f, 1, Disturb(),
                              Action([&] { engine::Object::DestroyImmediate(b->rig()); }));
        FAIL() << "the restore of b should fail";
    } catch (const engine::NullReferenceError& error) {
        EXPECT_STREQ(error.what(), physics2d_texts::kBodyGone);
    }
    // Snap would also read the destroyed body of b, so a and c are compared one by one.
    ExpectSame(before[0], BodySnapshot::Of(*a->rig()));
    ExpectSame(before[2], BodySnapshot::Of(*c->rig()));
    EXPECT_EQ(Physics2D::simulationMode(), SimulationMode2D::FixedUpdate);
    // The second attempt on b, in the restore of every recorded item, is logged.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(physics2d_texts::kBodyGone), std::string::npos);
}

TEST_F(Physics2DMgrTest, ItemsChangedDuringAPredictionFollowTheListAtItsEnd) {
    MakeScene();
    const auto before = Snap();
    // Removed during the prediction: left out of the restore.
    manager->DoPrediction(0.1f, 1, Disturb(), Action([&] { manager->RemoveSimulateItem(c); }));
    ExpectSame(before[0], BodySnapshot::Of(*a->rig()));
    // c keeps the Static type that Disturb gave it: having been recorded is not enough, it must
    // still be in the list when the restore runs.
    EXPECT_EQ(c->rig()->bodyType(), engine::RigidbodyType2D::Static);

    // Added without records of its own: its restore fails; the items recorded are restored.
    Physics2DItem* late = Item("late", 9.0f, 9.0f);
    const auto again = Snap();
    // The recording was over before the callback added late, so resuming it throws. That error
    // reaches the caller, but a and b are still put back.
    EXPECT_THROW(
        manager->DoPrediction(0.1f, 1, Disturb(), Action([&] { manager->AddSimulateItem(late); })),
        engine::NullReferenceError);
    ExpectSame(again[0], BodySnapshot::Of(*a->rig()));
    ExpectSame(again[1], BodySnapshot::Of(*b->rig()));
}

TEST_F(Physics2DMgrTest, AnItemWithoutABodyFailsTheRecordBeforeThePreOrderRuns) {
    MakeScene();
    engine::SceneObject* bare = Place("bare", 0.0f, 0.0f);
    auto* item = bare->AddComponent<Physics2DItem>();
    // The frame starts the item, so the failure below comes from the missing body and not from a
    // missing start.
    Frame(0.0f);
    // Registration accepts a null entry and an item without a body; either one fails only when a
    // prediction tries to record it.
    manager->AddSimulateItem(nullptr);
    manager->AddSimulateItem(item);
    const auto before = Snap();
    Physics2D::set_simulationMode(SimulationMode2D::Script);
    int preOrders = 0;
    try {
        manager->DoPrediction(0.1f, 1, Action([&] { ++preOrders; }), Action([] {}));
        FAIL() << "the record of the bare item should fail";
    } catch (const engine::NullReferenceError& error) {
        EXPECT_STREQ(error.what(), physics2d_texts::kNoBody);
    }
    // The record covers the whole list before the pre-order may change anything, so a failure
    // there leaves the bodies as they were. The mode is still switched to FixedUpdate.
    EXPECT_EQ(preOrders, 0);
    EXPECT_EQ(Physics2D::simulationMode(), SimulationMode2D::FixedUpdate);
    ExpectRestored(before, Snap());
    EXPECT_EQ(item->recordRig(), nullptr);

    manager->RemoveSimulateItem(item);  // the null entry fails next
    EXPECT_THROW(manager->DoPrediction(0.1f, 1, Action([] {}), Action([] {})),
                 engine::NullReferenceError);
}

TEST_F(Physics2DMgrTest, AutoRegisteredItemsTakePartFromStartUntilDestroyed) {
    auto* item = Item<AutoRegisterPhysics2DItem>("auto", 0.0f, 0.0f);
    ASSERT_EQ(manager->items().size(), 1u);
    EXPECT_EQ(manager->items()[0].get(), item);
    // Destroy takes effect with the frame that follows, and the item leaves the manager's list as
    // part of it.
    engine::Object::Destroy(item->sceneObject());
    Frame(0.0f);
    EXPECT_TRUE(manager->items().empty());
}

TEST_F(Physics2DMgrTest, TheFirstManagerStaysRegistered) {
    EXPECT_EQ(Physics2DMgr::Inst(), manager);
    // A second manager logs a warning and does not take over the instance, and destroying it must
    // not clear the entry of the first. Only the end of the registered manager makes Inst return
    // null.
    auto* second = engine::SceneObject::Create("other")->AddComponent<Physics2DMgr>();
    EXPECT_EQ(Physics2DMgr::Inst(), manager);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(physics2d_texts::kSingleton), std::string::npos);
    engine::Object::DestroyImmediate(second->sceneObject());
    EXPECT_EQ(Physics2DMgr::Inst(), manager);
    engine::Object::DestroyImmediate(manager->sceneObject());
    EXPECT_EQ(Physics2DMgr::Inst(), nullptr);

    // An auto-registered item without a manager fails its start, which the engine logs.
    Item<AutoRegisterPhysics2DItem>("orphan", 0.0f, 0.0f);
    // The error is there as soon as Item returns, so the start has already run inside that call
    // and its exception went to the log, not to the test.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(physics2d_texts::kNoManager), std::string::npos);
}

}  // namespace
