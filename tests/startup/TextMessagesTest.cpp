// Text messages to a named scene object's method, delivered on the main thread.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/android/TextMessages.h"
#include "platform/core/Dispatcher.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"

namespace {

// Accepts the one method "Ping" and keeps its texts. Returning false for another name is how a
// receiver says it does not know the method, which Deliver passes on as its own result.
class Receiver : public engine::Component, public android::TextMessageReceiver {
public:
    bool ReceiveTextMessage(std::string_view method, const std::string& text) override {
        if (method != "Ping") {
            return false;
        }
        received.push_back(text);
        return true;
    }
    std::vector<std::string> received;
};

class TextMessagesTest : public ::testing::Test {
protected:
    TextMessagesTest() {
        // The thread running the test is declared the main one, so the sender thread in the first
        // test counts as foreign.
        engine::Log::SetMainThread(std::this_thread::get_id());
        engine::Runtime::Reset();
        // Set after the reset, so lines logged by the reset are not collected. The writer holds
        // `this`, which is why the destructor removes it.
        engine::Log::SetWriter(
            [this](engine::LogType, std::string_view line) { logged.emplace_back(line); });
    }
    ~TextMessagesTest() override {
        engine::Runtime::Reset();
        engine::Log::SetWriter({});
    }
    std::vector<std::string> logged;
};

TEST_F(TextMessagesTest, ASendFromAnotherThreadArrivesInTheNextFrame) {
    auto object = engine::SceneObject::Create("Bridge");
    auto* receiver = object->AddComponent<Receiver>();
    std::thread sender([] { android::TextMessages::Send("Bridge", "Ping", "hello"); });
    // Joining first means that Send has returned, so the empty list shows a queued message and not
    // a slow thread. It also keeps the two threads from touching the list at the same time.
    sender.join();
    EXPECT_TRUE(receiver->received.empty());
    engine::FrameLoop::Step(1.0f / 60.0f);
    EXPECT_EQ(receiver->received, (std::vector<std::string>{"hello"}));
}

TEST_F(TextMessagesTest, AMissingObjectOrMethodIsAWarningNotAFailure) {
    auto object = engine::SceneObject::Create("Bridge");
    object->AddComponent<Receiver>();
    EXPECT_FALSE(android::TextMessages::Deliver("Nobody", "Ping", "x"));
    EXPECT_FALSE(android::TextMessages::Deliver("Bridge", "Pong", "x"));
    EXPECT_TRUE(android::TextMessages::Deliver("Bridge", "Ping", "x"));
    // One line for the unknown object and one for the unknown method; the delivery that succeeds
    // logs nothing.
    EXPECT_EQ(logged.size(), 2u);
}

}  // namespace
