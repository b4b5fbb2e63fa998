// The program's command line and its frame-limited runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "tests/e2e/DemoPackageCopy.h"
#include "tests/e2e/ProgramRunner.h"

namespace {

namespace fs = std::filesystem;

// Gives each test its own folder with an empty package and an empty data folder, and removes it
// afterwards, also when an assertion ends the test early. Tests that need a full package replace
// the empty one.
class GameHostProgram : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep parallel test processes apart. A parameterised test's
        // name ends in an index such as "/0", so its root lies one level deeper, which
        // create_directories below also makes.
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
    // Run adds no folders itself, so a test chooses between these and --demo, which needs neither.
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
    // GoogleTest finds this by argument-dependent lookup and prints the failing case as its
    // command line, such as "--max-frames -3 --demo", instead of raw bytes.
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

// Where --demo is given, the missing folders cannot be the cause of the error, which leaves the
// bad value alone to blame. A device file that does not exist counts as a usage error with code 2,
// while one with bad contents ends with code 1, as tested below.
INSTANTIATE_TEST_SUITE_P(
    Options, GameHostUsageErrors,
    ::testing::Values(UsageCase{{"--bogus"}}, UsageCase{{"--max-frames", "-3", "--demo"}},
                      UsageCase{{"--log-level", "loud", "--demo"}},
                      UsageCase{{"--max-frames", "2"}},  // no package or data folder
                      UsageCase{{"--device", "/nonexistent/device.json", "--demo"}}));

TEST_F(GameHostProgram, RunsTheGivenNumberOfFramesAndExitsZero) {
    // SetUp has already made package/assets, but CopyDemoPackage asks for a folder that does not
    // exist yet.
    fs::remove_all(root_ / "package");
    e2e::CopyDemoPackage(root_ / "package");
    auto args = Folders();
    args.insert(args.end(), {"--max-frames", "3"});
    auto result = Run(args);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("frames run: 3"), std::string::npos) << result.output;
    EXPECT_TRUE(fs::is_directory(root_ / "data" / "files"));
}

// The package holds a manifest but no scene, so the run must fail with code 1 and name the scene
// it looked for, here "Nowhere".
TEST_F(GameHostProgram, AMissingStartSceneIsAClearError) {
    { std::ofstream(root_ / "package" / "package.json") << R"({"startScene": "Nowhere"})"; }
    auto args = Folders();
    args.insert(args.end(), {"--max-frames", "1"});
    auto result = Run(args);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.output.find("Nowhere"), std::string::npos) << result.output;
}

TEST_F(GameHostProgram, StopsAfterMaxSeconds) {
    fs::remove_all(root_ / "package");
    e2e::CopyDemoPackage(root_ / "package");
    auto args = Folders();
    // A fraction of a second is accepted. Were the limit ignored, RunProgram's own limit of 60
    // seconds would kill a run that goes on, and the exit code would be -1, not 0.
    args.insert(args.end(), {"--max-seconds", "0.2"});
    auto result = Run(args);
    EXPECT_EQ(result.exitCode, 0) << result.output;
}

// The file is well-formed JSON whose processorCount is a string, not a number. The package is
// empty too, which could also give code 1, so the check for the field's name is what shows that
// the device file stopped the run.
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
    // No folders are given: without --demo that is a usage error, as the case with only
    // --max-frames shows.
    auto result = Run({"--demo", "--log-level", "info"});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("demo data folder"), std::string::npos);
    EXPECT_NE(result.output.find("scene loaded: Start"), std::string::npos) << result.output;
}

