// The per-frame hook's place in the frame loop and its multicast delegate.
#include <gmock/gmock.h>

#include "host/render/TimerMgr.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "tests/core/EngineFixture.h"

namespace engine::testing {
namespace {

using KVRS::Rendering::TimerMgr;
using ::testing::ElementsAre;

// Installs the timer hook into the frame loop and reads the loop back as lists of names, to check
// where the hook lands and when it is left out. Further tests step frames and record the order in
// which component updates and the hook's delegate run. The delegate is static and outlives a test,
// so it is emptied on both sides of each one; otherwise a callback bound to a test's local object
// could be called after that object is gone.
class TimerMgrTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        TimerMgr::defaultUpdateDelegate = {};
    }
    void TearDown() override {
        TimerMgr::defaultUpdateDelegate = {};
        EngineTest::TearDown();
    }
};

// "phase/system" for every second-level entry, in loop order.
std::vector<std::string> Shape(const LoopSystem& loop) {
    std::vector<std::string> shape;
    for (const auto& phase : loop.subSystems) {
        shape.push_back(phase.typeName);
        for (const auto& system : phase.subSystems) {
            // The star marks an entry tagged with the TimerMgr type, whatever its name, so two
            // shapes are equal only if names, order and tags all agree.
            shape.push_back(phase.typeName + "/" + system.typeName +
                            (system.IsType(typeid(TimerMgr)) ? "*" : ""));
        }
    }
    return shape;
}

// Lists the systems of the first phase named "Update" in running order, with the same star for
// tagged entries. The result is empty when there is no such phase.
std::vector<std::string> UpdatePhase() {
    for (const auto& phase : FrameLoop::GetCurrentLoop().subSystems) {
        if (phase.typeName == "Update") {
            std::vector<std::string> names;
            for (const auto& system : phase.subSystems) {
                names.push_back(system.typeName + (system.IsType(typeid(TimerMgr)) ? "*" : ""));
            }
            return names;
        }
    }
    return {};
}

TEST_F(TimerMgrTest, LandsDirectlyAfterDelayedTasksAndOnlyOnce) {
    TimerMgr::Initialize();
    EXPECT_THAT(UpdatePhase(),
                ElementsAre("ComponentsUpdate", "ScriptRunDelayedTasks", "TimerMgr*"));
    // Taken after the first Initialize, so the comparison shows that a second call adds nothing
    // anywhere in the two levels, not just in Update.
    const auto once = Shape(FrameLoop::GetCurrentLoop());
    TimerMgr::Initialize();
    EXPECT_EQ(Shape(FrameLoop::GetCurrentLoop()), once);
}

TEST_F(TimerMgrTest, GoesFirstInUpdateWithoutADelayedTaskSystem) {
    LoopSystem loop = FrameLoop::GetDefaultLoop();
    for (auto& phase : loop.subSystems) {
        if (phase.typeName == "Update") {
            // Index 1 is ScriptRunDelayedTasks, as the expected order in the test above shows.
            // Erasing from the inner list does not disturb the outer loop, which walks the phases.
            phase.subSystems.erase(phase.subSystems.begin() + 1);
        }
    }
    FrameLoop::SetLoop(loop);
    TimerMgr::Initialize();
    // Without its anchor the hook goes to the front of the phase, before ComponentsUpdate, not to
    // the end.
    EXPECT_THAT(UpdatePhase(), ElementsAre("TimerMgr*", "ComponentsUpdate"));
}

TEST_F(TimerMgrTest, WithoutAnUpdatePhaseTheLoopStaysUnchanged) {
    LoopSystem loop = FrameLoop::GetDefaultLoop();
    for (auto& phase : loop.subSystems) {
        if (phase.typeName == "Update") {
            phase.typeName = "UpdateLater";  // "Update" must match exactly
        }
    }
    FrameLoop::SetLoop(loop);
    const auto before = Shape(FrameLoop::GetCurrentLoop());
    // The failure must come before the loop is changed, so the shape taken just before has to
    // match afterwards.
    EXPECT_THROW(TimerMgr::Initialize(), IndexOutOfRangeError);
    EXPECT_EQ(Shape(FrameLoop::GetCurrentLoop()), before);
}

TEST_F(TimerMgrTest, AnEntryTaggedTimerMgrElsewhereCountsAsInstalled) {
    LoopSystem loop = FrameLoop::GetDefaultLoop();
    // The entry has another name but carries the TimerMgr type tag. Initialize goes by the tag, so
    // it takes the hook as present and adds none to Update.
    loop.subSystems[0].subSystems.push_back(LoopSystem::Of<TimerMgr>("SomeoneElse"));
    FrameLoop::SetLoop(loop);
    const auto before = Shape(FrameLoop::GetCurrentLoop());
    TimerMgr::Initialize();
    EXPECT_EQ(Shape(FrameLoop::GetCurrentLoop()), before);
}

TEST_F(TimerMgrTest, RunsFromTheEarliestStartupHookAndCallsTheDelegateOncePerFrame) {
    // Initialize is only handed over here, not called by the test. By the time the first scene
    // exists, the hook must be in the loop.
    FrameLoop::AddEarliestStartup(&TimerMgr::Initialize);
    SceneManager::CreateScene("start");
    EXPECT_THAT(UpdatePhase(),
                ElementsAre("ComponentsUpdate", "ScriptRunDelayedTasks", "TimerMgr*"));

    class Probe : public Component {
    public:
        void Update() override { Note("update"); }
        void LateUpdate() override { Note("late"); }
    };
    // The returned pointer is dropped at once; the active scene keeps the object alive for the
    // frames below.
    SceneObject::Create()->AddComponent<Probe>();
    TimerMgr::defaultUpdateDelegate += Callback<void()>::FromFunctor([] { Note("hook"); });
    FrameLoop::Step(0.01f);
    FrameLoop::Step(0.01f);
    // The hook sits behind ComponentsUpdate in the same phase, so it runs after Update and before
    // LateUpdate in both frames.
    EXPECT_THAT(Take(), ElementsAre("update", "hook", "late", "update", "hook", "late"));
}

// A bound target for delegate entries. Two callbacks to Run on the same Handler compare equal, so
// a freshly bound one can detach an earlier one, while a and b stay distinct.
struct Handler {
    std::string name;
    void Run() { Note(name); }
};

TEST_F(TimerMgrTest, DetachingRemovesTheMostRecentlyAttachedEqualHandler) {
    TimerMgr::Initialize();
    Handler a{"a"}, b{"b"};
    auto& hook = TimerMgr::defaultUpdateDelegate;
    hook += Callback<void()>::Bind(&a, &Handler::Run);
    hook += Callback<void()>::Bind(&b, &Handler::Run);
    hook += Callback<void()>::Bind(&a, &Handler::Run);
    hook += Callback<void()>::Bind(&b, &Handler::Run);
    // The list is a, b, a, b. Removing the last equal entry leaves a, b, b; removing the first
    // would have left b, a, b.
    hook -= Callback<void()>::Bind(&a, &Handler::Run);
    FrameLoop::Step(0.01f);
    EXPECT_THAT(Take(), ElementsAre("a", "b", "b"));
    // Takes out the remaining a and then both b entries, one per call, since a detach removes a
    // single entry and not all equal ones.
    hook -= Callback<void()>::Bind(&a, &Handler::Run);
    hook -= Callback<void()>::Bind(&b, &Handler::Run);
    hook -= Callback<void()>::Bind(&b, &Handler::Run);
    EXPECT_TRUE(hook.empty());
    FrameLoop::Step(0.01f);  // an empty delegate is not invoked
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace engine::testing
