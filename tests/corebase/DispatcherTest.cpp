// Dispatcher on the main thread: order, failures that do not stop the frame, re-posting, the
// frame budget.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Dispatcher.h"
#include "platform/core/Log.h"

namespace engine {
namespace {

// Each test queues small lambdas on the static Dispatcher, runs a frame with RunPending on its own
// thread, then checks what ran, in what order, and how many actions still wait. The queue, the
// frame budget and the log writer outlive a single test, so the fixture clears the queue on both
// sides and puts the default budget back afterwards. Log lines of type Exception are collected in
// `logged`, which is how a test sees a failure that RunPending swallowed.
class DispatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        Dispatcher::Clear();
        Log::SetWriter([this](LogType type, std::string_view line) {
            if (type == LogType::Exception) {
                logged.emplace_back(line);
            }
        });
    }
    void TearDown() override {
        // The writer captures this, so it must be replaced before the fixture dies, or a later log
        // line would write into a destroyed vector.
        Log::SetWriter({});
        Dispatcher::Clear();
        Dispatcher::SetFrameBudget(Dispatcher::kDefaultFrameBudget);
    }
    std::vector<std::string> logged;
};

TEST_F(DispatcherTest, FailingActionIsLoggedAndTheRestStillRun) {
    std::vector<int> ran;
    Dispatcher::Post([&] { ran.push_back(1); });
    Dispatcher::Post([] { throw std::runtime_error("boom"); });
    Dispatcher::Post([] { throw 42; });
    Dispatcher::Post([&] { ran.push_back(2); });
    Dispatcher::RunPending();
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    // The thrown int is logged too, though a handler for std::exception alone would miss it. The
    // assert also guards the index on the next line.
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_NE(logged[0].find("boom"), std::string::npos);
    EXPECT_EQ(Dispatcher::PendingCount(), 0u);
}

TEST_F(DispatcherTest, ActionsPostedWhileRunningWaitForTheNextFrame) {
    std::vector<std::string> ran;
    Dispatcher::Post([&] {
        ran.push_back("first");
        Dispatcher::Post([&] { ran.push_back("reposted"); });
    });
    Dispatcher::Post([&] { ran.push_back("second"); });
    Dispatcher::RunPending();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
    // The repost counts as pending but waits a frame, so an action that keeps re-posting itself
    // cannot trap one frame in an endless loop.
    EXPECT_EQ(Dispatcher::PendingCount(), 1u);
    Dispatcher::RunPending();
    EXPECT_EQ(ran.back(), "reposted");
}

TEST_F(DispatcherTest, EmptyActionsAreIgnoredAndClearDrops) {
    Dispatcher::Post({});
    EXPECT_EQ(Dispatcher::PendingCount(), 0u);
    bool ran = false;
    Dispatcher::Post([&] { ran = true; });
    Dispatcher::Clear();
    Dispatcher::RunPending();
    EXPECT_FALSE(ran);
}

// A frame runs at most the budget; the rest keep their place ahead of what is posted meanwhile.
TEST_F(DispatcherTest, AFrameRunsAtMostTheBudgetAndTheRestKeepTheirOrder) {
    Dispatcher::SetFrameBudget(3);
    std::vector<int> ran;
    for (int i = 0; i < 7; ++i) {
        Dispatcher::Post([&ran, i] {
            ran.push_back(i);
            if (i == 1) {
                Dispatcher::Post([&ran] { ran.push_back(100); });
            }
        });
    }
    Dispatcher::RunPending();
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
    // Seven posted, three run, one added by action 1: 7 - 3 + 1 = 5. The next two frames run 3, 4,
    // 5 and then 6, 100.
    EXPECT_EQ(Dispatcher::PendingCount(), 5u);
    Dispatcher::RunPending();
    Dispatcher::RunPending();
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 100}));
    EXPECT_EQ(Dispatcher::PendingCount(), 0u);

    Dispatcher::SetFrameBudget(0);  // still runs one per frame
    // Zero is raised to 1, so the queue can still drain.
    EXPECT_EQ(Dispatcher::FrameBudget(), 1u);
    Dispatcher::Post([&] { ran.push_back(7); });
    Dispatcher::Post([&] { ran.push_back(8); });
    Dispatcher::RunPending();
    EXPECT_EQ(ran.back(), 7);
}

}  // namespace
}  // namespace engine
