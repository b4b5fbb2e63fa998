// The step-wise command queue driven by the per-frame hook, one tick per frame.
#include <gmock/gmock.h>

#include "host/render/CommandQueue.h"
#include "host/render/TimerMgr.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Time.h"
#include "tests/core/EngineFixture.h"

namespace engine::testing {
namespace {

using KVRS::Rendering::CommandQueue;
using KVRS::Rendering::TimerMgr;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Steps commands through the queue and compares the journal with what each frame should have run.
// The commands are enumerators that mostly note a line with the frame number at every step, so "a
// 1 @2" tells both which step ran and when. The fixture empties the static update delegate and
// initializes the timer manager before it builds the queue, because the queue attaches itself to
// that delegate on construction. From then on FrameLoop::Step drives it, one step per frame.
std::string Tick() {
    return " @" + std::to_string(Time::frameCount());
}

// Takes `more` + 1 steps: MoveNext reports true `more` times, then false.
Routine Command(std::string name, int more) {
    for (int step = 0;; ++step) {
        Note(name + " " + std::to_string(step) + Tick());
        // The last note belongs to the step that returns false, so an ending step still does work:
        // with more = 2 the notes are 0, 1 and 2.
        if (step == more) {
            co_return;
        }
        co_yield nullptr;
    }
}

std::unique_ptr<Enumerator> Make(std::string name, int more) {
    return std::make_unique<Routine>(Command(std::move(name), more));
}

class CommandQueueTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The delegate is static, so it is emptied here to let the size checks count this test's
        // handlers alone.
        TimerMgr::defaultUpdateDelegate = {};
        TimerMgr::Initialize();
        queue = std::make_unique<CommandQueue>();
    }
    void TearDown() override {
        // The queue detaches itself when destroyed, so it goes before the delegate is emptied and
        // the engine is reset.
        queue.reset();
        TimerMgr::defaultUpdateDelegate = {};
        EngineTest::TearDown();
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            FrameLoop::Step(0.01f);
        }
    }
    std::unique_ptr<CommandQueue> queue;
};

TEST_F(CommandQueueTest, QueuingStepsNothingAndTheFirstStepComesNextTick) {
    EXPECT_TRUE(queue->isCompleted);
    queue->Queue(Make("a", 0));
    EXPECT_THAT(Take(), IsEmpty());
    EXPECT_FALSE(queue->isCompleted);
    Frames(1);
    EXPECT_THAT(Take(), ElementsAre("a 0 @1"));
    EXPECT_FALSE(queue->isCompleted) << "completion shows one tick after the last command ended";
    Frames(1);
    EXPECT_TRUE(queue->isCompleted);
}

TEST_F(CommandQueueTest, CommandsRunOneAfterAnotherOneStepPerTick) {
    queue->Queue(Make("a", 2));
    queue->Queue(Make("b", 0));
    queue->Queue(Make("c", 1));
    // The commands need 3 + 1 + 2 = 6 steps. A command that ends on one tick is followed by the
    // next one on the very next tick, with no idle tick between them.
    Frames(6);
    EXPECT_THAT(Take(), ElementsAre("a 0 @1", "a 1 @2", "a 2 @3", "b 0 @4", "c 0 @5", "c 1 @6"));
    EXPECT_FALSE(queue->isCompleted);
    Frames(1);
    EXPECT_TRUE(queue->isCompleted);
}

Routine YieldsWaits() {
    Note("step 0" + Tick());
    co_yield Yield::Seconds(1000.0f);
    Note("step 1" + Tick());
    // The nested routine would leave a line in the journal if anything stepped it; the expected
    // list has none.
    co_yield [](int) -> Routine {
        Note("nested ran");
        co_return;
    }(0);
    Note("step 2" + Tick());
    co_yield Yield::Until([] { return false; });
    Note("step 3" + Tick());
}

TEST_F(CommandQueueTest, YieldedValuesAreNeitherRunNorAwaited) {
    queue->Queue(std::make_unique<Routine>(YieldsWaits()));
    Frames(5);
    EXPECT_THAT(Take(), ElementsAre("step 0 @1", "step 1 @2", "step 2 @3", "step 3 @4"));
}

// Throws in its first step, then takes two more.
class Flaky : public Enumerator {
public:
    bool MoveNext() override {
        // The count rises before the throw, so the second call moves on to step 2 instead of
        // failing again.
        ++steps_;
        Note("flaky " + std::to_string(steps_) + Tick());
        if (steps_ == 1) {
            throw std::runtime_error("download failed");
        }
        return steps_ < 3;
    }
    const Yield& Current() const override { return current_; }

private:
    int steps_ = 0;
    Yield current_;
};

Routine ThrowsAtOnce() {
    Note("throwing" + Tick());
    throw std::runtime_error("load failed");
    // Never reached, but the keyword makes this function a coroutine. Without it the exception
    // would leave the call itself and not the first MoveNext.
    co_return;
}

