// WaitFinish and OnNextFrame on the engine's routines, on the virtual clock.
#include <gmock/gmock.h>

#include "host/shell/timers/AsyncUtil.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "tests/core/EngineFixture.h"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;

// The component host belongs to object and runs the routines, so destroying or deactivating the
// object affects them too.
class AsyncUtilTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        object = SceneObject::Create("entry");
        host = object->AddComponent<AsyncUtil>();
    }
    std::shared_ptr<SceneObject> object;
    AsyncUtil* host = nullptr;
};

TEST_F(AsyncUtilTest, ConditionAlreadyTrueEndsInsideTheStartCallAfterOneTest) {
    int tests = 0;
    auto routine = AsyncUtil::WaitFinish([&tests] {
        ++tests;
        return true;
    });
    EXPECT_EQ(tests, 0) << "creating runs nothing";
    // The first step runs inside this call, so a condition that is already true needs no frame at
    // all.
    RoutineHandle handle = host->StartRoutine(routine);
    EXPECT_TRUE(handle.finished());
    EXPECT_EQ(tests, 1);
    // -1 is the state of an ended routine; the frame and the MoveNext below must not call the
    // condition again.
    EXPECT_EQ(routine->state(), -1);
    FrameLoop::Step(0.01f);
    EXPECT_EQ(tests, 1);
    EXPECT_FALSE(routine->MoveNext()) << "an ended routine stays ended";
    EXPECT_EQ(tests, 1);
}

TEST_F(AsyncUtilTest, ConditionTrueInFrameThreeIsTestedFourTimes) {
    int tests = 0;
    // Tested once inside the start call in frame 0 and then once in each of frames 1, 2 and 3,
    // which makes 4.
    RoutineHandle handle = host->StartRoutine(AsyncUtil::WaitFinish([&tests] {
        ++tests;
        return Time::frameCount() >= 3;
    }));
    FrameLoop::Step(0.01f);
    FrameLoop::Step(0.01f);
    EXPECT_TRUE(handle.running());
    FrameLoop::Step(0.01f);
    EXPECT_TRUE(handle.finished());
    // Further frames would raise the count if the ended wait were still being stepped.
    for (int i = 0; i < 3; ++i) {
        FrameLoop::Step(0.01f);
    }
    EXPECT_EQ(tests, 4);
}

TEST_F(AsyncUtilTest, OnNextFrameRunsOnceOneFrameAfterTheStartFrame) {
    std::vector<int> ran_in;
    // A local class cannot use the test's variables, so the vector is handed over by pointer.
    class Starter : public Component {
    public:
        std::vector<int>* ran_in = nullptr;
        void Update() override {
            // Starting from Update in frame 2 checks that a routine started in the middle of a
            // frame waits for frame 3 and does not run later in the same one.
            if (Time::frameCount() == 2) {
                StartRoutine(
                    AsyncUtil::OnNextFrame([this] { ran_in->push_back(Time::frameCount()); }));
            }
        }
    };
    object->AddComponent<Starter>()->ran_in = &ran_in;
    for (int i = 0; i < 5; ++i) {
        FrameLoop::Step(0.01f);
    }
    // A single entry also shows that the action did not repeat in frames 4 and 5.
    EXPECT_THAT(ran_in, ElementsAre(3));
}

TEST_F(AsyncUtilTest, ComponentDestroyedInTheStartFrameRunsNothing) {
    int runs = 0;
    class StartThenDestroy : public Component {
    public:
        int* runs = nullptr;
        void Update() override {
            if (Time::frameCount() == 1) {
                StartRoutine(AsyncUtil::OnNextFrame([this] { ++*runs; }));
                // The destruction is deferred, so the routine does get started; it ends with its
                // component before frame 2 could run the action.
                Object::Destroy(this);  // at the end of this frame
            }
        }
    };
    object->AddComponent<StartThenDestroy>()->runs = &runs;
    for (int i = 0; i < 3; ++i) {
        FrameLoop::Step(0.01f);
    }
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(object->GetComponent<StartThenDestroy>(), nullptr);
}

TEST_F(AsyncUtilTest, DeactivationStopsAWaitSoItsCallerIsNeverResumed) {
    int tests = 0;
    bool resumed = false;
    // The pointers are parameters and not captures: a coroutine copies its parameters into its
    // frame, while captures would stay in the lambda object, which is gone after this statement.
    host->StartRoutine([](AsyncUtil* self, int* count, bool* done) -> Routine {
        co_yield self->StartRoutine(AsyncUtil::WaitFinish([count] {
            ++*count;
            return false;
        }));
        *done = true;
    }(host, &tests, &resumed));
    FrameLoop::Step(0.01f);
    object->SetActive(false);
    // Activating the object again does not bring back the routines that deactivation stopped.
    object->SetActive(true);
    FrameLoop::Step(0.01f);
    // One test in the start call and one in frame 1; none in the frame after the object was
    // switched off and on.
    EXPECT_EQ(tests, 2);
    EXPECT_FALSE(resumed);
}

TEST_F(AsyncUtilTest, CallerResumesWhenTheWaitEnds) {
    bool ready = false;
    std::vector<std::string> steps;
    host->StartRoutine([](AsyncUtil* self, bool* flag, std::vector<std::string>* out) -> Routine {
        co_yield self->StartRoutine(AsyncUtil::WaitFinish([flag] { return *flag; }));
        out->push_back("after wait in frame " + std::to_string(Time::frameCount()));
    }(host, &ready, &steps));
    FrameLoop::Step(0.01f);
    // Set between frames, so the condition is first seen true in frame 2.
    ready = true;
    FrameLoop::Step(0.01f);
    FrameLoop::Step(0.01f);
    // The caller goes on in the very frame in which the wait ends, not one later.
    EXPECT_THAT(steps, ElementsAre("after wait in frame 2"));
}

TEST_F(AsyncUtilTest, MissingConditionOrActionFailsAtTheStepThatWouldCallIt) {
    auto wait = AsyncUtil::WaitFinish(nullptr);
    // The condition is called in the first step, so the error is logged during the start call and
    // the routine is over at once.
    EXPECT_TRUE(host->StartRoutine(wait).finished());
    EXPECT_EQ(wait->state(), -1);
    EXPECT_EQ(errors.size(), 1u);

    auto next = AsyncUtil::OnNextFrame(nullptr);
    RoutineHandle handle = host->StartRoutine(next);
    // The first step only waits for the next frame, so the missing action is not noticed yet and
    // the error count stays at 1.
    EXPECT_TRUE(handle.running());
    EXPECT_EQ(errors.size(), 1u);
    FrameLoop::Step(0.01f);
    EXPECT_TRUE(handle.finished());
    EXPECT_EQ(errors.size(), 2u);
    EXPECT_EQ(next->state(), -1);
}

TEST_F(AsyncUtilTest, AFailingConditionEndsTheRoutineWithoutRetry) {
    int tests = 0;
    // The return type has to be written out, as a body that only throws would be deduced to return
    // void.
    RoutineHandle handle = host->StartRoutine(AsyncUtil::WaitFinish([&tests]() -> bool {
        ++tests;
        throw std::runtime_error("not ready");
    }));
    // The exception came in the start call; this step would test again if a failed wait were
    // retried.
    FrameLoop::Step(0.01f);
    EXPECT_TRUE(handle.finished());
    EXPECT_EQ(tests, 1);
    EXPECT_THAT(errors, ElementsAre("[exception] not ready"));
}

}  // namespace
}  // namespace engine::testing
