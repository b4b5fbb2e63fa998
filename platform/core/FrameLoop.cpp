/*
 * Holds the current loop as a tree of named entries and walks it depth first, once per frame. Both
 * clocks meet in RunFrame: Step passes it a given number of seconds, while Run measures them on
 * the steady clock and sleeps between frames. RunFrame runs the start-up hooks if they are still
 * due, opens the frame's time, walks the tree and then cleans up and counts the frame. A failure
 * in a system, a loop condition or a hook is logged where it arises, so the walk carries on.
 */
#include "platform/core/FrameLoop.h"

#include <atomic>
#include <chrono>
#include <exception>
#include <memory>
#include <thread>

#include "platform/core/AnimationStep.h"
#include "platform/core/Dispatcher.h"
#include "platform/core/EngineInternal.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace engine {
namespace {

// Type tags of the engine's own loop entries.
namespace tags {
// The tags stay empty because only their typeid is used. Their own namespace keeps
// tags::Dispatcher and tags::AnimationStep apart from the engine classes of the same names.
struct Root {};
struct Initialization {};
struct EarlyUpdate {};
struct FixedUpdate {};
struct Update {};
struct PreLateUpdate {};
struct AnimationStep {};
struct LateUpdate {};
struct PostLateUpdate {};
struct DeliverLog {};
struct Dispatcher {};
struct ComponentsFixedUpdate {};
struct RoutinesFixedStep {};
struct ComponentsUpdate {};
struct DelayedTasks {};
struct ComponentsLateUpdate {};
struct RoutinesEndOfFrame {};
struct DestroyPending {};
}  // namespace tags

// Plain fields without a lock, unlike the frame counter below. A null loop means the default one
// has yet to be built.
struct LoopState {
    std::shared_ptr<const LoopSystem> loop;
    std::vector<std::function<void()>> startup_hooks;
    bool startup_done = false;
    bool quit = false;
};

// Kept out of LoopState, so Reset leaves it alone and the count never goes back.
std::atomic<int64_t> frames_ended{0};

LoopState& State() {
    static LoopState state;
    return state;
}

// Call only from inside a catch block: the bare rethrow recovers the current exception to find its
// type, and with none in flight it would end the process.
void LogSystemFailure(const std::string& name) {
    try {
        throw;
    } catch (const std::exception& error) {
        Log::Exception(error);
    } catch (...) {
        Log::Exception("frame loop system '" + name + "' threw an unknown exception");
    }
}

// Declared ahead because RunSystem and RunSubSystems call each other down the tree.
void RunSystem(const LoopSystem& system);

void RunSubSystems(const LoopSystem& system) {
    for (const auto& sub : system.subSystems) {
        RunSystem(sub);
    }
}

// A throwing system is logged and the frame goes on with the next one.
void RunSystem(const LoopSystem& system) {
    if (system.update) {
        try {
            system.update();
        } catch (...) {
            LogSystemFailure(system.typeName);
        }
    }
    if (!system.loopCondition) {
        RunSubSystems(system);
        return;
    }
    // The condition is asked before each pass, so the sub-systems may not run at all. If it
    // throws, `again` stays false and the loop ends instead of failing forever.
    while (true) {
        bool again = false;
        try {
            again = system.loopCondition();
        } catch (...) {
            LogSystemFailure(system.typeName);
        }
        if (!again) {
            break;
        }
        RunSubSystems(system);
    }
}

}  // namespace

LoopSystem FrameLoop::GetDefaultLoop() {
    using namespace loop_names;
    LoopSystem root = LoopSystem::Of<tags::Root>("FrameLoop");

    root.subSystems.push_back(LoopSystem::Of<tags::Initialization>(kInitialization));

    LoopSystem early = LoopSystem::Of<tags::EarlyUpdate>(kEarlyUpdate);
    early.subSystems.push_back(LoopSystem::Of<tags::DeliverLog>(kDeliverLog, &Log::DeliverQueued));
    early.subSystems.push_back(
        LoopSystem::Of<tags::Dispatcher>(kDispatcher, &Dispatcher::RunPending));
    root.subSystems.push_back(std::move(early));

    LoopSystem fixed = LoopSystem::Of<tags::FixedUpdate>(kFixedUpdate);
    // With two fixed steps due, this is asked three times: two true answers each run the
    // sub-systems, and the third closes the fixed steps before Update begins.
    fixed.loopCondition = [] {
        if (TimeControl::NextFixedStep()) {
            return true;
        }
        TimeControl::EndFixedSteps();
        return false;
    };
    fixed.subSystems.push_back(LoopSystem::Of<tags::ComponentsFixedUpdate>(
        kComponentsFixedUpdate, &Lifecycle::RunFixedUpdate));
    fixed.subSystems.push_back(LoopSystem::Of<tags::RoutinesFixedStep>(
        kRoutinesFixedStep, &RoutineScheduler::RunFixedStep));
    root.subSystems.push_back(std::move(fixed));

    LoopSystem update = LoopSystem::Of<tags::Update>(kUpdate);
    update.subSystems.push_back(
        LoopSystem::Of<tags::ComponentsUpdate>(kComponentsUpdate, &Lifecycle::RunUpdate));
    update.subSystems.push_back(
        LoopSystem::Of<tags::DelayedTasks>(kDelayedTasks, &RoutineScheduler::RunDelayedTasks));
    root.subSystems.push_back(std::move(update));

    LoopSystem preLate = LoopSystem::Of<tags::PreLateUpdate>(kPreLateUpdate);
    preLate.subSystems.push_back(
        LoopSystem::Of<tags::AnimationStep>(kAnimationStep, &AnimationStep::Run));
    root.subSystems.push_back(std::move(preLate));

    LoopSystem late = LoopSystem::Of<tags::LateUpdate>(kLateUpdate);
    late.subSystems.push_back(LoopSystem::Of<tags::ComponentsLateUpdate>(
        kComponentsLateUpdate, &Lifecycle::RunLateUpdate));
    root.subSystems.push_back(std::move(late));

    LoopSystem post = LoopSystem::Of<tags::PostLateUpdate>(kPostLateUpdate);
    post.subSystems.push_back(LoopSystem::Of<tags::RoutinesEndOfFrame>(
        kRoutinesEndOfFrame, &RoutineScheduler::RunEndOfFrame));
    // Comes last, so end-of-frame routines run before the destroy queue is processed.
    post.subSystems.push_back(
        LoopSystem::Of<tags::DestroyPending>(kDestroyPending, &Object::ProcessDestroyQueue));
    root.subSystems.push_back(std::move(post));
    return root;
}

