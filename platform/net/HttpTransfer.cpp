// Transfer state shared across threads: atomics for progress, one guarded notifier, and a
// finish that wins exactly once.
#include "platform/net/HttpTransfer.h"

#include "platform/core/Dispatcher.h"
#include "platform/core/Log.h"

namespace engine {

// Carries one request's progress, abort request and completion between the threads that use it. A
// backend installs a notifier, reports progress and calls Finish; Abort only raises a flag and
// calls the notifier, leaving the backend to end the transfer. The first Finish wins and passes
// the result to the completion, in place or through the dispatcher.
HttpTransfer::HttpTransfer(HttpRequestOptions options, Completion completion)
    : options_(std::move(options)), completion_(std::move(completion)) {}

float HttpTransfer::downloadProgress() const {
    if (done_ && succeeded_) {
        return 1.0f;
    }
    // Read once, so the value tested is also the divisor if a report comes in between. 50 of 200
    // bytes gives 0.25; an unknown size gives 0 until the transfer succeeds.
    std::int64_t expected = expected_;
    if (expected <= 0) {
        return 0.0f;
    }
    double share = static_cast<double>(downloaded_.load()) / static_cast<double>(expected);
    return share >= 1.0 ? 1.0f : static_cast<float>(share);
}

void HttpTransfer::Abort() {
    if (done_ || abortRequested_.exchange(true)) {
        return;
    }
    std::function<void()> notifier;
    {
        std::lock_guard lock(notifierMutex_);
        notifier = notifier_;
    }
    // Called without the lock: a notifier may finish the transfer at once.
    if (notifier) {
        notifier();
    }
}

// An abort made earlier is not replayed, so a backend has to check abortRequested() after
// installing its notifier.
void HttpTransfer::SetAbortNotifier(std::function<void()> notifier) {
    std::lock_guard lock(notifierMutex_);
    notifier_ = std::move(notifier);
}

void HttpTransfer::ReportProgress(std::uint64_t downloaded, std::int64_t expected,
                                  std::uint64_t uploaded) {
    downloaded_ = downloaded;
    expected_ = expected > 0 ? expected : -1;
    uploaded_ = uploaded;
}

bool HttpTransfer::Finish(HttpResult result) {
    if (finishing_.exchange(true)) {
        return false;
    }
    // Stored before done_, because downloadProgress looks at succeeded_ only once it sees done_.
    downloaded_ = result.downloadedBytes;
    succeeded_ = result.succeeded();
    done_ = true;
    {
        std::lock_guard lock(notifierMutex_);
        // Frees what the notifier captured; an Abort already running holds its own copy.
        notifier_ = nullptr;
    }
    Completion completion = std::move(completion_);
    if (!completion) {
        return true;
    }
    if (options_.delivery == HttpDelivery::Worker) {
        try {
            completion(std::move(result));
        } catch (const std::exception& error) {
            // The HTTP stack's thread must survive a failing completion.
            Log::Exception(error);
        }
        return true;
    }
    // `self` keeps the transfer alive until the posted completion has run, even if the caller
    // dropped it.
    Dispatcher::Post([self = shared_from_this(), completion = std::move(completion),
                      result = std::move(result)]() mutable { completion(std::move(result)); });
    return true;
}

}  // namespace engine
