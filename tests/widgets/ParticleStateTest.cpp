// The particle systems' play state on the virtual clock: play on activation, the four
// operations alone and with children, the end of a system that does not loop in scaled time
// times its simulation speed, pauses that hold its clock, deactivation, and template fields.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/Errors.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/ParticleSystem.h"

namespace {

using engine::ParticleSystem;
using engine::SceneObject;

// Gives the play state first and then adds " alive" on its own, so one string compare checks both.
// A cleared but paused system reads "paused" with no suffix.
std::string StateOf(const ParticleSystem& system) {
    std::string state = system.isPlaying() ? "playing" : system.isPaused() ? "paused" : "stopped";
    return state + (system.IsAlive() ? " alive" : "");
}

class ParticleStateTest : public ::testing::Test {
protected:
    // The runtime is reached through static calls and shared by the whole process, so it is reset
    // on both sides of each test.
    void SetUp() override { engine::Runtime::Reset(); }
    void TearDown() override { engine::Runtime::Reset(); }

    // Frames of 0.25 s (below the frame-time cap).
    static void Frames(int count) {
        // 0.25 has an exact binary form, so the sums land exactly on the limits tested below: six
        // frames make 1.5 s with no rounding to push the end a frame later.
        for (int i = 0; i < count; ++i) {
            engine::FrameLoop::Step(0.25f);
        }
    }

