// An operation that completes over later frames (a bundle or scene load, a request). Producers
// report progress and completion; routines can wait for one; listeners hear the completion once.
// Main thread only: producers on other threads complete through the dispatcher.
#pragma once

#include "platform/core/Callback.h"

namespace engine {

class AsyncOperation {
public:
    AsyncOperation() = default;
    virtual ~AsyncOperation() = default;
    AsyncOperation(const AsyncOperation&) = delete;
    AsyncOperation& operator=(const AsyncOperation&) = delete;

    bool isDone() const { return done_; }
    // 0..1; 1 once done.
    float progress() const { return progress_; }
    int priority() const { return priority_; }
    void set_priority(int priority) { priority_ = priority; }

    // Raised once, on completion. A listener added after completion is not called.
    Event<void(AsyncOperation&)> completed;

    // Producer side. Progress is clamped to 0..1 and never runs backwards.
    void SetProgress(float progress);
    // Marks the operation done (progress 1) and raises `completed`; later calls do nothing.
    void Complete();

private:
    bool done_ = false;
    float progress_ = 0.0f;
    int priority_ = 0;
};

}  // namespace engine
