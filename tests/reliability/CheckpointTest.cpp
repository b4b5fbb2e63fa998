// The process checkpoints and the bundle load log, through a probe program killed at chosen
// passes: the kill setting's forms, the log, the platform's file writers at each of their points,
// and the names in the header against docs/checkpoints.md.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/assets/BundlePacker.h"
#include "platform/core/Checkpoint.h"
#include "platform/crypto/Md5.h"
#include "tests/reliability/ChildRun.h"

namespace {

namespace fs = std::filesystem;
using reliability::ChildEnd;
using reliability::RunChild;

// Checks what a killed process leaves on disk by running the probe program as a child and reading
// the files afterwards. CheckpointTest gives each test its own folder; Probe passes the kill
// setting and the log path through the child's environment, so the kill hits the child and not the
// test process, and Passed reads the log back. Tests that need kills skip themselves when
// checkpoints are not built in, and one test runs just in that other build. The last test starts
// no child and compares the docs page with the header's names.
std::string ReadText(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

class CheckpointTest : public ::testing::Test {
protected:
    // The process id and test name keep parallel runs apart; clearing first removes what an
    // earlier run with the same id left.
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("checkpoint-test-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // An empty killAt adds no kill variable at all, instead of one with an empty value.
    ChildEnd Probe(const std::vector<std::string>& args, const std::string& killAt) {
        std::map<std::string, std::string> environment{
            {"GAMEHOST_CHECKPOINT_LOG", (dir_ / "passed.log").string()}};
        if (!killAt.empty()) {
            environment["GAMEHOST_KILL_AT"] = killAt;
        }
        return RunChild(CHECKPOINT_PROBE, args, environment);
    }
    // A missing log reads as an empty string, just like an empty one, so a test for its absence
    // has to use fs::exists.
    std::string Passed() const { return ReadText(dir_ / "passed.log"); }

    fs::path dir_;
};

// One probe run: killAt is a name, or name#n for its n-th pass, and logged is the whole log
// expected afterwards.
struct KillCase {
    const char* killAt;
    std::vector<std::string> names;
    bool killed;
    const char* logged;
};

TEST_F(CheckpointTest, KillsAtTheChosenPassAndLogsEveryPassBefore) {
    if (!engine::CheckpointsEnabled()) {
        GTEST_SKIP() << "built without GAMEHOST_CHECKPOINTS";
    }
    // The fatal pass is logged too: a#2 over a, b, a, b dies at the second a and leaves a, b, a.
    // With b#3 there are just two passes of b, so the run ends normally.
    const KillCase cases[] = {
        {"a", {"a", "b", "a"}, true, "a\n"},
        {"a#2", {"a", "b", "a", "b"}, true, "a\nb\na\n"},
        {"b#3", {"a", "b", "a", "b"}, false, "a\nb\na\nb\n"},
        {"c", {"a", "b"}, false, "a\nb\n"},
        {"", {"a", "a.b"}, false, "a\na.b\n"},
        // A bad count is reported and ignored.
        {"a#0", {"a"}, false, "a\n"},
        {"a#x", {"a"}, false, "a\n"},
    };
    for (const KillCase& c : cases) {
        SCOPED_TRACE(c.killAt);
        // Starts each case without the previous case's log, so the comparison sees this run alone.
        fs::remove(dir_ / "passed.log");
        std::vector<std::string> args{"pass"};
        args.insert(args.end(), c.names.begin(), c.names.end());
        const ChildEnd end = Probe(args, c.killAt);
        if (c.killed) {
            EXPECT_EQ(end.signal, SIGKILL) << end.output;
        } else {
            EXPECT_TRUE(end.exited && end.exitCode == 0) << end.output;
        }
        EXPECT_EQ(Passed(), c.logged);
    }
    // The loop shows that a bad count does not stop the run; this run shows that the message names
    // the variable.
    const ChildEnd bad = Probe({"pass", "a"}, "a#0");
    EXPECT_NE(bad.output.find("GAMEHOST_KILL_AT"), std::string::npos);
}

TEST_F(CheckpointTest, BuildsWithoutTheTestBackEndIgnoreTheSettings) {
    if (engine::CheckpointsEnabled()) {
        GTEST_SKIP() << "built with GAMEHOST_CHECKPOINTS";
    }
    const ChildEnd end = Probe({"pass", "a"}, "a");
    EXPECT_TRUE(end.exited && end.exitCode == 0) << end.output;
    EXPECT_FALSE(fs::exists(dir_ / "passed.log"));
}

// What a process killed inside the crash-safe replace leaves: the old file whole at its path
// until the rename, the temporary file partial or complete beside it.
TEST_F(CheckpointTest, AReplaceKilledAtEachPointLeavesTheOldOrTheNewFileWhole) {
    if (!engine::CheckpointsEnabled()) {
        GTEST_SKIP() << "built without GAMEHOST_CHECKPOINTS";
    }
    struct Case {
        std::string_view point;
        const char* atPath;
        const char* atTemp;  // nullptr: no temporary file
    };
    // At the first point the temporary file holds "new ", the first 4 of 8 bytes. The rename moves
    // the finished file away, so at the last point nothing is left beside the target.
    const Case cases[] = {
        {engine::checkpoint::kFilePartial, "old text", "new "},
        {engine::checkpoint::kFileBeforeReplace, "old text", "new text"},
        {engine::checkpoint::kFileAfterReplace, "new text", nullptr},
    };
    const fs::path file = dir_ / "list.txt";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.point));
        fs::remove(dir_ / "list.txt.tmp");
        // The unnamed stream closes at the end of this statement, so the old text is in the file
        // before the child starts; the previous run may have replaced it.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << "old text";
        const ChildEnd end = Probe({"write", file.string(), "new text"}, std::string(c.point));
        EXPECT_EQ(end.signal, SIGKILL) << end.output;
        EXPECT_EQ(ReadText(file), c.atPath);
        if (c.atTemp == nullptr) {
            EXPECT_FALSE(fs::exists(dir_ / "list.txt.tmp"));
        } else {
            EXPECT_EQ(ReadText(dir_ / "list.txt.tmp"), c.atTemp);
        }
    }
    // Unkilled, every point passes once, in order.
    fs::remove(dir_ / "passed.log");
    const ChildEnd end = Probe({"write", file.string(), "newer"}, "");
    EXPECT_TRUE(end.exited && end.exitCode == 0) << end.output;
    EXPECT_EQ(Passed(), "file.partial\nfile.before-replace\nfile.after-replace\n");
    EXPECT_EQ(ReadText(file), "newer");
}

