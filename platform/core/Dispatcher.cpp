// Contract: Post may run on any thread and only appends under the lock; RunPending takes the
// whole queue under the lock and runs it outside, so an action may post (to the next frame) and
// a slow action never blocks posting threads.
#include "platform/core/Dispatcher.h"

#include <deque>
#include <exception>
#include <mutex>

#include "platform/core/Errors.h"
#include "platform/core/Log.h"

namespace engine {
namespace {

struct DispatchQueue {
    std::mutex mutex;  // guards actions
    std::deque<Dispatcher::Action> actions;
};

DispatchQueue& Queue() {
    static DispatchQueue queue;
    return queue;
}

void RunLogged(const Dispatcher::Action& action) {
    try {
        action();
    } catch (const std::exception& error) {
        Log::Exception(error);
    } catch (...) {
        Log::Exception("Dispatcher: an action failed with an unknown exception");
    }
}

}  // namespace

void Dispatcher::Post(Action action) {
    if (!action) {
        return;
    }
    auto& queue = Queue();
    std::lock_guard lock(queue.mutex);
    queue.actions.push_back(std::move(action));
}

void Dispatcher::RunPending() {
    if (!Log::OnMainThread()) {
        throw InvalidOperationError("Dispatcher::RunPending runs on the main thread only");
    }
    std::deque<Action> batch;
    {
        auto& queue = Queue();
        std::lock_guard lock(queue.mutex);
        batch.swap(queue.actions);
    }
    for (const Action& action : batch) {
        RunLogged(action);
    }
}

std::size_t Dispatcher::PendingCount() {
    auto& queue = Queue();
    std::lock_guard lock(queue.mutex);
    return queue.actions.size();
}

void Dispatcher::Clear() {
    std::deque<Action> dropped;
    auto& queue = Queue();
    std::lock_guard lock(queue.mutex);
    dropped.swap(queue.actions);
}

}  // namespace engine
