// The engine log on the main thread: one line per message, levels, and the message event.
#include <gmock/gmock.h>

#include "platform/core/Log.h"

namespace engine {
namespace {

using ::testing::ElementsAre;

// Sends messages through the static log and checks what reaches the writer and what reaches the
// listeners. The level filter applies to the writer alone. Writer, level and listeners are static
// state shared between tests, so TearDown puts all three back.
class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetWriter([this](LogType, std::string_view line) { lines.emplace_back(line); });
    }
    void TearDown() override {
        Log::SetWriter({});
        Log::SetLevel(LogLevel::Info);
        Log::messageReceived().RemoveAllListeners();
    }
    std::vector<std::string> lines;
};

TEST_F(LogTest, OneLinePerMessageWithTypePrefix) {
    // The newline turns into a backslash and an "n" and the carriage return is dropped, so one
    // message stays on one line.
    Log::Info("two\nlines\r");
    Log::Warning("careful");
    Log::Error("broken");
    Log::Exception(std::runtime_error("thrown"));
    EXPECT_THAT(lines, ElementsAre("[info] two\\nlines", "[warning] careful", "[error] broken",
                                   "[exception] thrown"));
}

TEST_F(LogTest, LevelFiltersTheWriterButNotTheListeners) {
    std::vector<std::string> heard;
    Log::messageReceived().AddListener(Log::MessageEvent::CallbackType::FromFunctor(
        [&heard](const std::string& text, const std::string&, LogType) { heard.push_back(text); }));
    Log::SetLevel(LogLevel::Error);
    Log::Info("quiet");
    Log::Error("loud");
    EXPECT_THAT(lines, ElementsAre("[error] loud"));
    EXPECT_THAT(heard, ElementsAre("quiet", "loud"));

    LogLevel level;
    EXPECT_TRUE(Log::ParseLevel("warning", level));
    EXPECT_EQ(level, LogLevel::Warning);
    EXPECT_FALSE(Log::ParseLevel("verbose", level));
}

TEST_F(LogTest, AListenerThatLogsOrThrowsDoesNotLoop) {
    int calls = 0;
    Log::messageReceived().AddListener(Log::MessageEvent::CallbackType::FromFunctor(
        [&calls](const std::string&, const std::string&, LogType) {
            ++calls;
            // A message logged inside a listener reaches the writer but does not call the
            // listeners again, which would otherwise recurse without end. The exception thrown
            // next neither reaches the caller of Info nor adds a line.
            Log::Warning("from listener");
            throw std::runtime_error("listener failed");
        }));
    Log::Info("hello");
    EXPECT_EQ(calls, 1);
    EXPECT_THAT(lines, ElementsAre("[info] hello", "[warning] from listener"));
}

}  // namespace
}  // namespace engine
