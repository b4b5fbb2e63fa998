// Worker back-end over std::thread, for the ThreadSanitizer build (the system's oneTBB is not
// instrumented, so TSan would report its internals). A fixed pool takes tasks from one queue;
// parallel batches are claimed from a shared counter by pool threads and the calling thread, by
// at most n threads in all under a worker limit of n.
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/jobs/JobWorkers.h"

namespace engine::detail {
namespace {

class ThreadPool {
public:
    explicit ThreadPool(int32_t threads) {
        for (int32_t i = 0; i < threads; ++i) {
            threads_.emplace_back([this] { Loop(); });
        }
    }
    ~ThreadPool() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (auto& thread : threads_) {
            thread.join();
        }
    }

    void Post(std::function<void()> task) {
        {
            std::lock_guard lock(mutex_);
            tasks_.push_back(std::move(task));
        }
        wake_.notify_one();
    }

    int32_t size() const { return static_cast<int32_t>(threads_.size()); }

private:
    // Runs queued tasks until the pool stops and the queue is empty.
    void Loop() {
        for (;;) {
            std::function<void()> task;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
                if (tasks_.empty()) {
                    return;
                }
                task = std::move(tasks_.front());
                tasks_.pop_front();
            }
            task();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

ThreadPool& Pool() {
    static ThreadPool pool(
        std::max(2, static_cast<int32_t>(std::thread::hardware_concurrency()) - 1));
    return pool;
}

// One parallel run. Helpers that start after the run has finished find no index left and
// return without touching `body`, which lives only as long as RunParallel.
struct ParallelRun {
    int32_t count = 0;
    const std::function<void(int32_t)>* body = nullptr;
    std::atomic<int32_t> next{0};
    std::atomic<int32_t> finished{0};
    std::mutex mutex;
    std::condition_variable allDone;
    std::exception_ptr error;  // guarded by mutex
};

void Drain(ParallelRun& run) {
    for (;;) {
        const int32_t index = run.next.fetch_add(1, std::memory_order_relaxed);
        if (index >= run.count) {
            return;
        }
        try {
            (*run.body)(index);
        } catch (...) {
            std::lock_guard lock(run.mutex);
            if (!run.error) {
                run.error = std::current_exception();
            }
        }
        if (run.finished.fetch_add(1, std::memory_order_acq_rel) + 1 == run.count) {
            std::lock_guard lock(run.mutex);
            run.allDone.notify_all();
        }
    }
}

}  // namespace

void RunOnWorker(std::function<void()> task) {
    Pool().Post(std::move(task));
}

void RunParallel(int32_t count, const std::function<void(int32_t)>& body, int32_t maxWorkers) {
    if (count <= 0) {
        return;
    }
    auto run = std::make_shared<ParallelRun>();
    run->count = count;
    run->body = &body;
    // The calling thread drains too, so a limit of n posts n - 1 helpers.
    int32_t helpers = std::min(Pool().size(), count - 1);
    if (maxWorkers > 0) {
        helpers = std::min(helpers, maxWorkers - 1);
    }
    for (int32_t i = 0; i < helpers; ++i) {
        Pool().Post([run] { Drain(*run); });
    }
    Drain(*run);
    std::unique_lock lock(run->mutex);
    run->allDone.wait(lock, [&] { return run->finished.load() == run->count; });
    if (run->error) {
        std::rethrow_exception(run->error);
    }
}

int32_t WorkerThreads() {
    return Pool().size();
}

}  // namespace engine::detail
