// The frame loop tree, its clocks and Time.
#include <gmock/gmock.h>

#include "platform/core/Dispatcher.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "tests/core/EngineFixture.h"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Steps the frame loop with chosen frame lengths and checks the tree of systems it runs, the
// startup hooks and the clocks that Time reports. The base fixture resets the engine before each
// case, so frame counts and clocks begin at zero. Systems, hooks and small probe components leave
// notes or values behind, and exceptions they throw turn up in the captured error lines while the
// frame carries on.
class FrameLoopTest : public EngineTest {};

// Looks at the direct children of the root and not deeper. The result points into the tree passed
// in, so that tree must outlive it; null means that no phase has the name.
const LoopSystem* Phase(const LoopSystem& root, const std::string& name) {
    for (const auto& phase : root.subSystems) {
        if (phase.typeName == name) {
            return &phase;
        }
    }
    return nullptr;
}

TEST_F(FrameLoopTest, DefaultLoopHasTheUpdatePhaseWithDelayedTasks) {
    const LoopSystem loop = FrameLoop::GetCurrentLoop();
    std::vector<std::string> phases;
    for (const auto& phase : loop.subSystems) {
        phases.push_back(phase.typeName);
        EXPECT_NE(phase.type, nullptr) << phase.typeName;
    }
    EXPECT_THAT(phases, ElementsAre("Initialization", "EarlyUpdate", "FixedUpdate", "Update",
                                    "PreLateUpdate", "LateUpdate", "PostLateUpdate"));
    const LoopSystem* update = Phase(loop, "Update");
    ASSERT_NE(update, nullptr);
    bool found = false;
    for (const auto& system : update->subSystems) {
        found = found || system.typeName.find("ScriptRunDelayedTasks") != std::string::npos;
    }
    EXPECT_TRUE(found);
}

struct MySystem {};

TEST_F(FrameLoopTest, ChangedLoopRunsFromTheNextFrameAndThrowingSystemsAreLogged) {
    // This is a copy, so the edits below take effect only once SetLoop hands it back.
    LoopSystem loop = FrameLoop::GetCurrentLoop();
    // Index 3 is Update in the default order: Initialization, EarlyUpdate, FixedUpdate, Update.
    auto& update = loop.subSystems[3];
    // The failing system goes to the front and the noting one to the back, so "after" proves that
    // the rest of the phase survives the exception.
    update.subSystems.insert(update.subSystems.begin(), LoopSystem::Of<MySystem>("Failing", [] {
                                 Note("failing");
                                 throw std::runtime_error("system broke");
                             }));
    update.subSystems.push_back(LoopSystem::Of<MySystem>("After", [] { Note("after"); }));
    FrameLoop::SetLoop(loop);
    EXPECT_TRUE(
        FrameLoop::GetCurrentLoop().subSystems[3].subSystems.front().IsType(typeid(MySystem)));

    FrameLoop::Step(0.01f);
    FrameLoop::Step(0.01f);
    EXPECT_THAT(Take(), ElementsAre("failing", "after", "failing", "after"));
    EXPECT_THAT(errors, ElementsAre("[exception] system broke", "[exception] system broke"));

    FrameLoop::SetLoop(FrameLoop::GetDefaultLoop());
    FrameLoop::Step(0.01f);
    EXPECT_TRUE(Take().empty());
}

TEST_F(FrameLoopTest, EarliestStartupRunsOnceBeforeTheFirstScene) {
    FrameLoop::AddEarliestStartup(
        [] { Note("hook sees " + std::to_string(SceneManager::sceneCount()) + " scenes"); });
    FrameLoop::AddEarliestStartup([] { throw std::runtime_error("hook failed"); });
    FrameLoop::AddEarliestStartup([] { Note("third hook"); });
    EXPECT_FALSE(FrameLoop::earliestStartupDone());
    // The first hook reports 0 scenes, so the hooks have to run before this scene is counted and
    // cannot wait for the frame below.
    SceneManager::CreateScene("start");
    FrameLoop::Step(0.01f);
    EXPECT_THAT(Take(), ElementsAre("hook sees 0 scenes", "third hook"));
    EXPECT_THAT(errors, ElementsAre("[exception] hook failed"));
}

