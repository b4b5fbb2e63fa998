// The program on a device file whose simulated account SDK throws from "Init": start-up logs the
// Java failure with its stack and still runs the scripts; a malformed script is a clear error.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "tests/e2e/DemoPackageCopy.h"
#include "tests/e2e/ProgramRunner.h"

namespace {

namespace fs = std::filesystem;

class AccountSdkRun : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("gamehost-sdk-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_ / "data");
        e2e::CopyDemoPackage(root_ / "package",
                             {{"main.lua", "print('main.lua ran after the sdk')\n"},
                              {"destory.lua", "print('close')\n"}});
    }
    void TearDown() override { fs::remove_all(root_); }

    e2e::ProgramResult Run(const std::string& device) {
        { std::ofstream(root_ / "device.json") << device; }
        return e2e::RunProgram(GAMEHOST_EXE,
                               {"--package", (root_ / "package").string(), "--data",
                                (root_ / "data").string(), "--device",
                                (root_ / "device.json").string(), "--max-frames", "240"});
    }

    fs::path root_;
};

TEST_F(AccountSdkRun, AThrowingInitIsLoggedWithItsStackAndTheScriptsStillRun) {
    const auto result = Run(R"json({"accountSdk": {"Init": {"throw": {
        "class": "java.lang.IllegalStateException", "message": "sdk offline",
        "stack": "\tat com.sdk.Entry.init(Entry.java:42)"}}}})json");
    EXPECT_EQ(result.exitCode, 0) << result.output;
    const size_t failure = result.output.find("java.lang.IllegalStateException: sdk offline");
    ASSERT_NE(failure, std::string::npos) << result.output;
    EXPECT_NE(result.output.find("at com.sdk.Entry.init(Entry.java:42)", failure),
              std::string::npos)
        << result.output;
    EXPECT_NE(result.output.find("main.lua ran after the sdk", failure), std::string::npos)
        << result.output;
}

TEST_F(AccountSdkRun, AMalformedScriptIsAClearError) {
    const auto result = Run(R"({"accountSdk": {"Init": {"answer": "yes"}}})");
    EXPECT_EQ(result.exitCode, 1) << result.output;
    EXPECT_NE(result.output.find("accountSdk.Init.answer must be an integer"), std::string::npos)
        << result.output;
}

}  // namespace
