// Dispatcher under threads (run under ThreadSanitizer): posts from three threads run on the main
// thread in posting order, on the next frame, never on the posting threads.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "platform/core/Dispatcher.h"
#include "platform/core/Errors.h"
#include "platform/core/Log.h"

namespace engine {
namespace {

constexpr int kThreads = 3;
constexpr int kPerThread = 200;

// The destructor of the object records where it ran.
struct Tracked {
    std::atomic<std::thread::id>* diedOn;
    ~Tracked() { diedOn->store(std::this_thread::get_id()); }
};

TEST(DispatcherThreads, AnOwnerDroppedOnAnotherThreadIsReleasedOnTheMainThread) {
    Dispatcher::Clear();
    std::atomic<std::thread::id> diedOn{};
    auto object = std::make_shared<Tracked>(&diedOn);
    std::thread worker([ref = MainThreadRef<Tracked>(std::move(object))] {});
    worker.join();  // the worker's copy, the last one, went with the thread
    EXPECT_EQ(diedOn.load(), std::thread::id{});
    EXPECT_EQ(Dispatcher::PendingCount(), 0u);  // a release, not an action
    Dispatcher::RunPending();
    EXPECT_EQ(diedOn.load(), std::this_thread::get_id());

    // Dropped on the main thread: at once.
    diedOn = std::thread::id{};
    { MainThreadRef<Tracked> ref(std::make_shared<Tracked>(&diedOn)); }
    EXPECT_EQ(diedOn.load(), std::this_thread::get_id());
}

TEST(DispatcherThreads, ThreeThreadsRunInPostingOrderOnTheNextFrame) {
    Dispatcher::Clear();
    // The threads take turns through `turn`, so the posting order is known: 0, 1, 2, 0, 1, ...
    std::atomic<int> turn{0};
    std::vector<int> ran;  // main thread only
    const auto mainId = std::this_thread::get_id();
    std::atomic<int> offMain{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                const int ticket = i * kThreads + t;
                while (turn.load(std::memory_order_acquire) != ticket) {
                    std::this_thread::yield();
                }
                Dispatcher::Post([&, ticket] {
                    if (std::this_thread::get_id() != mainId) {
                        offMain.fetch_add(1);
                    }
                    ran.push_back(ticket);
                });
                turn.store(ticket + 1, std::memory_order_release);
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_TRUE(ran.empty());  // nothing runs before the frame
    Dispatcher::RunPending();
    ASSERT_EQ(ran.size(), static_cast<size_t>(kThreads * kPerThread));
    for (int i = 0; i < kThreads * kPerThread; ++i) {
        ASSERT_EQ(ran[i], i);
    }
    EXPECT_EQ(offMain.load(), 0);
}

TEST(DispatcherThreads, PostingWhileTheMainThreadRunsKeepsEachThreadsOrder) {
    Dispatcher::Clear();
    std::vector<std::pair<int, int>> ran;  // main thread only
    std::atomic<int> done{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                Dispatcher::Post([&ran, t, i] { ran.emplace_back(t, i); });
            }
            done.fetch_add(1);
        });
    }
    // Frames keep running while the threads post.
    while (done.load() < kThreads) {
        Dispatcher::RunPending();
        std::this_thread::yield();
    }
    for (auto& thread : threads) {
        thread.join();
    }
    Dispatcher::RunPending();
    ASSERT_EQ(ran.size(), static_cast<size_t>(kThreads * kPerThread));
    std::vector<int> next(kThreads, 0);
    for (const auto& [t, i] : ran) {
        ASSERT_EQ(i, next[t]) << "thread " << t;
        ++next[t];
    }
}

TEST(DispatcherThreads, RunPendingRefusesOtherThreads) {
    bool refused = false;
    std::thread other([&] {
        try {
            Dispatcher::RunPending();
        } catch (const InvalidOperationError&) {
            refused = true;
        }
    });
    other.join();
    EXPECT_TRUE(refused);
}

}  // namespace
}  // namespace engine