TEST_F(CheckpointTest, AnAppendKilledAfterItsLineLeavesTheLineWhole) {
    if (!engine::CheckpointsEnabled()) {
        GTEST_SKIP() << "built without GAMEHOST_CHECKPOINTS";
    }
    const fs::path list = dir_ / "hash.txt";
    // The list already ends in a newline, so the appended line must follow directly and bring its
    // own newline.
    std::ofstream(list, std::ios::binary) << "a,1,0cc175b9c0f1b6a831c399e269772661\n";
    const ChildEnd end = Probe({"append", list.string(), "b", "1", "92eb5ffee6ae2fec3ad71c777531578f"},
                               std::string(engine::checkpoint::kFileAfterAppend));
    EXPECT_EQ(end.signal, SIGKILL) << end.output;
    EXPECT_EQ(ReadText(list),
              "a,1,0cc175b9c0f1b6a831c399e269772661\nb,1,92eb5ffee6ae2fec3ad71c777531578f\n");
}

TEST_F(CheckpointTest, TheLoadLogNamesEachOpenedBundleWithItsMd5) {
    const fs::path bundle = dir_ / "ui.ab";
    engine::BundleListing listing;
    listing.name = "ui.ab";
    listing.assets.push_back({"hello", "text", "hello.txt"});
    engine::WriteBundle(bundle.string(), listing, {std::vector<uint8_t>{'h', 'i'}});
    const fs::path log = dir_ / "loads.log";
    const ChildEnd end = RunChild(CHECKPOINT_PROBE, {"load", bundle.string()},
                                  {{"GAMEHOST_LOAD_LOG", log.string()}});
    ASSERT_TRUE(end.exited && end.exitCode == 0) << end.output;
    if (!engine::CheckpointsEnabled()) {
        EXPECT_FALSE(fs::exists(log));
        return;
    }
    // A log line is the MD5, two spaces and the path as it was given to the loader.
    EXPECT_EQ(ReadText(log), engine::Md5OfFile(bundle.string()).md5 + "  " + bundle.string() + "\n");
    // A file that is no bundle is not logged: nothing was opened.
    std::ofstream(dir_ / "torn.ab", std::ios::binary) << "PK";
    // The child's result is not checked here; the unchanged log is what counts.
    RunChild(CHECKPOINT_PROBE, {"load", (dir_ / "torn.ab").string()},
             {{"GAMEHOST_LOAD_LOG", log.string()}});
    EXPECT_EQ(ReadText(log), engine::Md5OfFile(bundle.string()).md5 + "  " + bundle.string() + "\n");
}

// The docs page's table of names lists the header's names, in the header's order.
TEST(CheckpointNamesTest, TheDocsPageListsEveryNameOfTheHeader) {
    std::ifstream page(std::string(GAMEHOST_SOURCE_DIR) + "/docs/checkpoints.md");
    ASSERT_TRUE(page);
    std::vector<std::string> documented;
    std::string line;
    bool inNames = false;
    while (std::getline(page, line)) {
        if (line.rfind("## ", 0) == 0) {
            // Another second-level heading switches collecting off again, so tables in other
            // sections are not read.
            inNames = line == "## Names";
        } else if (inNames && line.rfind("| `", 0) == 0) {
            // In the row for file.partial the name begins at index 3 and the closing quote is at
            // 15, so 12 characters are taken.
            const size_t end = line.find('`', 3);
            documented.push_back(line.substr(3, end - 3));
        }
    }
    std::vector<std::string> declared;
    for (const auto& description : engine::checkpoint::kAll) {
        declared.emplace_back(description.name);
    }
    // Vector equality also fails on a missing, extra or reordered name.
    EXPECT_EQ(documented, declared);
}

}  // namespace