// The demo's whole start-up road: the splash shown and removed, the script state prepared, the
// scripts started, and the demo script's own lines (the updated bundle found through the path
// manager, an asset loaded through the resource manager, a timer of the engine clock), then the
// script's own quit through the application, well inside the safety limit.
TEST_F(GameHostProgram, DemoStartsTheScriptsAfterTheSplash) {
    auto result = Run({"--demo"});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    // Gives the first place of a text, or npos when it is missing. As npos is the largest size_t,
    // a missing second line would pass EXPECT_LT below, so the loop first checks that each line is
    // there.
    const auto at = [&result](const char* text) { return result.output.find(text); };
    for (const char* line :
         {"splash panel shown", "splash panel removed", "Register lua type time cost: ",
          "Do main.lua cost time: ", "demo main.lua: the scripts are running",
          "demo main.lua: bundle ui/login found at ",
          "demo main.lua: welcome text: Welcome to the demo package, updated from the CDN.",
          "demo main.lua: ten frames since the scripts started",
          "demo main.lua: quitting through the application",
          "demo destory.lua: the scripts are closing"}) {
        EXPECT_NE(at(line), std::string::npos) << line << "\n" << result.output;
    }
    EXPECT_LT(at("splash panel shown"), at("splash panel removed"));
    // The type registration and the splash's removal must each come before the first script line,
    // but no order between the two is asked for.
    EXPECT_LT(at("Register lua type time cost: "), at("demo main.lua: the scripts are running"));
    EXPECT_LT(at("splash panel removed"), at("demo main.lua: the scripts are running"));
    EXPECT_LT(at("demo main.lua: ten frames since the scripts started"),
              at("demo main.lua: quitting through the application"));
    EXPECT_EQ(at("start-up failed"), std::string::npos) << result.output;
}

// The gateway chooser reads the package's gateway state while the entry object wakes, before
// the splash branch and the start-up chain start.
TEST_F(GameHostProgram, ThePackagesGatewayStateIsReadBeforeTheSplash) {
    fs::remove_all(root_ / "package");
    fs::copy(fs::path(GAMEHOST_BINARY_DIR) / "demo-package", root_ / "package",
             fs::copy_options::recursive);
    { std::ofstream(root_ / "package" / "assets" / "ClientConfig") << "52\n"; }
    auto args = Folders();
    args.insert(args.end(), {"--max-frames", "30", "--log-level", "info"});
    auto result = Run(args);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    const auto state = result.output.find("InitGatewayState:52");
    const auto splash = result.output.find("splash panel shown");
    ASSERT_NE(state, std::string::npos) << result.output;
    ASSERT_NE(splash, std::string::npos) << result.output;
    EXPECT_LT(state, splash);
    EXPECT_EQ(result.output.find("Edition.asset"), std::string::npos) << result.output;
}

// Quitting after a few frames, while the chain or the script state's preparation is still
// under way: a clean exit, and no close script for a state that was never prepared.
class GameHostEarlyQuit : public GameHostProgram, public ::testing::WithParamInterface<int> {};

TEST_P(GameHostEarlyQuit, EndsCleanlyWithoutTheCloseScript) {
    auto result = Run({"--demo", "--max-frames", std::to_string(GetParam())});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    // The script's name is spelled this way in the package; with the spelling corrected here the
    // check could no longer fail.
    EXPECT_EQ(result.output.find("destory"), std::string::npos) << result.output;
    EXPECT_EQ(result.output.find("demo main.lua"), std::string::npos) << result.output;
}

// Each count is a run of its own, so the quit falls on four successive frames of the start-up.
INSTANTIATE_TEST_SUITE_P(Frames, GameHostEarlyQuit, ::testing::Values(1, 2, 3, 4));

// A start scene without the objects the host looks up by name ends with a message naming them.
TEST_F(GameHostProgram, AnIncompleteStartSceneIsAClearError) {
    // Unlike the missing start scene above, this scene exists and parses, but its only root is
    // "Nothing", so the failure comes from the lookup by name.
    fs::create_directories(root_ / "package" / "scenes");
    { std::ofstream(root_ / "package" / "package.json") << R"({"startScene": "Bare"})"; }
    {
        std::ofstream(root_ / "package" / "scenes" / "Bare.scene")
            << R"({"name": "Bare", "roots": [{"name": "Nothing"}]})";
    }
    auto args = Folders();
    args.insert(args.end(), {"--max-frames", "5"});
    auto result = Run(args);
    EXPECT_EQ(result.exitCode, 1) << result.output;
    EXPECT_NE(result.output.find("MainCamera"), std::string::npos) << result.output;
}

}  // namespace
