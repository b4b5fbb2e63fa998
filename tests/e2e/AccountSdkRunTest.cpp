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

// Runs the real program as a separate process on a package and a device file written for each
// test, and judges it by exit code and output alone.
class AccountSdkRun : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name make the directory unique, so tests running at the same
        // time do not share files. Removing it first clears leftovers of an earlier run that had
        // the same id.
        root_ = fs::temp_directory_path() /
                ("gamehost-sdk-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_ / "data");
    }
    void Package(const std::string& mainScript) {
        e2e::CopyDemoPackage(root_ / "package",
                             {{"main.lua", mainScript}, {"destory.lua", "print('close')\n"}});
    }
    void TearDown() override { fs::remove_all(root_); }

    e2e::ProgramResult Run(const std::string& device, const std::string& mainScript =
                                                          "print('main.lua ran after the sdk')\n") {
        Package(mainScript);
        { std::ofstream(root_ / "device.json") << device; }
        // The device file's stream was a temporary, so it is already flushed and closed when the
        // program starts. The frame limit ends runs whose scripts would otherwise go on.
        return e2e::RunProgram(
            GAMEHOST_EXE,
            {"--package", (root_ / "package").string(), "--data", (root_ / "data").string(),
             "--device", (root_ / "device.json").string(), "--max-frames", "240"});
    }

    fs::path root_;
};

TEST_F(AccountSdkRun, AThrowingInitIsLoggedWithItsStackAndTheScriptsStillRun) {
    // The raw string needs its own delimiter because the stack text contains a bracket followed by
    // a quote, which would end a plain one.
    const auto result = Run(R"json({"accountSdk": {"Init": {"throw": {
        "class": "java.lang.IllegalStateException", "message": "sdk offline",
        "stack": "\tat com.sdk.Entry.init(Entry.java:42)"}}}})json");
    EXPECT_EQ(result.exitCode, 0) << result.output;
    const size_t failure = result.output.find("java.lang.IllegalStateException: sdk offline");
    // This has to stop the test when it fails, since the later searches start at `failure`.
    // Starting there also proves the order: the exception first, then its stack and the script's
    // output.
    ASSERT_NE(failure, std::string::npos) << result.output;
    EXPECT_NE(result.output.find("at com.sdk.Entry.init(Entry.java:42)", failure),
              std::string::npos)
        << result.output;
    EXPECT_NE(result.output.find("main.lua ran after the sdk", failure), std::string::npos)
        << result.output;
}

// The maker's SDK answers through the entry object's receiver, and the managers reach the
// scripts through the script host: the login screen's question, then the hand-over.
TEST_F(AccountSdkRun, ALoginAnsweredByTheSdkReachesTheScriptsWithoutItsToken) {
    // The script prints only the token's length. "SECRETTOKEN" has 11 characters, so "u1 11 s1"
    // shows that the whole token reached the script, and the last check shows that no output line
    // contains the token itself.
    const auto result =
        Run(R"json({"accountSdk": {
        "Init": {"messages": [{"object": "GameMain", "method": "Inited"}]},
        "Login": {"messages": [{"object": "GameMain", "method": "LoginSuccess", "frame": 1,
                  "text": "{\"uid\":\"u1\",\"token\":\"SECRETTOKEN\",\"sessionId\":\"s1\"}"}]}}})json",
            "function InLoginScene() return true end\n"
            "function SDKLogined(platform, uid, token, session)\n"
            "  print('logined ' .. platform .. ' ' .. uid .. ' ' .. #token .. ' ' .. session)\n"
            "end\n"
            "DramselSdkMgr.inst:Login()\n");
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("logined dramseltw u1 11 s1"), std::string::npos) << result.output;
    EXPECT_EQ(result.output.find("SECRETTOKEN"), std::string::npos) << result.output;
}

TEST_F(AccountSdkRun, AMalformedScriptIsAClearError) {
    // A string where an integer belongs ends the run with code 1, and the message gives the full
    // path to the wrong field.
    const auto result = Run(R"({"accountSdk": {"Init": {"answer": "yes"}}})");
    EXPECT_EQ(result.exitCode, 1) << result.output;
    EXPECT_NE(result.output.find("accountSdk.Init.answer must be an integer"), std::string::npos)
        << result.output;
}

}  // namespace