TEST_F(FrameLoopTest, TimeScaledUnscaledAndFixedSteps) {
    std::vector<std::string> fixed;
    class FixedProbe : public Component {
    public:
        // A local class cannot use the local variables of its enclosing function, so the list is
        // reached through a pointer.
        std::vector<std::string>* out = nullptr;
        void FixedUpdate() override {
            // Four characters turn "0.020000" into "0.02". A "!" is added if the step does not see
            // the fixed delta, which would make the comparison fail.
            out->push_back(std::to_string(Time::fixedTime()).substr(0, 4) +
                           (Time::inFixedTimeStep() && Time::deltaTime() == 0.02f ? "" : "!"));
        }
    };
    auto object = SceneObject::Create();
    object->AddComponent<FixedProbe>()->out = &fixed;

    EXPECT_EQ(Time::frameCount(), 0);
    // 0.05 s holds two fixed steps of 0.02 s. The remaining 0.01 s carries over, so the next frame
    // has 0.06 s to use and runs three.
    FrameLoop::Step(0.05f);
    EXPECT_EQ(Time::frameCount(), 1);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.05f);
    EXPECT_FALSE(Time::inFixedTimeStep());
    EXPECT_THAT(fixed, ElementsAre("0.02", "0.04"));
    FrameLoop::Step(0.05f);
    EXPECT_THAT(fixed, ElementsAre("0.02", "0.04", "0.06", "0.08", "0.10"));

    Time::set_timeScale(0.5f);
    // At half speed 0.1 s counts as 0.05 s, so scaled time is 0.15 while unscaled time is 0.05 +
    // 0.05 + 0.1 = 0.2. Fixed steps follow scaled time: 0.12 and 0.14 are added, which makes
    // seven.
    FrameLoop::Step(0.1f);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.05f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.1f);
    EXPECT_NEAR(Time::time(), 0.15f, 1e-6);
    EXPECT_NEAR(Time::unscaledTime(), 0.2f, 1e-6);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 0.2f, 1e-6);
    EXPECT_EQ(fixed.size(), 7u);

    Time::set_timeScale(0.0f);
    FrameLoop::Step(0.1f);
    EXPECT_EQ(Time::deltaTime(), 0.0f);
    EXPECT_EQ(fixed.size(), 7u);

    EXPECT_THROW(Time::set_timeScale(-1.0f), ArgumentError);
    // The refused value leaves the step at 0.02; with a step of zero the fixed clock could never
    // catch up.
    EXPECT_THROW(Time::set_fixedDeltaTime(0.0f), ArgumentError);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
}

TEST_F(FrameLoopTest, LongFramesAreCappedByTheMaximumDelta) {
    // The cap applies to the scaled delta alone. Uncapped, 5 s would ask for 250 fixed steps of
    // 0.02 s in one frame.
    FrameLoop::Step(5.0f);
    EXPECT_FLOAT_EQ(Time::deltaTime(), Time::maximumDeltaTime());
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 5.0f);
}

TEST_F(FrameLoopTest, DispatcherAndLogDeliveryRunEarlyInTheFrame) {
    class Reporter : public Component {
    public:
        void Update() override { Note("update"); }
    };
    SceneObject::Create()->AddComponent<Reporter>();
    Dispatcher::Post([] { Note("posted"); });
    FrameLoop::Step(0.01f);
    EXPECT_THAT(Take(), ElementsAre("posted", "update"));
}

TEST_F(FrameLoopTest, RealModeRunsTheRequestedFramesAndStopsOnQuit) {
    EXPECT_EQ(FrameLoop::Run({.targetFrameRate = 0, .maxFrames = 3, .maxSeconds = {}}), 3);
    EXPECT_EQ(Time::frameCount(), 3);

    class Quitter : public Component {
    public:
        void Update() override {
            if (Time::frameCount() == 2) {
                FrameLoop::Quit();
            }
        }
    };
    // Without the reset the count would go on from 3 and the check for frame 2 would never match.
    // The frame that calls Quit is still counted, hence the result 2.
    Runtime::Reset();
    SceneObject::Create()->AddComponent<Quitter>();
    EXPECT_EQ(FrameLoop::Run({.targetFrameRate = 0, .maxFrames = 100, .maxSeconds = {}}), 2);
}

}  // namespace
}  // namespace engine::testing
