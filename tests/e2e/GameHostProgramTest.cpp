// The program's command line and its frame-limited runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "tests/e2e/ProgramRunner.h"

namespace {

namespace fs = std::filesystem;

class GameHostProgram : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("gamehost-e2e-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_ / "package" / "assets");
        fs::create_directories(root_ / "data");
    }
    void TearDown() override { fs::remove_all(root_); }

    e2e::ProgramResult Run(std::vector<std::string> args) {
        return e2e::RunProgram(GAMEHOST_EXE, args);
    }
    std::vector<std::string> Folders() {
        return {"--package", (root_ / "package").string(), "--data", (root_ / "data").string()};
    }

    fs::path root_;
};

TEST_F(GameHostProgram, HelpListsEveryOption) {
    auto result = Run({"--help"});
    EXPECT_EQ(result.exitCode, 0);
    for (const char* option : {"--package", "--data", "--device", "--max-frames", "--max-seconds",
                               "--log-level", "--demo"}) {
        EXPECT_NE(result.output.find(option), std::string::npos) << option;
    }
}

struct UsageCase {
    std::vector<std::string> args;
    friend void PrintTo(const UsageCase& c, std::ostream* out) {
        for (const auto& arg : c.args)
            *out << arg << ' ';
    }
};

class GameHostUsageErrors : public GameHostProgram,
                            public ::testing::WithParamInterface<UsageCase> {};

TEST_P(GameHostUsageErrors, ExitWithCodeTwoAndAMessage) {
    auto args = GetParam().args;
    auto result = Run(args);
    EXPECT_EQ(result.exitCode, 2) << result.output;
    EXPECT_FALSE(result.output.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Options, GameHostUsageErrors,
    ::testing::Values(UsageCase{{"--bogus"}}, UsageCase{{"--max-frames", "-3", "--demo"}},
                      UsageCase{{"--log-level", "loud", "--demo"}},
                      UsageCase{{"--max-frames", "2"}},  // no package or data folder
                      UsageCase{{"--device", "/nonexistent/device.json", "--demo"}}));

TEST_F(GameHostProgram, RunsTheGivenNumberOfFramesAndExitsZero) {
    auto args = Folders();
    args.insert(args.end(), {"--max-frames", "3"});
    auto result = Run(args);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("frames run: 3"), std::string::npos) << result.output;
    EXPECT_TRUE(fs::is_directory(root_ / "data" / "files"));
}

TEST_F(GameHostProgram, AMissingStartSceneIsAClearError) {
    { std::ofstream(root_ / "package" / "package.json") << R"({"startScene": "Nowhere"})"; }
    auto args = Folders();
    args.insert(args.end(), {"--max-frames", "1"});
    auto result = Run(args);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.output.find("Nowhere"), std::string::npos) << result.output;
}

TEST_F(GameHostProgram, StopsAfterMaxSeconds) {
    auto args = Folders();
    args.insert(args.end(), {"--max-seconds", "0.2"});
    auto result = Run(args);
    EXPECT_EQ(result.exitCode, 0) << result.output;
}

TEST_F(GameHostProgram, AMalformedDeviceFileIsAClearError) {
    const auto device = root_ / "device.json";
    { std::ofstream(device) << "{ \"processorCount\": \"eight\" }"; }
    auto args = Folders();
    args.insert(args.end(), {"--device", device.string(), "--max-frames", "1"});
    auto result = Run(args);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.output.find("processorCount"), std::string::npos) << result.output;
}

TEST_F(GameHostProgram, DemoRunsOnAFreshDataFolder) {
    auto result = Run({"--demo", "--log-level", "info"});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("demo data folder"), std::string::npos);
    EXPECT_NE(result.output.find("scene loaded: Start"), std::string::npos) << result.output;
}

}  // namespace
