// Frame routines and named delayed calls on the virtual clock.
#include <gmock/gmock.h>

#include <limits>

#include "platform/core/AsyncOperation.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "tests/core/EngineFixture.h"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Runs routines and named delayed calls on one host component and reads from the journal in which
// frame each of them went on. Frame notes its number before it steps, so whatever a frame does
// stands behind its heading, and lines written by StartRoutine itself stand ahead of it. Events
// leaves out the host's lifecycle lines, while Take keeps them where the order against the updates
// matters. The repeating calls at the end use the same fixture.
class RoutineTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        object = SceneObject::Create("host");
        host = object->AddComponent<Recorder>();
        // Drops the host's Awake and OnEnable lines, so tests begin with an empty journal.
        Take();
    }
    // Steps one frame and names it in the journal.
    void Frame(float seconds = 0.01f) {
        // The count rises inside Step, so the coming frame is the present count plus one.
        Note("frame " + std::to_string(Time::frameCount() + 1));
        FrameLoop::Step(seconds);
    }
    // The journal without the host recorder's own lifecycle lines.
    std::vector<std::string> Events() {
        std::vector<std::string> kept;
        for (auto& line : Take()) {
            // A match at position 0 marks a line of the host, whose label is "r". The dot matters:
            // "r.Update" is dropped, while "real" is kept.
            if (line.rfind("r.", 0) != 0) {
                kept.push_back(std::move(line));
            }
        }
        return kept;
    }
    std::shared_ptr<SceneObject> object;
    Recorder* host = nullptr;
};

// Takes count + 1 steps, the last of which writes the end note: a count of 2 gives "t 0", "t 1"
// and "t end".
Routine Ticks(std::string name, int count) {
    for (int i = 0; i < count; ++i) {
        Note(name + " " + std::to_string(i));
        co_yield nullptr;
    }
    Note(name + " end");
}

TEST_F(RoutineTest, FirstStepInsideStartThenOnePerFrameAfterUpdates) {
    // The body runs up to its first yield before StartRoutine returns, so "t 0" comes ahead of
    // frame 1. Later steps fall between Update and LateUpdate.
    RoutineHandle handle = host->StartRoutine(Ticks("t", 2));
    EXPECT_TRUE(handle.running());
    Frame();
    Frame();
    Frame();
    EXPECT_THAT(Take(), ElementsAre("t 0", "frame 1", "r.Start", "r.Update", "t 1", "r.LateUpdate",
                                    "frame 2", "r.FixedUpdate", "r.Update", "t end", "r.LateUpdate",
                                    "frame 3", "r.Update", "r.LateUpdate"));
    EXPECT_TRUE(handle.finished());
}

Routine Waits() {
    co_yield Yield::Seconds(0.05f);
    Note("scaled");
    co_yield Yield::SecondsRealtime(0.05f);
    Note("real");
    co_yield Yield::FixedStep();
    Note("fixed step");
    co_yield Yield::EndOfFrame();
    Note("end of frame");
}

TEST_F(RoutineTest, WaitsForScaledAndRealSecondsFixedStepsAndEndOfFrame) {
    Time::set_timeScale(0.5f);
    host->StartRoutine(Waits());
    for (int i = 0; i < 12; ++i) {
        Frame(0.01f);
    }
    // 0.05 scaled seconds at half speed take 10 frames of 0.01 s; 0.05 real seconds then 5.
    EXPECT_THAT(Events(), ElementsAre("frame 1", "frame 2", "frame 3", "frame 4", "frame 5",
                                      "frame 6", "frame 7", "frame 8", "frame 9", "frame 10",
                                      "scaled", "frame 11", "frame 12"));
    Time::set_timeScale(1.0f);
    // The real-time wait began in frame 10 and has 0.02 s behind it. Frames of 0.02 s bring it to
    // 0.04 and 0.06, so it ends in frame 14. The fixed step follows in frame 15, and the end of
    // that same frame resumes the last wait.
    for (int i = 0; i < 6; ++i) {
        Frame(0.02f);
    }
    EXPECT_THAT(Events(), ElementsAre("frame 13", "frame 14", "real", "frame 15", "fixed step",
                                      "end of frame", "frame 16", "frame 17", "frame 18"));
}

// Keeps a pointer to the caller's flag, so the flag must live for as long as the routine can be
// stepped.
Routine WaitForFlag(const bool* flag) {
    co_yield Yield::Until([flag] { return *flag; });
    Note("flag seen");
}

Routine Child() {
    Note("child 0");
    co_yield nullptr;
    Note("child 1");
}

Routine Parent() {
    Note("parent before");
    // The child's first step runs inside this same step, and the parent goes on in the frame in
    // which the child ends, without losing a frame at either point.
    co_yield Child();
    Note("parent after");
}

