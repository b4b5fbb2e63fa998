// The main-thread dispatcher: any thread posts actions, and the frame loop runs them on the main
// thread once per frame, in the order they were posted.
#pragma once

#include <cstddef>
#include <functional>

namespace engine {

class Dispatcher {
public:
    using Action = std::function<void()>;

    // Thread-safe. An empty action is ignored.
    static void Post(Action action);

    // Main thread only (throws InvalidOperationError elsewhere). Runs the actions posted before
    // the call, in posting order; an action that throws is logged through the engine log and the
    // rest still run. Actions posted while this runs wait for the next call.
    static void RunPending();

    // Actions waiting for the next RunPending.
    static std::size_t PendingCount();

    // Drops every waiting action without running it (tests, shutdown).
    static void Clear();
};

}  // namespace engine
