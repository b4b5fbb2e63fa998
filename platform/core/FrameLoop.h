// The engine's frame loop: a tree of top-level phases, each with a list of systems, run in order
// once per frame on the main thread. The loop can be read, changed and set back (the render
// runtime inserts a system of its own), and it runs on two clocks: Step(dt) on the virtual clock
// for tests, Run() in real time with a target frame rate for the program.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

namespace engine {

// One entry of the loop tree. `type` tags the entry with the C++ type of its owner (so a
// system can find its own entry again); `typeName` is the name systems search by.
struct LoopSystem {
    const std::type_info* type = nullptr;
    std::string typeName;
    // Runs before the sub-systems; may be empty.
    std::function<void()> update;
    // When set, the sub-systems run again and again while it returns true (the fixed steps).
    std::function<bool()> loopCondition;
    std::vector<LoopSystem> subSystems;

    template <class Tag>
    static LoopSystem Of(std::string name, std::function<void()> update = {}) {
        LoopSystem system;
        system.type = &typeid(Tag);
        system.typeName = std::move(name);
        system.update = std::move(update);
        return system;
    }
    bool IsType(const std::type_info& tag) const { return type != nullptr && *type == tag; }
};

// Names of the engine's own phases and systems.
namespace loop_names {
inline constexpr const char* kInitialization = "Initialization";
inline constexpr const char* kEarlyUpdate = "EarlyUpdate";
inline constexpr const char* kFixedUpdate = "FixedUpdate";
inline constexpr const char* kUpdate = "Update";
// Between Update and LateUpdate: the animation step (AnimationStep.h).
inline constexpr const char* kPreLateUpdate = "PreLateUpdate";
inline constexpr const char* kLateUpdate = "LateUpdate";
inline constexpr const char* kPostLateUpdate = "PostLateUpdate";
inline constexpr const char* kDeliverLog = "DeliverLogMessages";
inline constexpr const char* kDispatcher = "MainThreadDispatcher";
inline constexpr const char* kComponentsFixedUpdate = "ComponentsFixedUpdate";
inline constexpr const char* kRoutinesFixedStep = "RoutinesFixedStep";
inline constexpr const char* kComponentsUpdate = "ComponentsUpdate";
// Delayed calls and routines that wait for the next frame, seconds, a condition or an operation.
inline constexpr const char* kDelayedTasks = "ScriptRunDelayedTasks";
// Every animator's pose source, then its IK pass.
inline constexpr const char* kAnimationStep = "AnimationStep";
inline constexpr const char* kComponentsLateUpdate = "ComponentsLateUpdate";
inline constexpr const char* kRoutinesEndOfFrame = "RoutinesEndOfFrame";
inline constexpr const char* kDestroyPending = "DestroyPendingObjects";
}  // namespace loop_names

struct RealTimeOptions {
    int targetFrameRate = 60;          // <= 0: no pacing
    std::optional<int64_t> maxFrames;  // stop after this many frames
    std::optional<double> maxSeconds;  // stop after this much real time
};

class FrameLoop {
public:
    // The engine's loop as it is at start-up.
    static LoopSystem GetDefaultLoop();
    // A copy of the loop that runs from the next frame on (a root entry whose sub-systems are
    // the phases).
    static LoopSystem GetCurrentLoop();
    // Replaces the loop from the next frame on (a frame in progress finishes on the old one).
    static void SetLoop(LoopSystem loop);

    // One frame on the virtual clock: `seconds` pass, then every phase runs once.
    static void Step(float seconds);
    // Frames paced on the steady clock until Quit(), maxFrames or maxSeconds; returns the
    // number of frames run.
    static int64_t Run(const RealTimeOptions& options);
    // Ends Run() after the current frame.
    static void Quit();
    // Frames finished since the process started, on the real or the virtual clock. Readable
    // from any thread: a watcher tells a frame that never ends from a slow one by it.
    static int64_t framesEnded();

    // Hooks of the earliest start-up stage: they run once, in the order added, before the first
    // scene loads (the first scene creation or the first frame runs them, whichever comes
    // first). A hook added after that stage is not run.
    static void AddEarliestStartup(std::function<void()> hook);
    static void RunEarliestStartup();
    static bool earliestStartupDone();

    // Back to the start-up state: default loop, no hooks, stage not run. Tests only.
    static void Reset();

private:
    static void RunFrame(double seconds);
};

}  // namespace engine
