// The real program on a copy of the demo package, whose start scene carries the update system's
// instance: waking moves the "PAINTING" lines of the data folder's default cached hash list into
// their own list, and a package without the update settings ends the run naming the asset.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/e2e/DemoPackageCopy.h"
#include "tests/e2e/ProgramRunner.h"

namespace {

namespace fs = std::filesystem;

class GroupsProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("gamehost-groups-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_ / "data" / "files");
        e2e::CopyDemoPackage(Package());
    }
    void TearDown() override { fs::remove_all(root_); }

    fs::path Package() const { return root_ / "package"; }
    fs::path DataFile(const std::string& name) const { return root_ / "data" / "files" / name; }
    static std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    e2e::ProgramResult Run() {
        return e2e::RunProgram(GAMEHOST_EXE, {"--package", Package().string(), "--data",
                                              (root_ / "data").string(), "--max-frames", "5"});
    }

    fs::path root_;
};

TEST_F(GroupsProgramTest, WakingMovesThePaintingLinesOutOfTheDefaultList) {
    std::ofstream(DataFile("hashes.csv"), std::ios::binary)
        << "ui/login,10,0123456789abcdef0123456789abcdef\r\n"
        << "painting/hero,20,00000000000000000000000000000001\r\n"
        << "dependencies,30,00000000000000000000000000000002\r\n"
        << "painting/villain,40,00000000000000000000000000000003\r\n";
    const auto result = Run();
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(Read(DataFile("hashes-painting.csv")),
              "painting/hero,20,00000000000000000000000000000001\n"
              "painting/villain,40,00000000000000000000000000000003\n");
    EXPECT_EQ(Read(DataFile("hashes.csv")),
              "ui/login,10,0123456789abcdef0123456789abcdef\n"
              "dependencies,30,00000000000000000000000000000002\n");
    EXPECT_NE(result.output.find("find line count:2"), std::string::npos) << result.output;
}

TEST_F(GroupsProgramTest, WithoutTheUpdateSettingsTheRunEndsNamingTheAsset) {
    fs::remove(Package() / "resources" / "CKCaches" / "SaveData.asset");
    const auto result = Run();
    EXPECT_EQ(result.exitCode, 1) << result.output;
    const std::string line =
        "gamehost: the start scene's \"Carvosk\" failed to wake: "
        "the settings asset is missing: CKCaches/SaveData";
    EXPECT_NE(result.output.find(line), std::string::npos) << result.output;
}

}  // namespace
