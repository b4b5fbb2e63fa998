// Frame routines: resumable per-frame tasks. A routine is anything that answers the enumerator
// protocol (MoveNext performs the next step and says whether more remain; Current is what the
// last step yielded); C++20 coroutines returning Routine are the usual way to write one:
//
//     engine::Routine Blink(engine::Handle<SceneObject> target) {
//         for (;;) {
//             target->SetActive(!target->activeSelf());
//             co_yield engine::Yield::Seconds(0.5f);
//         }
//     }
//     component->StartRoutine(Blink(handle));
//
// Coroutine parameters are copied into the routine; do not pass references that must outlive
// the first step, and do not write routines as capturing lambdas.
#pragma once

#include <concepts>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>

namespace engine {

class AsyncOperation;
class Enumerator;
class Routine;
struct RoutineState;

// A routine started on a component. Yielding it from another routine waits until it has ended.
class RoutineHandle {
public:
    RoutineHandle() = default;
    bool valid() const { return state_ != nullptr; }
    // Started and neither ended nor stopped.
    bool running() const;
    // Ran to its end (also after a step that threw).
    bool finished() const;
    // Stopped by its component, its object's deactivation or destruction, or StopRoutine.
    bool stopped() const;
    bool operator==(const RoutineHandle& other) const { return state_ == other.state_; }

private:
    friend struct RoutineScheduler;
    explicit RoutineHandle(std::shared_ptr<RoutineState> state) : state_(std::move(state)) {}
    std::shared_ptr<RoutineState> state_;
};

// What a routine step yields: when the engine should resume it.
class Yield {
public:
    enum class Kind {
        NextFrame,        // the next frame, after the components' updates
        FixedStep,        // after the next fixed step's fixed updates
        EndOfFrame,       // at the end of the current frame
        Seconds,          // once this many scaled seconds have passed
        SecondsRealtime,  // once this many real seconds have passed
        Until,            // the first frame in which the condition holds
        While,            // the first frame in which the condition no longer holds
        Routine,          // when a started routine has ended
        Nested,           // runs the routine as part of this one, resumes when it ends
        Operation,        // the first frame in which the operation is done
    };

    // Empty: the next frame.
    Yield() = default;
    Yield(std::nullptr_t) {}
    Yield(RoutineHandle routine);
    Yield(Routine&& routine);
    template <class T>
    requires std::derived_from<T, Enumerator> Yield(std::shared_ptr<T> nested)
        : kind_(nested ? Kind::Nested : Kind::NextFrame), nested_(std::move(nested)) {}
    template <class T>
    requires std::derived_from<T, AsyncOperation> Yield(std::shared_ptr<T> operation)
        : kind_(Kind::Operation), operation_(std::move(operation)) {}

    static Yield NextFrame() { return Yield(); }
    static Yield FixedStep() { return Yield(Kind::FixedStep); }
    static Yield EndOfFrame() { return Yield(Kind::EndOfFrame); }
    static Yield Seconds(float seconds);
    static Yield SecondsRealtime(float seconds);
    static Yield Until(std::function<bool()> condition);
    static Yield While(std::function<bool()> condition);

    Kind kind() const { return kind_; }
    float seconds() const { return seconds_; }
    const std::function<bool()>& condition() const { return condition_; }
    const RoutineHandle& routine() const { return routine_; }
    const std::shared_ptr<Enumerator>& nested() const { return nested_; }
    const std::shared_ptr<AsyncOperation>& operation() const { return operation_; }

private:
    explicit Yield(Kind kind) : kind_(kind) {}
    Kind kind_ = Kind::NextFrame;
    float seconds_ = 0.0f;
    std::function<bool()> condition_;
    RoutineHandle routine_;
    std::shared_ptr<Enumerator> nested_;
    std::shared_ptr<AsyncOperation> operation_;
};

// The enumerator protocol. MoveNext may throw; the engine then ends the routine and logs the
// failure, while code that steps a routine by hand sees the exception.
class Enumerator {
public:
    virtual ~Enumerator() = default;
    virtual bool MoveNext() = 0;
    virtual const Yield& Current() const = 0;
    virtual void Dispose() {}
};

// A C++20 coroutine routine. Creating one runs nothing; each MoveNext runs it to its next
// co_yield. An exception leaving the body is rethrown by that MoveNext, after which the routine
// has ended and MoveNext reports false.
class Routine final : public Enumerator {
public:
    struct promise_type {
        Yield current;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        std::suspend_always yield_value(Yield value) {
            current = std::move(value);
            return {};
        }
        void return_void() { current = Yield(); }
        void unhandled_exception() { error = std::current_exception(); }
    };

    Routine() = default;
    Routine(Routine&& other) noexcept;
    Routine& operator=(Routine&& other) noexcept;
    ~Routine() override;

    bool MoveNext() override;
    const Yield& Current() const override;
    // Ended (or empty).
    bool done() const { return !handle_ || handle_.done(); }

private:
    explicit Routine(std::coroutine_handle<promise_type> handle) : handle_(handle) {}
    std::coroutine_handle<promise_type> handle_;
    bool stepping_ = false;
};

}  // namespace engine
