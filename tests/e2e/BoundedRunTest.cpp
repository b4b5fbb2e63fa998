// Runs bounded by --max-seconds and --max-frames end even when a script never gives control
// back, and the bounds themselves are checked with readable errors.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "tests/e2e/DemoPackageCopy.h"
#include "tests/e2e/ProgramRunner.h"

namespace {

namespace fs = std::filesystem;

// Its output marks a run that ended in the normal way, through the closing script.
constexpr const char* kCloseScript = "print('close script')\n";

// Runs the program on a copy of the demo package with a given main script and limit. Each test has
// its own directory, removed before and after, so no saved data passes between runs.
class BoundedRun : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("gamehost-bounded-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_ / "data");
    }
    void TearDown() override { fs::remove_all(root_); }

    e2e::ProgramResult RunScript(const std::string& mainScript, std::vector<std::string> limit) {
        e2e::CopyDemoPackage(root_ / "package",
                             {{"main.lua", mainScript}, {"destory.lua", kCloseScript}});
        std::vector<std::string> args = {"--package", (root_ / "package").string(), "--data",
                                         (root_ / "data").string()};
        // The limit goes after the fixed path options, so each test chooses which bound applies
        // and its value.
        args.insert(args.end(), limit.begin(), limit.end());
        return e2e::RunProgram(GAMEHOST_EXE, args, 60);
    }

    fs::path root_;
};

// One script that never returns. `name` becomes part of the test's name, so it must be unique and
// made of letters, digits or underscores. Both pointers refer to string literals, which live as
// long as the program.
struct EndlessScript {
    const char* name;
    const char* source;
};

class EndlessScripts : public BoundedRun, public ::testing::WithParamInterface<EndlessScript> {};

// The frame loop checks its limits only between frames: the watchdog ends these runs.
TEST_P(EndlessScripts, EndAfterTheGracePeriodWithTheWatchdogCode) {
    // The limit passes after 2 s and the watchdog allows 5 s more, so the process should end by
    // itself roughly 7 s after the limit starts counting. `timedOut` staying false shows that the
    // runner did not have to stop it.
    const auto result = RunScript(GetParam().source, {"--max-seconds", "2"});
    EXPECT_FALSE(result.timedOut) << result.output;
    EXPECT_EQ(result.exitCode, 3) << result.output;
    EXPECT_NE(result.output.find("gamehost: watchdog: the main thread did not return 5 s after "
                                 "the limit --max-seconds 2; exiting with code 3 without waiting "
                                 "for it"),
              std::string::npos)
        << result.output;
    // Without this check a script that failed before its loop could go unnoticed; the text proves
    // that the endless part was entered.
    EXPECT_NE(result.output.find("spinning"), std::string::npos) << result.output;
}

// The loops start in four places: the main script itself, a beat listener, a coroutine resumed
// after a wait, and a timer callback. The timer fires only because a beat listener keeps calling
// Schedule().
INSTANTIATE_TEST_SUITE_P(
    Loops, EndlessScripts,
    ::testing::Values(
        EndlessScript{"MainScript", "print('spinning')\nwhile true do end\n"},
        EndlessScript{"BeatListener",
                      "UpdateBeat:Add(function() print('spinning') while true do end end)\n"},
        EndlessScript{"Coroutine",
                      "coroutine.start(function()\n"
                      "  coroutine.wait(0.1)\n"
                      "  print('spinning')\n"
                      "  while true do end\n"
                      "end)\n"},
        EndlessScript{"TimerCallback",
                      "local timers = TimeUtil.NewEngineTimer()\n"
                      "timers:SetTimer('spin', 100, 0, System.Action(function()\n"
                      "  print('spinning')\n"
                      "  while true do end\n"
                      "end))\n"
                      "UpdateBeat:Add(function() timers:Schedule() end)\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// A frame limit cannot pass while one frame never ends: a frame that stays unfinished for the
// stall bound ends the run too.
TEST_F(BoundedRun, AFrameThatNeverEndsEndsAFrameBoundedRun) {
    // The very first beat blocks, so the count can never come near 100000. The run ends through
    // the 30 s bound on a single frame, with the same exit code 3 as the time limit.
    const auto result =
        RunScript("UpdateBeat:Add(function() print('spinning') while true do end end)\n",
                  {"--max-frames", "100000"});
    EXPECT_EQ(result.exitCode, 3) << result.output;
    EXPECT_NE(result.output.find("gamehost: watchdog: no frame ended for 30 s before the limit "
                                 "--max-frames 100000 was reached"),
              std::string::npos)
        << result.output;
}

// A script that returns keeps the bounded run's normal end.
TEST_F(BoundedRun, AScriptThatReturnsEndsAtTheLimitWithCodeZero) {
    // The missing watchdog text together with the closing script's output tells a normal end from
    // a forced one.
    const auto result = RunScript("print('returned')\n", {"--max-seconds", "1"});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(result.output.find("watchdog"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("close script"), std::string::npos) << result.output;
}

// `args` holds the faulty option with its value, and `message` is a part of the expected output,
// so it may leave out the end of a long error.
struct LimitCase {
    std::vector<std::string> args;
    const char* message;
};

// Does not build on BoundedRun, because these runs use --demo and need no package directory.
class LimitErrors : public ::testing::TestWithParam<LimitCase> {};

TEST_P(LimitErrors, ExitWithTheUsageCodeAndSayWhy) {
    // The parameter is constant, so the arguments are copied before --demo is added. Code 2 keeps
    // a refused option apart from the watchdog's 3.
    auto args = GetParam().args;
    args.push_back("--demo");
    const auto result = e2e::RunProgram(GAMEHOST_EXE, args);
    EXPECT_EQ(result.exitCode, 2) << result.output;
    EXPECT_NE(result.output.find(GetParam().message), std::string::npos) << result.output;
}

// "nan" and "inf" are read as numbers and refused for their range, while "abc" and "2s" are not
// numbers at all, so trailing text is not ignored. Frame counts must also be whole: 1.5 is
// refused, and so is the twenty-digit value, which is above the largest 64-bit signed integer,
// 9223372036854775807.
INSTANTIATE_TEST_SUITE_P(
    Options, LimitErrors,
    ::testing::Values(
        LimitCase{{"--max-seconds", "nan"},
                  "--max-seconds: nan is out of range: give a finite number of seconds greater "
                  "than 0"},
        LimitCase{{"--max-seconds", "inf"}, "--max-seconds: inf is out of range"},
        LimitCase{{"--max-seconds", "0"}, "--max-seconds: 0 is out of range"},
        LimitCase{{"--max-seconds", "abc"}, "--max-seconds: \"abc\" is not a number"},
        LimitCase{{"--max-seconds", "2s"}, "--max-seconds: \"2s\" is not a number"},
        LimitCase{{"--max-frames", "abc"}, "--max-frames: \"abc\" is not a number"},
        LimitCase{{"--max-frames", "0"},
                  "--max-frames: 0 is out of range: give a whole number of frames from 1 to "
                  "9223372036854775807"},
        LimitCase{{"--max-frames", "1.5"}, "--max-frames: 1.5 is not a whole number"},
        LimitCase{{"--max-frames", "99999999999999999999"},
                  "--max-frames: 99999999999999999999 is out of range"}));

}  // namespace
