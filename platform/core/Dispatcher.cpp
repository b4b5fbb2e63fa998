// Contract: Post may run on any thread and only appends under the lock; RunPending takes the
// front of the queue, up to the budget, under the lock and runs it outside, so an action may post
// (to the next frame) and a slow action never blocks posting threads.
#include "platform/core/Dispatcher.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <iterator>
#include <mutex>
#include <vector>

#include "platform/core/Errors.h"
#include "platform/core/Log.h"

namespace engine {
namespace {

struct DispatchQueue {
    std::mutex mutex;  // guards actions and releases
    std::deque<Dispatcher::Action> actions;
    // Owners let go of off the main thread; apart from the actions, so that they neither count
    // as pending nor take a share of the frame budget.
    std::vector<std::shared_ptr<void>> releases;
    std::atomic<std::size_t> budget{Dispatcher::kDefaultFrameBudget};
    std::vector<Dispatcher::Action> spareBatch;  // main thread only: RunPending's storage
};

DispatchQueue& Queue() {
    static DispatchQueue queue;
    return queue;
}

}  // namespace

void Dispatcher::LogFailure(const std::exception* error) {
    if (error) {
        Log::Exception(*error);
    } else {
        Log::Exception("Dispatcher: an action failed with an unknown exception");
    }
}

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
    auto& queue = Queue();
    // The batch reuses the storage of the previous frame's (main thread only; an action that
    // runs the dispatcher itself simply finds it taken and starts an empty one).
    std::vector<std::shared_ptr<void>> releases;  // declared first: they go after the actions
    std::vector<Action> batch = std::move(queue.spareBatch);
    {
        const std::size_t budget = FrameBudget();
        std::lock_guard lock(queue.mutex);
        releases.swap(queue.releases);
        const auto end = queue.actions.begin() +
                         static_cast<std::ptrdiff_t>(std::min(budget, queue.actions.size()));
        batch.assign(std::make_move_iterator(queue.actions.begin()), std::make_move_iterator(end));
        queue.actions.erase(queue.actions.begin(), end);
    }
    for (const Action& action : batch) {
        RunLogged(action);
    }
    batch.clear();
    queue.spareBatch = std::move(batch);
}

std::size_t Dispatcher::PendingCount() {
    auto& queue = Queue();
    std::lock_guard lock(queue.mutex);
    return queue.actions.size();
}

void Dispatcher::Clear() {
    std::vector<std::shared_ptr<void>> releases;
    std::deque<Action> dropped;
    auto& queue = Queue();
    std::lock_guard lock(queue.mutex);
    dropped.swap(queue.actions);
    releases.swap(queue.releases);
}

void Dispatcher::SetFrameBudget(std::size_t actions) {
    Queue().budget = std::max<std::size_t>(actions, 1);
}

std::size_t Dispatcher::FrameBudget() {
    return Queue().budget;
}

void Dispatcher::ReleaseOnMainThread(std::shared_ptr<void> owner) {
    if (!owner || Log::OnMainThread()) {
        return;  // `owner` goes here, on the main thread
    }
    auto& queue = Queue();
    std::lock_guard lock(queue.mutex);
    queue.releases.push_back(std::move(owner));
}

}  // namespace engine
