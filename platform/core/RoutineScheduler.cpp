// Runs started routines: the first step inside StartRoutine, later steps at the frame loop's
// resume points (fixed step, delayed tasks, end of frame). A wait never ends in the step that
// began it: every yield suspends until a later resume point, so a routine cannot spin a frame.
// A routine waiting for another resumes right after that one ends (in the same pass); one
// waiting for a routine that was stopped is never resumed.
#include <exception>

#include "platform/core/AsyncOperation.h"
#include "platform/core/Component.h"
#include "platform/core/EngineInternal.h"
#include "platform/core/Errors.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

namespace engine {
namespace {

// State shared by all the passes. end_passes numbers the end-of-frame passes so that a yield made
// during one can be told from an earlier yield.
struct SchedulerState {
    std::vector<std::shared_ptr<RoutineState>> routines;  // in start order
    int64_t end_passes = 0;
    int depth = 0;  // passes in progress; the list is compacted when none is
};

SchedulerState& State() {
    static SchedulerState state;
    return state;
}

// Must be called from inside a catch block: the bare throw rethrows the exception being handled in
// order to sort it by type, and with none active it would terminate the program.
void LogStepFailure() {
    try {
        throw;
    } catch (const std::exception& error) {
        Log::Exception(error);
    } catch (...) {
        Log::Exception("a routine step threw an unknown exception");
    }
}

// Frame deltas are floats summed in double; the slack keeps a wait of n deltas from taking
// n + 1 frames through rounding.
constexpr double kTimeSlack = 1e-6;

bool Active(const RoutineState& state) {
    return !state.finished && !state.stopped;
}

bool OwnerGone(const RoutineState& state) {
    auto owner = state.owner.lock();
    return !owner || owner->IsDestroyed();
}

void Release(RoutineState& state) {
    // The body goes last: destroying a coroutine frame runs destructors that may call back here.
    std::shared_ptr<Enumerator> body = std::move(state.body);
    state.awaited.reset();
    state.child.reset();
    state.waiters.clear();
    body.reset();
}

// Drops ended and stopped routines from the list, but only when no pass is running; nested calls
// leave the work to the outermost one.
void Compact() {
    auto& state = State();
    if (state.depth > 0) {
        return;
    }
    auto& list = state.routines;
    std::erase_if(list, [](const auto& entry) { return !Active(*entry); });
}

void Step(const std::shared_ptr<RoutineState>& routine);

// Ends a routine and steps those waiting for it at once. The waiters are moved out first because
// Release clears that list. A waiter still arming is skipped, since Arm itself handles a child
// that ends in its first step, and so is one that no longer awaits this routine.
void Finish(const std::shared_ptr<RoutineState>& routine) {
    routine->finished = true;
    auto waiters = std::move(routine->waiters);
    Release(*routine);
    for (const auto& entry : waiters) {
        auto waiter = entry.lock();
        if (waiter && Active(*waiter) && !waiter->arming && waiter->awaited == routine) {
            waiter->awaited.reset();
            waiter->child.reset();
            Step(waiter);
        }
    }
}

// Keeps the owner twice: the weak reference tells whether it still exists, while the raw pointer
// identifies it in StopAll and is handed on to nested routines.
std::shared_ptr<RoutineState> NewState(Component& owner, std::shared_ptr<Enumerator> body) {
    auto routine = std::make_shared<RoutineState>();
    routine->body = std::move(body);
    routine->owner = owner.weak_from_this();
    routine->owner_raw = &owner;
    State().routines.push_back(routine);
    return routine;
}

// Records what the routine now waits for. The frame, fixed-step and end-pass counters are stamped
// for every kind of wait, so that a resume point can require a strictly later one. The yield is
// taken by value because some cases replace it.
void Arm(const std::shared_ptr<RoutineState>& routine, Yield yield) {
    routine->yield_frame = Time::frameCount();
    routine->yield_fixed_step = TimeControl::fixedStepCount();
    routine->yield_end_pass = State().end_passes;
    routine->awaited.reset();
    routine->child.reset();
    switch (yield.kind()) {
        case Yield::Kind::Seconds:
            routine->until = Time::timeAsDouble() + static_cast<double>(yield.seconds());
            break;
        case Yield::Kind::SecondsRealtime:
            routine->until =
                Time::realtimeSinceStartupAsDouble() + static_cast<double>(yield.seconds());
            break;
        case Yield::Kind::Routine: {
            auto awaited = RoutineScheduler::StateOf(yield.routine());
            // A routine that has already finished will wake nobody, so the wait turns into a
            // next-frame one. A stopped routine does not take this branch, and its waiter stays
            // suspended.
            if (!awaited || awaited->finished) {
                yield = Yield::NextFrame();
            } else {
                routine->awaited = awaited;
                awaited->waiters.push_back(routine);
            }
            break;
        }
        case Yield::Kind::Nested: {
            // The nested body gets its own state under the same owner and runs its first step
            // immediately, inside the parent's yield.
            auto child = NewState(*routine->owner_raw, yield.nested());
            routine->awaited = child;
            routine->child = child;
            child->waiters.push_back(routine);
            // Set before the child runs, so that a pass started from within its step sees a nested
            // wait and does not resume the parent.
            routine->wait = yield;
            routine->arming = true;
            Step(child);
            routine->arming = false;
            // The child ended without suspending, or threw. Finish skipped the parent because of
            // arming, so it continues on the next frame instead of recursing here.
            if (child->finished) {
                routine->awaited.reset();
                routine->child.reset();
                yield = Yield::NextFrame();
            }
            break;
        }
        default:
            break;
    }
    routine->wait = std::move(yield);
}

// Runs one step and decides what follows: release if the routine was stopped meanwhile, Finish if
// it ended or threw, otherwise Arm with the new yield. The stepping flag turns a re-entrant call
// into a no-op.
void Step(const std::shared_ptr<RoutineState>& routine) {
    if (!Active(*routine) || routine->stepping) {
        return;
    }
    if (OwnerGone(*routine)) {
        RoutineScheduler::Stop(RoutineScheduler::HandleOf(routine));
        return;
    }
    // This extra reference keeps the body alive during MoveNext even if the state lets go of it,
    // as Reset does.
    std::shared_ptr<Enumerator> body = routine->body;
    routine->stepping = true;
    bool more = false;
    try {
        more = body->MoveNext();
    } catch (...) {
        LogStepFailure();
        more = false;
    }
    routine->stepping = false;
    // Stop does not release a routine that is in the middle of a step, so the release happens here
    // once the body has returned.
    if (routine->stopped) {
        Release(*routine);
        return;
    }
    if (!more) {
        Finish(routine);
        return;
    }
    Arm(routine, body->Current());
}

// Whether a routine waiting in the delayed-task pass may go on now.
bool ReadyForDelayedTasks(const std::shared_ptr<RoutineState>& routine, int32_t frame) {
    // A routine that yielded in frame 7 is first considered in frame 8, even when its wait is zero
    // seconds or its condition already holds.
    if (routine->yield_frame >= frame) {
        return false;
    }
    const Yield& wait = routine->wait;
    switch (wait.kind()) {
        case Yield::Kind::NextFrame:
            return true;
        case Yield::Kind::Seconds:
            // With until at 10.5, a clock reading 10.4999995 already passes, because the slack
            // lifts it to 10.5000005.
            return Time::timeAsDouble() + kTimeSlack >= routine->until;
        case Yield::Kind::SecondsRealtime:
            return Time::realtimeSinceStartupAsDouble() + kTimeSlack >= routine->until;
        case Yield::Kind::Until:
        case Yield::Kind::While: {
            // The throw is caught in ResumeWhere, which logs it and ends the routine.
            if (!wait.condition()) {
                throw NullReferenceError("the routine's wait condition is missing");
            }
            const bool holds = wait.condition()();
            return wait.kind() == Yield::Kind::Until ? holds : !holds;
        }
        case Yield::Kind::Operation:
            return !wait.operation() || wait.operation()->isDone();
        // Fixed-step and end-of-frame waits have their own passes; waits on another routine are
        // resumed by Finish.
        default:
            return false;
    }
}

// Common loop of the three resume points; ready decides whether a routine may go on in this pass.
// It walks a copy of the list because a step may start more routines, and those are not visited
// until a later pass. Activity and owner are checked again for each entry, since an earlier step
// may have stopped a later routine or destroyed its component.
template <class Ready>
void ResumeWhere(Ready ready) {
    auto& state = State();
    ++state.depth;
    const auto snapshot = state.routines;
    for (const auto& routine : snapshot) {
        if (!Active(*routine) || routine->stepping) {
            continue;
        }
        if (OwnerGone(*routine)) {
            RoutineScheduler::Stop(RoutineScheduler::HandleOf(routine));
            continue;
        }
        bool go = false;
        try {
            go = ready(routine);
        } catch (...) {
            LogStepFailure();  // a failing wait condition ends the routine like a failing step
            Finish(routine);
            continue;
        }
        if (go) {
            Step(routine);
        }
    }
    --state.depth;
    Compact();
}

}  // namespace

RoutineHandle RoutineScheduler::HandleOf(const std::shared_ptr<RoutineState>& state) {
    return RoutineHandle(state);
}

RoutineHandle RoutineScheduler::Start(Component& owner, std::shared_ptr<Enumerator> body) {
    SceneObject* object = owner.sceneObject();
    // A refused start logs an error and returns an empty handle, whose running, finished and
    // stopped all report false.
    if (owner.IsDestroyed() || owner.destroying_ || object == nullptr ||
        !object->activeInHierarchy()) {
        Log::Error("A routine could not be started on '" + owner.name() +
                   "': its object is inactive, detached or destroyed");
        return {};
    }
    auto routine = NewState(owner, std::move(body));
    ++State().depth;
    // The first step runs before Start returns, so the handle may already be finished. The raised
    // depth postpones compaction until that step is over.
    Step(routine);
    --State().depth;
    Compact();
    return RoutineHandle(routine);
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
    auto routine = StateOf(handle);
    if (!routine || !Active(*routine)) {
        return;
    }
    // Marked before the child is stopped, so a callback from the child's destructors finds this
    // routine inactive. Waiters are not woken, and a body in the middle of a step is left for Step
    // to release.
    routine->stopped = true;
    if (routine->child) {
        Stop(RoutineHandle(routine->child));
    }
    if (!routine->stepping) {
        Release(*routine);
    }
}

void RoutineScheduler::StopAll(const Component& owner) {
    // Works on a copy because releasing a body runs destructors, which may start or stop routines
    // and so change the list.
    const auto snapshot = State().routines;
    for (const auto& routine : snapshot) {
        if (routine->owner_raw == &owner && Active(*routine)) {
            Stop(RoutineHandle(routine));
        }
    }
    Compact();
}

void RoutineScheduler::RunFixedStep() {
    const int64_t steps = TimeControl::fixedStepCount();
    ResumeWhere([steps](const std::shared_ptr<RoutineState>& routine) {
        // A yield made at fixed-step count 4 passes once the count has reached 5.
        return routine->wait.kind() == Yield::Kind::FixedStep && routine->yield_fixed_step < steps;
    });
}

void RoutineScheduler::RunDelayedTasks() {
    // Delayed calls run before any routine is resumed in this pass.
    DelayedCalls::Run();
    const int32_t frame = Time::frameCount();
    ResumeWhere([frame](const std::shared_ptr<RoutineState>& routine) {
        return ReadyForDelayedTasks(routine, frame);
    });
}

void RoutineScheduler::RunEndOfFrame() {
    // Incremented before resuming: a yield stamped 3 resumes in pass 4, while a routine that
    // yields end of frame again during pass 4 is stamped 4 and waits for pass 5.
    const int64_t pass = ++State().end_passes;
    ResumeWhere([pass](const std::shared_ptr<RoutineState>& routine) {
        return routine->wait.kind() == Yield::Kind::EndOfFrame && routine->yield_end_pass < pass;
    });
}

void RoutineScheduler::Reset() {
    auto& state = State();
    // The copy keeps each state alive while its body is destroyed, even if a destructor alters the
    // list. Unlike Stop, this releases routines in the middle of a step too.
    const auto snapshot = state.routines;
    for (const auto& routine : snapshot) {
        routine->stopped = true;
        Release(*routine);
    }
    state.routines.clear();
    state.end_passes = 0;
    state.depth = 0;
}

}  // namespace engine
