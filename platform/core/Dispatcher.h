// The main-thread dispatcher: any thread posts actions, and the frame loop runs them on the main
// thread once per frame, in the order they were posted, at most a budget of them per frame.
#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

class Dispatcher {
public:
    using Action = std::function<void()>;

    // The actions one RunPending runs at most, unless set otherwise.
    static constexpr std::size_t kDefaultFrameBudget = 4096;

    // Thread-safe. An empty action is ignored.
    static void Post(Action action);

    // Main thread only (throws InvalidOperationError elsewhere). Runs the actions posted before
    // the call, in posting order, but no more than the frame budget: the rest stay queued, ahead
    // of later posts, for the next call. An action that throws is logged through the engine log
    // and the rest still run. Actions posted while this runs wait for the next call.
    static void RunPending();

    // Actions waiting for the next RunPending (releases not counted).
    static std::size_t PendingCount();

    // Drops every waiting action without running it (tests, shutdown).
    static void Clear();

    // The most actions one RunPending runs (0 counts as 1). Thread-safe.
    static void SetFrameBudget(std::size_t actions);
    static std::size_t FrameBudget();

    // Lets go of `owner` on the main thread: at once when called there, else the next
    // RunPending (or Clear) lets go of it after its actions, so that the object's destructor,
    // and whatever it holds of the scripts, runs on the main thread. Thread-safe; a release is
    // not an action (PendingCount and the budget leave it out).
    static void ReleaseOnMainThread(std::shared_ptr<void> owner);

    // Runs `work` as RunPending runs an action: an exception is logged, not thrown, so that one
    // failing piece of an action does not keep the pieces after it from running.
    template <class F>
    static void RunLogged(F&& work) {
        try {
            std::forward<F>(work)();
        } catch (const std::exception& error) {
            LogFailure(&error);
        } catch (...) {
            LogFailure(nullptr);
        }
    }

private:
    static void LogFailure(const std::exception* error);
};

// A shared owner that any thread may hold and drop: the copy dropped off the main thread posts
// its release there (Dispatcher::ReleaseOnMainThread). Held by completions that run on worker
// threads but keep alive objects that must die on the main thread.
template <class T>
class MainThreadRef {
public:
    explicit MainThreadRef(std::shared_ptr<T> object) : object_(std::move(object)) {}
    MainThreadRef(const MainThreadRef&) = default;
    MainThreadRef(MainThreadRef&&) noexcept = default;
    MainThreadRef& operator=(const MainThreadRef&) = delete;
    MainThreadRef& operator=(MainThreadRef&&) = delete;
    ~MainThreadRef() {
        if (object_) {
            Dispatcher::ReleaseOnMainThread(std::move(object_));
        }
    }

    T* operator->() const { return object_.get(); }
    T& operator*() const { return *object_; }

private:
    std::shared_ptr<T> object_;
};

}  // namespace engine