TEST_F(RoutineTest, ConditionsNestedRoutinesAndStartedRoutines) {
    bool flag = false;
    host->StartRoutine(WaitForFlag(&flag));
    Frame();
    flag = true;
    Frame();
    Frame();
    EXPECT_THAT(Events(), ElementsAre("frame 1", "frame 2", "flag seen", "frame 3"));

    host->StartRoutine(Parent());
    Frame();
    Frame();
    EXPECT_THAT(Events(), ElementsAre("parent before", "child 0", "frame 4", "child 1",
                                      "parent after", "frame 5"));

    RoutineHandle started = host->StartRoutine(Ticks("inner", 1));
    host->StartRoutine([](RoutineHandle inner) -> Routine {
        // Waiting on a handle does not step the other routine a second time: "inner end" appears
        // once, and the waiter resumes in that same frame.
        co_yield inner;
        Note("waited");
    }(started));
    Frame();
    Frame();
    EXPECT_THAT(Events(), ElementsAre("inner 0", "frame 6", "inner end", "waited", "frame 7"));
}

TEST_F(RoutineTest, WaitingForAnAsyncOperation) {
    auto operation = std::make_shared<AsyncOperation>();
    // The operation is a parameter, which the coroutine frame keeps; a capture would be gone with
    // the temporary lambda.
    host->StartRoutine([](std::shared_ptr<AsyncOperation> op) -> Routine {
        co_yield op;
        Note("loaded");
    }(operation));
    Frame();
    operation->SetProgress(0.5f);
    Frame();
    operation->Complete();
    // Complete brings the progress to 1 even though it was last set to 0.5.
    EXPECT_FLOAT_EQ(operation->progress(), 1.0f);
    Frame();
    EXPECT_THAT(Events(), ElementsAre("frame 1", "frame 2", "frame 3", "loaded"));
}

TEST_F(RoutineTest, StoppedByDeactivationAndDestroyButNotByDisable) {
    RoutineHandle a = host->StartRoutine(Ticks("a", 100));
    // Disabling the component leaves its routines running. Deactivating the object stops them for
    // good, and activating it again does not bring them back.
    host->set_enabled(false);
    Frame();
    EXPECT_THAT(Events(), ElementsAre("a 0", "frame 1", "a 1"));
    object->SetActive(false);
    EXPECT_TRUE(a.stopped());
    object->SetActive(true);
    Frame();
    EXPECT_THAT(Events(), ElementsAre("frame 2"));

    RoutineHandle b = host->StartRoutine(Ticks("b", 100));
    // The destruction waits for the end of the frame, so the routine still takes the step "b 1"
    // before it is stopped.
    Object::Destroy(host);
    Frame();
    EXPECT_TRUE(b.stopped());
    Frame();
    EXPECT_THAT(Events(), ElementsAre("b 0", "frame 3", "b 1", "frame 4"));
}

TEST_F(RoutineTest, StopOneOrAllAndRefusedOnInactiveObjects) {
    RoutineHandle a = host->StartRoutine(Ticks("a", 100));
    RoutineHandle b = host->StartRoutine(Ticks("b", 100));
    // The first step already ran inside StartRoutine, so stopping now takes away only the later
    // ones.
    host->StopRoutine(a);
    Frame();
    host->StopAllRoutines();
    Frame();
    EXPECT_THAT(Events(), ElementsAre("a 0", "b 0", "frame 1", "b 1", "frame 2"));

    object->SetActive(false);
    // Starting on an inactive object does not throw; it logs one error and returns an invalid
    // handle.
    RoutineHandle refused = host->StartRoutine(Ticks("c", 1));
    EXPECT_FALSE(refused.valid());
    EXPECT_EQ(errors.size(), 1u);
    // The object is still inactive here, so the null check comes ahead of that refusal.
    EXPECT_THROW(host->StartRoutine(std::shared_ptr<Enumerator>()), NullReferenceError);
}

Routine Fails() {
    Note("step 1");
    co_yield nullptr;
    throw std::runtime_error("step 2 failed");
}

TEST_F(RoutineTest, AThrowingStepEndsTheRoutineAndIsLogged) {
    RoutineHandle handle = host->StartRoutine(Fails());
    Frame();
    // The second step throws in this frame. The exception ends up in the log, and the handle
    // reports the routine as finished.
    Frame();
    EXPECT_TRUE(handle.finished());
    EXPECT_THAT(errors, ElementsAre("[exception] step 2 failed"));
    EXPECT_THAT(Events(), ElementsAre("step 1", "frame 1", "frame 2"));
}

TEST_F(RoutineTest, SteppedByHandTheExceptionReachesTheCallerOnce) {
    Routine routine = Fails();
    EXPECT_TRUE(routine.MoveNext());
    EXPECT_EQ(routine.Current().kind(), Yield::Kind::NextFrame);
    // The exception passes through MoveNext once. The coroutine is then at its end, so further
    // calls return false and run nothing.
    EXPECT_THROW(routine.MoveNext(), std::runtime_error);
    EXPECT_FALSE(routine.MoveNext());
    EXPECT_TRUE(routine.done());

    Routine ticks = Ticks("hand", 1);
    EXPECT_TRUE(ticks.MoveNext());
    EXPECT_FALSE(ticks.MoveNext());
    EXPECT_FALSE(ticks.MoveNext());
    EXPECT_THAT(Take(), ElementsAre("step 1", "hand 0", "hand end"));
}