TEST_F(CommandQueueTest, AThrowingStepIsSteppedAgainAndLaterHandlersMissThatFrame) {
    // This handler is added behind the queue's own, so an exception from the queue's step skips it
    // for that frame: there is no "after @1".
    TimerMgr::defaultUpdateDelegate +=
        Callback<void()>::FromFunctor([] { Note("after" + Tick()); });
    queue->Queue(std::make_unique<Flaky>());
    queue->Queue(Make("next", 0));
    Frames(5);
    EXPECT_THAT(Take(), ElementsAre("flaky 1 @1", "flaky 2 @2", "after @2", "flaky 3 @3",
                                    "after @3", "next 0 @4", "after @4", "after @5"));
    EXPECT_THAT(errors, ElementsAre("[exception] download failed"));
}

TEST_F(CommandQueueTest, ACommandThatThrewAndThenReportsTheEndEndsOnTheNextTick) {
    queue->Queue(std::make_unique<Routine>(ThrowsAtOnce()));
    queue->Queue(Make("next", 0));
    // The throw on frame 1 leaves the command current. Frame 2 steps it again and gets false from
    // the finished coroutine without a note, so "next" has to wait for frame 3.
    Frames(3);
    EXPECT_THAT(Take(), ElementsAre("throwing @1", "next 0 @3"));
    EXPECT_THAT(errors, ElementsAre("[exception] load failed"));
}

TEST_F(CommandQueueTest, ClearMidwayDropsEverythingAndEmptiesThePool) {
    queue->Queue(Make("a", 5));
    queue->Queue(Make("b", 0));
    // Each queued command takes one node, so 18 left after two commands means a starting stock of
    // 20.
    EXPECT_EQ(queue->poolCount(), 18u);
    Frames(2);
    queue->Clear();
    EXPECT_TRUE(queue->isCompleted);
    EXPECT_EQ(queue->poolCount(), 0u);
    // These frames step nothing but still count, which is why the next command runs at frame 5.
    Frames(2);
    EXPECT_THAT(Take(), ElementsAre("a 0 @1", "a 1 @2"));

    queue->Queue(Make("c", 0));
    EXPECT_EQ(queue->poolCount(), 0u);
    Frames(1);
    EXPECT_THAT(Take(), ElementsAre("c 0 @5"));
    EXPECT_EQ(queue->poolCount(), 1u) << "the fresh node went back to the pool";
}

TEST_F(CommandQueueTest, MoreThanTwentyCommandsGrowThePool) {
    for (int i = 0; i < 25; ++i) {
        queue->Queue(Make("c" + std::to_string(i), 0));
    }
    // The first 20 commands use up the stock and the other 5 get new nodes. All 25 are kept
    // afterwards.
    EXPECT_EQ(queue->poolCount(), 0u);
    Frames(25);
    EXPECT_EQ(Take().size(), 25u);
    EXPECT_EQ(queue->poolCount(), 25u);
}

TEST_F(CommandQueueTest, StartAttachesOnceStopDetaches) {
    EXPECT_EQ(TimerMgr::defaultUpdateDelegate.size(), 1u);
    // The queue is already attached, and a second handler would step it twice per frame.
    queue->Start();
    EXPECT_EQ(TimerMgr::defaultUpdateDelegate.size(), 1u);
    queue->Stop();
    queue->Stop();
    EXPECT_TRUE(TimerMgr::defaultUpdateDelegate.empty());
    EXPECT_FALSE(queue->running());
    queue->DoNext();  // nothing current: nothing happens
    queue->Start();
    EXPECT_TRUE(queue->running());
    queue.reset();
    EXPECT_TRUE(TimerMgr::defaultUpdateDelegate.empty()) << "a destroyed queue detaches itself";
}

TEST_F(CommandQueueTest, StopThenAddCommandQueuesWithoutStepping) {
    CommandQueue& shared = CommandQueue::instance();
    EXPECT_EQ(&shared, &CommandQueue::instance());
    shared.Stop();
    CommandQueue::AddCommand(Command("shared", 0));
    Frames(2);
    EXPECT_THAT(Take(), IsEmpty());
    shared.Start();
    Frames(1);
    EXPECT_THAT(Take(), ElementsAre("shared 0 @3"));
    // The fixture destroys just its own queue, so the shared one is detached and emptied by hand.
    shared.Stop();
    shared.Clear();
    EXPECT_THROW(CommandQueue::AddCommand(std::unique_ptr<Enumerator>()), NullReferenceError);
}

TEST_F(CommandQueueTest, AStepMayClearItsOwnQueue) {
    CommandQueue* self = queue.get();
    // The queue comes in as a parameter because the coroutine frame keeps its parameters, while a
    // capture would vanish with the temporary lambda before the first step.
    queue->Queue(std::make_unique<Routine>([](CommandQueue* q) -> Routine {
        Note("clearing");
        // Clear drops the command that is running right now, so its coroutine must stay alive
        // until this MoveNext returns.
        q->Clear();
        Note("still alive");
        co_yield nullptr;
        Note("never");
    }(self)));
    queue->Queue(Make("dropped", 0));
    Frames(3);
    EXPECT_THAT(Take(), ElementsAre("clearing", "still alive"));
    EXPECT_TRUE(queue->isCompleted);
}

}  // namespace
}  // namespace engine::testing
