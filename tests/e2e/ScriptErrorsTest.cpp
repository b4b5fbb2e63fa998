// What a script writer sees of failures in the program's own scripts: the message with its
// traceback, the script position of a host call that refused its arguments, and a script that
// destroys the object carrying the script host.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "tests/e2e/DemoPackageCopy.h"
#include "tests/e2e/ProgramRunner.h"

namespace {

namespace fs = std::filesystem;

class ScriptErrors : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("gamehost-scripts-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_ / "data");
    }
    void TearDown() override { fs::remove_all(root_); }

    e2e::ProgramResult RunMain(const std::string& mainScript) {
        e2e::CopyDemoPackage(root_ / "package",
                             {{"main.lua", mainScript},
                              {"destory.lua", "print('close script ran')\n"}});
        return e2e::RunProgram(GAMEHOST_EXE, {"--package", (root_ / "package").string(), "--data",
                                              (root_ / "data").string(), "--max-seconds", "3"});
    }

    fs::path root_;
};

TEST_F(ScriptErrors, AnErrorAtTheTopOfTheMainScriptLogsItsTraceback) {
    const auto result = RunMain(
        "local function fail()\n"
        "  error('top-level failure')\n"
        "end\n"
        "fail()\n");
    EXPECT_NE(result.output.find("main.lua:2: top-level failure"), std::string::npos)
        << result.output;
    const auto traceback = result.output.find("stack traceback:");
    ASSERT_NE(traceback, std::string::npos) << result.output;
    EXPECT_NE(result.output.find("main.lua:2: in function", traceback), std::string::npos)
        << result.output;
    EXPECT_NE(result.output.find("main.lua:4: in main chunk", traceback), std::string::npos)
        << result.output;
}

TEST_F(ScriptErrors, AHostCallThatRefusesItsArgumentNamesTheScriptLine) {
    const auto result = RunMain(
        "print('before the call')\n"
        "PathMgr.FileExists({})\n");
    EXPECT_NE(result.output.find("main.lua:2: bad argument #1 to 'FileExists'"),
              std::string::npos)
        << result.output;
}

// The state's dispose waits for the script call to return; the script sees the object gone.
TEST_F(ScriptErrors, DestroyingTheScriptHostFromTheMainScriptEndsTheCallCleanly) {
    const auto result = RunMain(
        "local entry = engine.SceneObject.Find('/GameMain')\n"
        "assert(entry ~= nil, 'no entry object')\n"
        "engine.Object.DestroyImmediate(entry)\n"
        "print('after destroy: ' .. tostring(engine.SceneObject.Find('/GameMain') == nil))\n");
    EXPECT_FALSE(result.timedOut) << result.output;
    EXPECT_NE(result.output.find("after destroy: true"), std::string::npos) << result.output;
    // The run goes on without the script host; nothing of the state is left at the end (the
    // leak check of the sanitizer build sees every object it held).
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(result.output.find("start-up failed"), std::string::npos) << result.output;
    EXPECT_EQ(result.output.find("Sanitizer"), std::string::npos) << result.output;
}

}  // namespace