    // A system that does not loop: it lasts duration + lifetime = 1.5 s at speed 1.
    ParticleSystem* Burst(SceneObject* object) {
        // On an active object the system is already playing when this returns, with its clock at
        // 0, so callers need no Play(). The object owns the system; keep the object alive while
        // using the pointer.
        auto* system = object->AddComponent<ParticleSystem>();
        system->main().loop = false;
        system->main().duration = 1.0f;
        system->main().startLifetime.constant = 0.5f;
        return system;
    }
};

TEST_F(ParticleStateTest, ASystemPlaysWhenItsObjectIsActiveUnlessPlayOnAwakeIsOff) {
    auto live = SceneObject::Create("Live");
    EXPECT_EQ(StateOf(*live->AddComponent<ParticleSystem>()), "playing alive");

    auto hidden = SceneObject::Create("Hidden");
    // Deactivated before the component is added, so adding it starts nothing and the later
    // activation is what plays it.
    hidden->SetActive(false);
    auto* later = hidden->AddComponent<ParticleSystem>();
    EXPECT_EQ(StateOf(*later), "stopped");
    hidden->SetActive(true);
    EXPECT_EQ(StateOf(*later), "playing alive");

    auto quiet = SceneObject::Create("Quiet");
    quiet->SetActive(false);
    auto* off = quiet->AddComponent<ParticleSystem>();
    // Has to be set while the object is still inactive, since activation is the moment the flag is
    // consulted.
    off->main().playOnAwake = false;
    quiet->SetActive(true);
    EXPECT_EQ(StateOf(*off), "stopped");
}

TEST_F(ParticleStateTest, ASystemThatDoesNotLoopStopsAfterDurationAndLifetimeOfItsOwnTime) {
    auto object = SceneObject::Create("Burst");
    ParticleSystem* system = Burst(object.get());
    // Five frames reach 1.25 s, short of 1.5 s. The sixth lands exactly on 1.5 s, so reaching the
    // limit counts as the end.
    Frames(5);
    EXPECT_EQ(StateOf(*system), "playing alive");
    Frames(1);  // 1.5 s
    EXPECT_EQ(StateOf(*system), "stopped");

    // Twice the simulation speed halves the time; half the time scale doubles it; a pause
    // holds the clock.
    system->main().simulationSpeed = 2.0f;
    // At speed 2 each frame adds 0.5 s to the system's clock: 1.0 s after two frames, 1.5 s after
    // the third. This also relies on Play() after a natural end starting from 0 again.
    system->Play();
    Frames(2);
    EXPECT_TRUE(system->isPlaying());
    Frames(1);
    EXPECT_TRUE(system->isStopped());

    system->main().simulationSpeed = 1.0f;
    // At half time scale a frame is worth 0.125 s, so the full 1.5 s takes 12 frames, split below
    // into 4 before the pause and 8 after it.
    engine::Time::set_timeScale(0.5f);
    system->Play();
    Frames(4);  // 0.5 s of scaled time
    system->Pause();
    // These frames would add 5 s if the pause let the clock run, far beyond the end.
    Frames(40);
    EXPECT_EQ(StateOf(*system), "paused alive");
    system->Play();  // resumes where it stood
    // 0.5 s from before the pause plus 7 x 0.125 s is 1.375 s, still playing; one more frame makes
    // 1.5 s and ends it. Had Play() restarted the clock, the system would still be running at that
    // point.
    Frames(7);
    EXPECT_TRUE(system->isPlaying());
    Frames(1);
    EXPECT_TRUE(system->isStopped());
    // The time scale is global, so it is put back before the looping part, which counts on
    // full-length frames.
    engine::Time::set_timeScale(1.0f);

    // A looping one goes on.
    system->main().loop = true;
    system->Play();
    // 25 s, against the 1.5 s after which the same settings without the loop would have ended.
    Frames(100);
    EXPECT_TRUE(system->isPlaying());
}

TEST_F(ParticleStateTest, PlayingAgainKeepsTheClockAndStopThenPlayRestartsIt) {
    auto object = SceneObject::Create("Burst");
    ParticleSystem* system = Burst(object.get());
    Frames(4);
    // Playing a system that already plays must change nothing: the four frames before it stay on
    // the clock as 1.0 s. Only the Stop() further down brings it back to 0.
    system->Play();
    EXPECT_FLOAT_EQ(system->time(), 1.0f);
    system->Stop();
    system->Play();
    EXPECT_FLOAT_EQ(system->time(), 0.0f);
}

TEST_F(ParticleStateTest, OperationsReachTheActiveChildrenOnlyWhenAskedAndClearKeepsTheState) {
    auto root = SceneObject::Create("Root");
    auto* own = root->AddComponent<ParticleSystem>();
    auto child = SceneObject::Create("Child");
    child->transform()->SetParent(root->transform(), false);
    auto* below = child->AddComponent<ParticleSystem>();
    auto off = SceneObject::Create("Off");
    off->transform()->SetParent(root->transform(), false);
    // Added while its object is active, so it starts playing; the deactivation on the next line is
    // what leaves it stopped.
    auto* inactive = off->AddComponent<ParticleSystem>();
    off->SetActive(false);

    own->Pause();
    EXPECT_EQ(StateOf(*below), "playing alive");
    // The root is already paused here, so an operation that returned early on an unchanged root
    // would never reach the child.
    own->Pause(true);
    EXPECT_EQ(StateOf(*below), "paused alive");
    EXPECT_EQ(StateOf(*inactive), "stopped");

    // Clearing removes what makes a system alive but leaves it paused, so the suffix disappears
    // and the state word stays. IsAlive(true) is then false for the root and everything below it.
    own->Clear(true);
    EXPECT_EQ(StateOf(*own), "paused");
    EXPECT_EQ(StateOf(*below), "paused");
    EXPECT_FALSE(own->IsAlive(true));

    own->Play(true);
    EXPECT_EQ(StateOf(*below), "playing alive");
    EXPECT_EQ(StateOf(*inactive), "stopped");
    // Only the child stops. The root still plays, so the question asked with children stays true
    // until Stop(true) ends the root as well, at once and without a frame in between.
    below->Stop();
    EXPECT_TRUE(own->IsAlive(true));
    own->Stop(true);
    EXPECT_FALSE(own->IsAlive(true));
    EXPECT_EQ(StateOf(*below), "stopped");
}

TEST_F(ParticleStateTest, DeactivatingTheObjectStopsAndClearsItsSystems) {
    auto object = SceneObject::Create("Fx");
    auto* system = object->AddComponent<ParticleSystem>();
    // Paused first to show that deactivation drops the pause: reactivation plays the system afresh
    // instead of returning to "paused".
    system->Pause();
    object->SetActive(false);
    EXPECT_EQ(StateOf(*system), "stopped");
    object->SetActive(true);
    EXPECT_EQ(StateOf(*system), "playing alive");
}

TEST_F(ParticleStateTest, TemplateFieldsSetTheMainModuleAndABadOneFailsTheLoad) {
    auto object = SceneObject::Create("Fx");
    auto* system = object->AddComponent<ParticleSystem>();
    // Whole numbers are accepted for float fields, and startLifetime is a plain number that goes
    // to the constant of the main module's value. SaveFields() writes it back in the same plain
    // form.
    system->LoadFields(nlohmann::json::parse(
        R"({"playOnAwake": false, "duration": 1, "loop": false, "startLifetime": 0.5,
            "simulationSpeed": 2})"));
    EXPECT_FALSE(system->main().playOnAwake);
    EXPECT_FALSE(system->main().loop);
    EXPECT_FLOAT_EQ(system->main().duration, 1.0f);
    EXPECT_FLOAT_EQ(system->main().startLifetime.constant, 0.5f);
    EXPECT_FLOAT_EQ(system->main().simulationSpeed, 2.0f);
    EXPECT_EQ(system->SaveFields()["startLifetime"], 0.5);

    EXPECT_THROW(system->LoadFields(nlohmann::json::parse(R"({"duration": "long"})")),
                 engine::ArgumentError);
    // The duration of 9 is valid by itself, but loop must be a boolean and 1 is not. Since the
    // JSON object keeps its keys sorted, duration comes before loop when iterated, so a loader
    // that wrote fields as it went would leave 9 behind.
    EXPECT_THROW(system->LoadFields(nlohmann::json::parse(R"({"loop": 1, "duration": 9})")),
                 engine::ArgumentError);
    EXPECT_FLOAT_EQ(system->main().duration, 1.0f);  // a failed load changes nothing
}

}  // namespace
