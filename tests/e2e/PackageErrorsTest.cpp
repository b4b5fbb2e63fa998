// A package the program cannot start from ends the run with exit code 1 and a line that names
// what is wrong, instead of idling on an empty world.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <unistd.h>

#include "tests/e2e/DemoPackageCopy.h"
#include "tests/e2e/ProgramRunner.h"

namespace {

namespace fs = std::filesystem;

// Leaves the package folder unmade, because CopyDemoPackage wants to create it; each test copies
// the demo and then breaks one thing in the copy.
class PackageErrors : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("gamehost-package-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_ / "data");
    }
    void TearDown() override { fs::remove_all(root_); }

    fs::path Package() const { return root_ / "package"; }

    // The 20 seconds stay below RunProgram's limit of 60, so a run that idles stops by itself
    // instead of being killed.
    e2e::ProgramResult Run() {
        return e2e::RunProgram(GAMEHOST_EXE, {"--package", Package().string(), "--data",
                                              (root_ / "data").string(), "--max-seconds", "20"});
    }

    fs::path root_;
};

struct ManifestCase {
    // Also the suffix of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    std::optional<std::string> contents;  // nothing: no package.json at all
    const char* message;
};

class ManifestErrors : public PackageErrors, public ::testing::WithParamInterface<ManifestCase> {};

TEST_P(ManifestErrors, EndTheRunNamingTheFile) {
    e2e::CopyDemoPackage(Package());
    fs::remove(Package() / "package.json");
    // The optional keeps two cases apart: no value leaves the manifest deleted, while an empty
    // string writes a file of zero bytes.
    if (GetParam().contents) {
        std::ofstream(Package() / "package.json") << *GetParam().contents;
    }
    const auto result = Run();
    EXPECT_EQ(result.exitCode, 1) << result.output;
    const std::string line =
        "gamehost: " + (Package() / "package.json").string() + ": " + GetParam().message;
    EXPECT_NE(result.output.find(line), std::string::npos) << line << "\n" << result.output;
}

// White space alone counts as empty, and a blank startScene gives the same message as a missing
// one.
INSTANTIATE_TEST_SUITE_P(
    Manifests, ManifestErrors,
    ::testing::Values(ManifestCase{"Missing", std::nullopt, "the package has no such file"},
                      ManifestCase{"Empty", "", "the file is empty"},
                      ManifestCase{"Blank", " \n", "the file is empty"},
                      ManifestCase{"BlankStartScene", R"({"startScene": ""})",
                                   "names no start scene"},
                      ManifestCase{"NoStartScene", R"({"name": "demo"})",
                                   "names no start scene"}),
    [](const auto& info) { return std::string(info.param.name); });

// The loader's own error, then the end of the run.
TEST_F(PackageErrors, AStartSceneWithAnUnknownComponentTypeEndsTheRun) {
    e2e::CopyDemoPackage(Package());
    const fs::path scene = Package() / "scenes" / "Start.scene";
    std::string text;
    {
        std::ifstream in(scene);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Must match the scene file's text to the character, spaces included; the assertion stops the
    // test if the file is laid out differently.
    const std::string camera = R"({"type": "Camera", )";
    const auto at = text.find(camera);
    ASSERT_NE(at, std::string::npos);
    // Puts a whole object and its comma before the camera's, so the list stays valid JSON and only
    // the type name is wrong.
    text.insert(at, R"({"type": "NoSuchComponent"}, )");
    // The stream is a temporary that closes at the end of the statement, so the whole text is
    // written before the program reads it.
    std::ofstream(scene) << text;
    const auto result = Run();
    EXPECT_EQ(result.exitCode, 1) << result.output;
    EXPECT_NE(result.output.find("unknown component type \"NoSuchComponent\""), std::string::npos)
        << result.output;
    EXPECT_NE(result.output.find("gamehost: the start scene \"Start\" could not be loaded"),
              std::string::npos)
        << result.output;
}

TEST_F(PackageErrors, ATornStartSceneEndsTheRun) {
    e2e::CopyDemoPackage(Package());
    // Cuts the file to its first 40 bytes, so the JSON breaks off in the middle.
    fs::resize_file(Package() / "scenes" / "Start.scene", 40);
    const auto result = Run();
    EXPECT_EQ(result.exitCode, 1) << result.output;
    EXPECT_NE(result.output.find("Scene 'Start' couldn't be loaded"), std::string::npos)
        << result.output;
}

TEST_F(PackageErrors, AStartSceneWithoutTheUpdateScreensDialogEndsTheRunNamingIt) {
    e2e::CopyDemoPackage(Package());
    const fs::path scene = Package() / "scenes" / "Start.scene";
    std::string text;
    {
        std::ifstream in(scene);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::string dialog = R"("name": "DialogPanel")";
    const auto at = text.find(dialog);
    ASSERT_NE(at, std::string::npos);
    // Renames the first match only and keeps the object, so the scene still loads and the failure
    // comes from looking up the dialog by name.
    text.replace(at, dialog.size(), R"("name": "SomeOtherPanel")");
    std::ofstream(scene) << text;
    const auto result = Run();
    EXPECT_EQ(result.exitCode, 1) << result.output;
    EXPECT_NE(result.output.find("gamehost: the update screen has no \"UIMain/DialogPanel\""),
              std::string::npos)
        << result.output;
}

}  // namespace
