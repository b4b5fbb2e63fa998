// Completion of asynchronous loads (bundles, assets, scenes) on the main thread, in a later
// frame than the one that starts them: each pending load advances once per frame, in the
// dispatcher's step, until its step function reports it done. A test can hold any pending load
// and release it in the frame it chooses.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include "platform/core/AsyncOperation.h"

namespace engine {

class LoadScheduler {
public:
    // One advance of a load; returns true once the load has completed its operation.
    using Step = std::function<bool()>;

    // Queues a load; its first advance comes in the next frame's dispatcher step.
    static void Schedule(std::shared_ptr<AsyncOperation> operation, Step step);

    // Held loads do not advance. While holding new loads, every load scheduled is held.
    static void Hold(const AsyncOperation& operation);
    static void Release(const AsyncOperation& operation);
    static void SetHoldNewLoads(bool hold);
    static void ReleaseAll();

    static std::size_t PendingCount();
    // Drops every pending load without completing it (tests, shut-down).
    static void Clear();
};

}  // namespace engine
