// Dispatcher on the main thread: order, failures that do not stop the frame, re-posting.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Dispatcher.h"
#include "platform/core/Log.h"

namespace engine {
namespace {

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
        Log::SetWriter({});
        Dispatcher::Clear();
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

}  // namespace
}  // namespace engine
