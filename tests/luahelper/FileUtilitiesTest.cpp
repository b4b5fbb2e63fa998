// File listing and the config-folder reads, over folders made by the test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "host/shell/utilities/FileHelper.h"
#include "host/shell/utilities/FileTool.h"
#include "platform/core/Errors.h"
#include "platform/core/Log.h"

namespace fs = std::filesystem;

namespace {

// Tests folder listing and config reads against real files. Each test gets an empty folder under
// the system's temp path, fills it through Write, and then calls the helpers with paths built from
// Root. FileHelper::dir and the log writer are static and outlive a test, so TearDown resets both
// before it deletes the folder.
class FolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("luahelper_files_" +
                 std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was cut short may have left a folder of the same name, whose files would
        // upset the exact listings.
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override {
        FileHelper::dir.clear();
        // The writer set by a test may refer to that test's local variables, which are gone by
        // now.
        engine::Log::SetWriter({});
        fs::remove_all(root_);
    }
    void Write(const std::string& relative, const std::string& text) {
        fs::create_directories((root_ / relative).parent_path());
        // Binary mode keeps the bytes as given, and the temporary stream closes at the end of the
        // statement, so the file is complete when Write returns.
        std::ofstream(root_ / relative, std::ios::binary) << text;
    }
    std::string Root() const { return root_.string(); }

    fs::path root_;
};

// Files come before the contents of subfolders, but the order among files of one folder is not
// fixed, so each part is compared as a set. The empty folder adds no entry.
TEST_F(FolderTest, ListsFilesOfAFolderBeforeItsSubfolders) {
    Write("b/deep/x.txt", "x");
    Write("a/y.txt", "y");
    Write("top1.txt", "1");
    Write("top2.txt", "2");
    fs::create_directories(root_ / "empty");
    const std::vector<std::string> files = FileTool::GetAllFiles(Root());
    ASSERT_EQ(files.size(), 4u);
    // The two top files first (in listing order), then the contents of a and b.
    EXPECT_EQ(std::set<std::string>(files.begin(), files.begin() + 2),
              (std::set<std::string>{Root() + "/top1.txt", Root() + "/top2.txt"}));
    const std::set<std::string> below(files.begin() + 2, files.end());
    EXPECT_EQ(below, (std::set<std::string>{Root() + "/a/y.txt", Root() + "/b/deep/x.txt"}));
    EXPECT_TRUE(FileTool::GetAllFiles((root_ / "empty").string()).empty());
}

TEST_F(FolderTest, LinkLoopsAreNotFollowedAndMissingFoldersRaise) {
    Write("f.txt", "f");
    // The link points back at the folder that holds it; following it would list f.txt again and
    // again through "loop".
    fs::create_directory_symlink(root_, root_ / "loop");
    EXPECT_EQ(FileTool::GetAllFiles(Root()), (std::vector<std::string>{Root() + "/f.txt"}));
    EXPECT_THROW(FileTool::GetAllFiles(Root() + "/missing"), engine::FileNotFoundError);
    EXPECT_EQ(FileTool::GetCurrentDirectiory(), fs::current_path().string());
}

TEST_F(FolderTest, ReadsConfigTextAndRefusesPathsLeavingTheFolder) {
    Write("Config/sub/a.txt", "h\xC3\xA9llo\n");
    Write("secret.txt", "no");
    FileHelper::dir = Root() + "/Config/";
    EXPECT_EQ(FileHelper::ReadCfgFile("sub/a.txt"), "h\xC3\xA9llo\n");
    EXPECT_THROW(FileHelper::ReadCfgFile("missing.txt"), engine::FileNotFoundError);
    // secret.txt does exist one level up, so ArgumentError shows that the path itself was refused,
    // not that the file was absent. An absolute path is refused the same way.
    EXPECT_THROW(FileHelper::ReadCfgFile("../secret.txt"), engine::ArgumentError);
    EXPECT_THROW(FileHelper::ReadCfgFile(Root() + "/secret.txt"), engine::ArgumentError);
}

TEST_F(FolderTest, ReadBytesGivesTheFileOrLogsAndGivesNothing) {
    // The length is given because the data starts with a zero byte, which would otherwise end the
    // string at once.
    Write("Config/b.bin", std::string("\x00\x01\xFF", 3));
    FileHelper::dir = Root() + "/Config/";
    EXPECT_EQ(FileHelper::ReadBytes("b.bin"), (std::vector<std::uint8_t>{0, 1, 0xFF}));
    std::vector<std::string> lines;
    engine::Log::SetWriter(
        [&](engine::LogType, std::string_view line) { lines.emplace_back(line); });
    // Where ReadCfgFile raises for a missing or outside path, ReadBytes returns an empty vector
    // and writes one log line. An empty result alone therefore doesn't tell a failure from an
    // empty file.
    EXPECT_TRUE(FileHelper::ReadBytes("none.bin").empty());
    EXPECT_TRUE(FileHelper::ReadBytes("../b.bin").empty());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("ReadFile Path: none.bin ReadFile Error "), std::string::npos)
        << lines[0];
    EXPECT_NE(lines[1].find("ReadFile Path: ../b.bin ReadFile Error "), std::string::npos)
        << lines[1];
}

}  // namespace
