// One queue under one mutex; a worker is started when an item arrives and no worker is idle,
// while fewer than the maximum are alive. The pool lives as long as the process: at exit the
// workers are told to stop, items still queued are dropped, and the workers are joined.
#include "platform/core/ThreadPool.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/Dispatcher.h"

namespace engine {
namespace {

class Pool {
public:
    ~Pool() {
        std::vector<std::thread> workers;
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            queue_.clear();
            workers.swap(workers_);
        }
        wake_.notify_all();
        for (std::thread& worker : workers) {
            worker.join();
        }
    }

    void Queue(ThreadPool::WorkItem item) {
        {
            std::lock_guard lock(mutex_);
            if (stopping_) {
                return;
            }
            queue_.push_back(std::move(item));
            if (idle_ == 0 && alive_ < maxWorkers_) {
                ++alive_;
                workers_.emplace_back([this] { Run(); });
            }
        }
        wake_.notify_one();
    }

    bool SetMax(int workers, int completion) {
        if (workers < 1 || completion < 1) {
            return false;
        }
        {
            std::lock_guard lock(mutex_);
            maxWorkers_ = workers;
            maxCompletion_ = completion;
        }
        wake_.notify_all();
        return true;
    }

    void GetMax(int& workers, int& completion) {
        std::lock_guard lock(mutex_);
        workers = maxWorkers_;
        completion = maxCompletion_;
    }

    int Alive() {
        std::lock_guard lock(mutex_);
        return alive_;
    }
    int Peak() {
        std::lock_guard lock(mutex_);
        return peakBusy_;
    }

private:
    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            ++idle_;
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty() || alive_ > maxWorkers_; });
            --idle_;
            if (stopping_ || (queue_.empty() && alive_ > maxWorkers_)) {
                --alive_;  // the thread object stays in workers_ and is joined at exit
                return;
            }
            ThreadPool::WorkItem item = std::move(queue_.front());
            queue_.pop_front();
            ++busy_;
            peakBusy_ = std::max(peakBusy_, busy_);
            lock.unlock();
            Dispatcher::RunLogged(item);
            item = nullptr;  // what the item holds goes before the worker waits again
            lock.lock();
            --busy_;
        }
    }

    std::mutex mutex_;  // guards everything below
    std::condition_variable wake_;
    std::deque<ThreadPool::WorkItem> queue_;
    std::vector<std::thread> workers_;
    int maxWorkers_ = ThreadPool::kDefaultMaxWorkers;
    int maxCompletion_ = ThreadPool::kDefaultMaxCompletionThreads;
    int alive_ = 0;
    int idle_ = 0;
    int busy_ = 0;
    int peakBusy_ = 0;
    bool stopping_ = false;
};

Pool& Instance() {
    // Made after the log and dispatcher it reports through, so destroyed before them.
    Dispatcher::PendingCount();
    static Pool pool;
    return pool;
}

}  // namespace

void ThreadPool::QueueUserWorkItem(WorkItem item) {
    if (item) {
        Instance().Queue(std::move(item));
    }
}

bool ThreadPool::SetMaxThreads(int workerThreads, int completionThreads) {
    return Instance().SetMax(workerThreads, completionThreads);
}

void ThreadPool::GetMaxThreads(int& workerThreads, int& completionThreads) {
    Instance().GetMax(workerThreads, completionThreads);
}

int ThreadPool::WorkerCount() {
    return Instance().Alive();
}

int ThreadPool::PeakBusyWorkers() {
    return Instance().Peak();
}

}  // namespace engine
