// Scheduling and completion of jobs.
//
// Contract: a node starts when its pending count drops to 0. The count starts at 1 (a guard
// held by ScheduleWork while it registers the node with its dependencies) plus one per
// dependency that has not finished; each dependency that finishes gives one back, and so does
// ScheduleWork when it is done registering. A failed dependency hands its failure on: the node
// then skips its work and finishes with that failure, so Complete raises it.
#include "platform/jobs/JobSystem.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <vector>

#include "platform/core/Errors.h"
#include "platform/jobs/JobWorkers.h"
#include "platform/jobs/JobsTexts.h"

namespace engine {

namespace detail {

struct JobNode {
    std::function<void()> work;  // empty for a combined handle
    bool runInline = false;
    std::atomic<int32_t> pending{1};

    std::mutex mutex;  // guards the fields below
    std::condition_variable finished;
    bool done = false;
    std::exception_ptr error;
    std::vector<std::shared_ptr<JobNode>> dependents;
};

}  // namespace detail

namespace {

using detail::JobNode;

std::atomic<bool>& InlineFlag() {
    static std::atomic<bool> flag{false};
    return flag;
}

void Inherit(JobNode& node, const std::exception_ptr& error) {
    std::lock_guard lock(node.mutex);
    if (!node.error) {
        node.error = error;
    }
}

// Gives one pending count back; true when the node is now ready to start.
bool GiveBack(JobNode& node) {
    return node.pending.fetch_sub(1, std::memory_order_acq_rel) == 1;
}

void RunFrom(std::shared_ptr<JobNode> first);

// Runs the node's work and finishes it; dependents that become ready and run inline go on
// `ready` (the caller's work list), the others to a worker.
void Execute(const std::shared_ptr<JobNode>& node, std::vector<std::shared_ptr<JobNode>>& ready) {
    std::exception_ptr error;
    {
        std::lock_guard lock(node->mutex);
        error = node->error;
    }
    if (!error && node->work) {
        try {
            node->work();
        } catch (...) {
            error = std::current_exception();
        }
    }
    node->work = nullptr;  // drop the job's captured data before anyone waits on it
    std::vector<std::shared_ptr<JobNode>> dependents;
    {
        std::lock_guard lock(node->mutex);
        if (error && !node->error) {
            node->error = error;
        }
        error = node->error;
        node->done = true;
        dependents.swap(node->dependents);
    }
    node->finished.notify_all();
    for (auto& dependent : dependents) {
        if (error) {
            Inherit(*dependent, error);
        }
        if (!GiveBack(*dependent)) {
            continue;
        }
        if (dependent->runInline) {
            ready.push_back(std::move(dependent));
        } else {
            detail::RunOnWorker([dependent] { RunFrom(dependent); });
        }
    }
}

// Finishing one node can make a long chain of inline nodes (combined handles) ready: they run
// from a work list, so the depth of the chain never reaches the finishing thread's stack.
void RunFrom(std::shared_ptr<JobNode> first) {
    std::vector<std::shared_ptr<JobNode>> ready;
    ready.push_back(std::move(first));
    while (!ready.empty()) {
        auto node = std::move(ready.back());
        ready.pop_back();
        Execute(node, ready);
    }
}

void Release(const std::shared_ptr<JobNode>& node) {
    if (!GiveBack(*node)) {
        return;
    }
    if (node->runInline) {
        RunFrom(node);
    } else {
        detail::RunOnWorker([node] { RunFrom(node); });
    }
}

}  // namespace

void JobHandle::Complete() const {
    if (!node_) {
        return;
    }
    std::unique_lock lock(node_->mutex);
    node_->finished.wait(lock, [this] { return node_->done; });
    if (node_->error) {
        std::rethrow_exception(node_->error);
    }
}

bool JobHandle::IsCompleted() const {
    if (!node_) {
        return true;
    }
    std::lock_guard lock(node_->mutex);
    return node_->done;
}

JobHandle JobHandle::CombineDependencies(std::initializer_list<JobHandle> handles) {
    // No work of its own: it finishes on whichever thread finishes the last dependency.
    return JobSystem::ScheduleWork(nullptr, handles, true);
}

JobHandle JobSystem::ScheduleWork(std::function<void()> work,
                                  std::initializer_list<JobHandle> dependsOn, bool runInline) {
    auto node = std::make_shared<JobNode>();
    node->work = std::move(work);
    node->runInline = runInline;
    for (const JobHandle& handle : dependsOn) {
        if (!handle.node_) {
            continue;
        }
        JobNode& dependency = *handle.node_;
        std::exception_ptr failed;
        {
            std::lock_guard lock(dependency.mutex);
            if (!dependency.done) {
                node->pending.fetch_add(1, std::memory_order_relaxed);
                dependency.dependents.push_back(node);
            } else {
                failed = dependency.error;
            }
        }
        if (failed) {
            Inherit(*node, failed);
        }
    }
    Release(node);
    return JobHandle(node);
}

void JobSystem::RunBatches(int32_t count, const std::function<void(int32_t)>& body, bool serial,
                           int32_t maxWorkers) {
    if (serial) {
        for (int32_t i = 0; i < count; ++i) {
            body(i);
        }
        return;
    }
    detail::RunParallel(count, body, maxWorkers);
}

void JobSystem::CheckArguments(int32_t length, int32_t batchSize) {
    if (length < 0) {
        throw ArgumentError(jobs_texts::kBadLength);
    }
    if (batchSize < 1) {
        throw ArgumentError(jobs_texts::kBadBatchSize);
    }
}

void JobSystem::SetInlineMode(bool enabled) {
    InlineFlag().store(enabled);
}

bool JobSystem::InlineMode() {
    return InlineFlag().load();
}

int32_t JobSystem::WorkerCount() {
    return detail::WorkerThreads();
}

}  // namespace engine
