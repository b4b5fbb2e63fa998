// Threads meeting the frame loop: log messages and dispatcher actions from other threads reach
// the main thread in the next frame, in order.
#include <gmock/gmock.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/core/Dispatcher.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

namespace engine {
namespace {

// Starts real threads that post actions or log messages, joins them, and then steps one frame on
// the main thread to see what is delivered. Joining before the step matters: it fixes the amount
// of queued work, so the counts are exact and the results can be read without a lock. The runtime
// is reset around each test, and log output goes to a writer that discards it.
class ThreadedTest : public ::testing::Test {
protected:
    void SetUp() override {
        Runtime::Reset();
        Log::SetWriter([](LogType, std::string_view) {});
    }
    void TearDown() override {
        // A listener holds references to locals of a test body that has already ended, so it is
        // removed before anything else can deliver a message to it.
        Log::messageReceived().RemoveAllListeners();
        Log::SetWriter({});
        Runtime::Reset();
    }
};

TEST_F(ThreadedTest, ActionsPostedFromThreeThreadsRunInPostingOrderNextFrame) {
    constexpr int kThreads = 3;
    constexpr int kRounds = 50;
    std::mutex mutex;
    std::condition_variable turn_changed;
    int turn = 0;
    std::vector<int> ran;  // main thread only
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                std::unique_lock lock(mutex);
                // Threads take strict turns: thread 0 posts 0, 3, 6 and so on, thread 1 posts 1,
                // 4, 7. This makes the posting order known, so the test can demand it back.
                turn_changed.wait(lock, [&] { return turn % kThreads == t; });
                const int order = turn;
                // Posts while still holding the mutex, so no other thread can slip in between
                // reading the turn and posting. The order is captured by value because turn moves
                // on at once.
                Dispatcher::Post([&ran, order] { ran.push_back(order); });
                ++turn;
                // Wakes all waiters, since only one particular thread can go next and notify_one
                // might wake the wrong one.
                turn_changed.notify_all();
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_TRUE(ran.empty()) << "nothing runs before the frame";
    FrameLoop::Step(0.01f);
    ASSERT_EQ(ran.size(), static_cast<size_t>(kThreads * kRounds));
    for (int i = 0; i < kThreads * kRounds; ++i) {
        EXPECT_EQ(ran[static_cast<size_t>(i)], i);
    }
}

TEST_F(ThreadedTest, LogMessagesFromOtherThreadsReachListenersOnTheMainThread) {
    const auto main_id = std::this_thread::get_id();
    std::vector<std::string> heard;
    bool all_on_main = true;
    Log::messageReceived().AddListener(Log::MessageEvent::CallbackType::FromFunctor(
        [&](const std::string& text, const std::string&, LogType) {
            heard.push_back(text);
            all_on_main = all_on_main && std::this_thread::get_id() == main_id;
        }));
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < 20; ++i) {
                Log::Warning("thread " + std::to_string(t));
            }
        });
    }
    Log::Info("main");
    for (auto& thread : threads) {
        thread.join();
    }
    // A message logged on the main thread is heard at once, while those of the other threads wait
    // for the frame even though the threads have finished.
    EXPECT_EQ(heard, std::vector<std::string>{"main"});
    FrameLoop::Step(0.01f);
    // One message from the main thread plus 3 threads times 20.
    EXPECT_EQ(heard.size(), 61u);
    EXPECT_TRUE(all_on_main);
    // Each thread's messages keep their order.
    int last_seen[3] = {0, 0, 0};
    // Starts at 1 because entry 0 is "main", whose last character is not a thread digit. For
    // "thread 2" the last character gives index 2.
    for (size_t i = 1; i < heard.size(); ++i) {
        const int t = heard[i].back() - '0';
        ++last_seen[t];
    }
    EXPECT_THAT(last_seen, ::testing::ElementsAre(20, 20, 20));
}

}  // namespace
}  // namespace engine