// Builds the default loop on first use. The tree is const and SetLoop swaps the pointer, so a
// caller holding the result keeps a whole, unchanged tree.
static std::shared_ptr<const LoopSystem> CurrentLoop() {
    auto& state = State();
    if (!state.loop) {
        state.loop = std::make_shared<const LoopSystem>(FrameLoop::GetDefaultLoop());
    }
    return state.loop;
}

LoopSystem FrameLoop::GetCurrentLoop() {
    return *CurrentLoop();
}

void FrameLoop::SetLoop(LoopSystem loop) {
    State().loop = std::make_shared<const LoopSystem>(std::move(loop));
}

void FrameLoop::RunFrame(double seconds) {
    // Comes before the loop is fetched, so a loop set by a start-up hook already drives this first
    // frame.
    RunEarliestStartup();
    TimeControl::BeginFrame(seconds);
    // The frame runs on the loop it started with, even when a system sets a new one.
    const std::shared_ptr<const LoopSystem> loop = CurrentLoop();
    RunSystem(*loop);
    // Repeated here because a custom loop may lack the fixed phase, and a throwing condition skips
    // its own call.
    TimeControl::EndFixedSteps();
    Lifecycle::Compact();
    // Counted only once the frame's work is over; the release pairs with the acquire in
    // framesEnded.
    frames_ended.fetch_add(1, std::memory_order_release);
}

void FrameLoop::Step(float seconds) {
    TimeControl::UseRealClock(false);
    RunFrame(static_cast<double>(seconds));
}

int64_t FrameLoop::Run(const RealTimeOptions& options) {
    using Clock = std::chrono::steady_clock;
    auto& state = State();
    // Clears an earlier request, so a Quit made before Run does not stop it.
    state.quit = false;
    TimeControl::UseRealClock(true);
    const auto started = Clock::now();
    auto last = started;
    const auto period = options.targetFrameRate > 0
                            ? std::chrono::duration_cast<Clock::duration>(
                                  std::chrono::duration<double>(1.0 / options.targetFrameRate))
                            : Clock::duration::zero();
    auto next = started;
    int64_t frames = 0;
    while (!state.quit) {
        // Limits are checked between frames: maxFrames of 0 runs none, and maxSeconds can be
        // overrun by the last frame.
        if (options.maxFrames && frames >= *options.maxFrames) {
            break;
        }
        if (options.maxSeconds &&
            std::chrono::duration<double>(Clock::now() - started).count() >= *options.maxSeconds) {
            break;
        }
        const auto now = Clock::now();
        // The first frame counts as one period, not the time start-up took.
        const double seconds = frames == 0 ? std::chrono::duration<double>(period).count()
                                           : std::chrono::duration<double>(now - last).count();
        last = now;
        RunFrame(seconds);
        ++frames;
        if (period > Clock::duration::zero()) {
            // Deadlines advance from the previous deadline, not from the wake-up, so late wake-ups
            // do not add up. With a 20 ms period, a frame ending at 15 sleeps until 20; if the
            // next ends at 47, past its deadline of 40, the deadline moves to 47 and the following
            // one is 67.
            next += period;
            const auto after = Clock::now();
            if (next < after) {
                next = after;  // behind: do not try to catch up with a burst of frames
            } else {
                std::this_thread::sleep_until(next);
            }
        }
    }
    return frames;
}

void FrameLoop::Quit() {
    // Only sets a flag that Run reads before its next frame, so the current frame and its pacing
    // sleep still complete.
    State().quit = true;
}

int64_t FrameLoop::framesEnded() {
    return frames_ended.load(std::memory_order_acquire);
}

void FrameLoop::AddEarliestStartup(std::function<void()> hook) {
    if (hook) {
        State().startup_hooks.push_back(std::move(hook));
    }
}

void FrameLoop::RunEarliestStartup() {
    auto& state = State();
    if (state.startup_done) {
        return;
    }
    // Set before the hooks run, so a hook that leads back here returns at once instead of
    // recursing.
    state.startup_done = true;
    // Moved out first, so a hook that adds another does not disturb the vector being iterated.
    const auto hooks = std::move(state.startup_hooks);
    state.startup_hooks.clear();
    for (const auto& hook : hooks) {
        try {
            hook();
        } catch (...) {
            LogSystemFailure("earliest start-up hook");
        }
    }
}

bool FrameLoop::earliestStartupDone() {
    return State().startup_done;
}

void FrameLoop::Reset() {
    auto& state = State();
    state.loop.reset();
    state.startup_hooks.clear();
    state.startup_done = false;
    state.quit = false;
}

}  // namespace engine