TEST_F(RoutineTest, RoutineStoppingItsOwnObjectFromInsideAStep) {
    host->StartRoutine([](SceneObject* self) -> Routine {
        co_yield nullptr;
        Note("deactivating");
        // This stops the routine while it is executing. The step still runs on to its next yield,
        // so the coroutine must not be destroyed before that.
        self->SetActive(false);
        Note("still running this step");
        co_yield nullptr;
        Note("never");
    }(object.get()));
    Frame();
    Frame();
    EXPECT_THAT(Events(),
                ElementsAre("frame 1", "deactivating", "still running this step", "frame 2"));
}

TEST_F(RoutineTest, DelayedCallsRunOnceOnTimeAndSurviveDeactivation) {
    host->Invoke("ping", 0.03f, [] { Note("ping"); });
    host->Invoke("pong", 0.03f, [] { Note("pong"); });
    EXPECT_TRUE(host->IsInvoking("ping"));
    host->CancelInvoke("pong");
    // Unlike routines, delayed calls go on while the object is inactive: three frames of 0.01 s
    // reach the 0.03 s delay, and "ping" runs in frame 3.
    object->SetActive(false);
    Frame(0.01f);
    Frame(0.01f);
    Frame(0.01f);
    Frame(0.01f);
    EXPECT_THAT(Events(), ElementsAre("frame 1", "frame 2", "frame 3", "ping", "frame 4"));
    EXPECT_FALSE(host->IsInvoking());

    // Even a delay of zero waits for a frame, so destroying the host first drops the call.
    host->Invoke("late", 0.0f, [] { Note("late"); });
    Object::DestroyImmediate(host);
    Frame();
    EXPECT_THAT(Events(), ElementsAre("frame 5"));
}

TEST_F(RoutineTest, DelayedCallFailureIsLoggedAndOthersRun) {
    host->Invoke("bad", 0.0f, [] { throw std::runtime_error("call failed"); });
    host->Invoke("good", 0.0f, [] { Note("good"); });
    // A call without an action is logged as an error too, which together with "bad" gives the two
    // lines counted below.
    host->Invoke("none", 0.0f, nullptr);
    Frame();
    EXPECT_THAT(Events(), ElementsAre("frame 1", "good"));
    EXPECT_EQ(errors.size(), 2u);
}

}  // namespace
}  // namespace engine::testing

namespace engine::testing {
namespace {

class RepeatingCallTest : public RoutineTest {};

TEST_F(RepeatingCallTest, RunsAfterTheDelayThenEveryPeriodUntilCancelled) {
    Frame(0.01f);  // the clock at 0.01
    Take();
    host->InvokeRepeating("tick", 0.02f, 0.03f,
                          [] { Note("tick at " + std::to_string(Time::frameCount())); });
    EXPECT_TRUE(host->IsInvoking("tick"));
    for (int i = 0; i < 9; ++i) {
        FrameLoop::Step(0.01f);  // frames 2 .. 10, time 0.02 .. 0.10
    }
    // Due at 0.03, 0.06, 0.09: frames 3, 6 and 9.
    EXPECT_THAT(Events(), ElementsAre("tick at 3", "tick at 6", "tick at 9"));
    host->CancelInvoke("tick");
    EXPECT_FALSE(host->IsInvoking());
    // The clock goes from 0.10 to 0.15 and passes the next due time of 0.12, so a call that was
    // not cancelled would show up here.
    FrameLoop::Step(0.05f);
    EXPECT_THAT(Events(), IsEmpty());
}

TEST_F(RepeatingCallTest, AtMostOneRunPerPassWhateverThePeriod) {
    // Covers zero, negative, not-a-number and infinite periods, and one that fits 50 times into a
    // frame of 0.05 s. All must give one run per frame, with no loop to catch up on missed
    // periods.
    for (float period : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(),
                         std::numeric_limits<float>::infinity(), 0.001f}) {
        int runs = 0;
        host->InvokeRepeating("fast", 0.0f, period, [&runs] { ++runs; });
        FrameLoop::Step(0.05f);
        FrameLoop::Step(0.05f);
        FrameLoop::Step(0.05f);
        EXPECT_EQ(runs, 3) << period;
        // The action refers to the local counter, so it must be cancelled before the counter goes
        // out of scope.
        host->CancelInvoke();
    }
}

TEST_F(RepeatingCallTest, CancelledFromItsOwnActionAndEndedWithItsComponent) {
    int runs = 0;
    host->InvokeRepeating("self", 0.0f, 0.0f, [this, &runs] {
        ++runs;
        // The call is removed while its own action is running, so the action has to stay alive
        // until it returns.
        host->CancelInvoke("self");
    });
    FrameLoop::Step(0.01f);
    FrameLoop::Step(0.01f);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(host->IsInvoking("self"));

    host->InvokeRepeating("gone", 0.0f, 0.0f, [] { Note("gone"); });
    Object::DestroyImmediate(host);
    FrameLoop::Step(0.01f);
    EXPECT_THAT(Events(), IsEmpty());
}

}  // namespace
}  // namespace engine::testing
