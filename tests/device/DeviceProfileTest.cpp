// Device profile: defaults, the device file (figures over defaults, strict checks), folders.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/device/DeviceProfile.h"

namespace engine {
namespace {

// Checks the description of the simulated phone, from built-in defaults through a JSON device file
// to the folders and screen derived from it. A file is laid over the defaults, so each test
// compares either a named figure or one that had to stay untouched. Bad files must raise
// DeviceFileError with a text that points at the field, which a table of cases verifies.
// SetCurrent publishes a profile to the whole process and to Screen, so the test that calls it
// puts the defaults back.
TEST(DeviceProfile, DefaultsDescribeA64BitAndroidPhone) {
    DeviceProfile profile;
    EXPECT_EQ(static_cast<int>(profile.platform), 11);
    EXPECT_EQ(profile.pointerSize, 8);
    EXPECT_EQ(profile.operatingSystem, "Android OS 13 / API-33");
    EXPECT_GT(profile.processorCount, 4);
    EXPECT_GT(profile.processorFrequency, 2000);
    // The default phone is held sideways, so the longer side is the width and must agree with the
    // landscape orientation below.
    EXPECT_GT(profile.screenWidth, profile.screenHeight);
    EXPECT_EQ(profile.screenOrientation, ScreenOrientation::LandscapeLeft);
}

TEST(DeviceProfile, DeviceFileSetsOnlyTheFiguresItNames) {
    // The size and orientation are given together and agree: 1080 by 2340 is upright, so the width
    // is the shorter side.
    DeviceProfile profile = DeviceProfile::FromJson(R"({
        "processorCount": 4, "processorFrequency": 2000, "graphicsDeviceVendorID": 32902,
        "graphicsMemorySize": 6000, "systemMemorySize": 3999, "pointerSize": 4,
        "operatingSystem": "Android OS 11 / API-30", "androidApiLevel": 30,
        "screen": {"width": 1080, "height": 2340, "orientation": "Portrait", "dpi": 440.5}
    })");
    EXPECT_EQ(profile.processorCount, 4);
    EXPECT_EQ(profile.processorFrequency, 2000);
    // 32902 in decimal, since JSON has no hexadecimal numbers.
    EXPECT_EQ(profile.graphicsDeviceVendorID, 0x8086);
    EXPECT_EQ(profile.graphicsMemorySize, 6000);
    EXPECT_EQ(profile.systemMemorySize, 3999);
    EXPECT_EQ(profile.pointerSize, 4);
    EXPECT_EQ(profile.operatingSystem, "Android OS 11 / API-30");
    EXPECT_EQ(profile.androidApiLevel, 30);
    EXPECT_EQ(profile.screenWidth, 1080);
    EXPECT_EQ(profile.screenHeight, 2340);
    EXPECT_EQ(profile.screenOrientation, ScreenOrientation::Portrait);
    EXPECT_FLOAT_EQ(profile.screenDpi, 440.5f);
    // Untouched figures keep the defaults.
    EXPECT_EQ(profile.deviceModel, DeviceProfile{}.deviceModel);
    // An empty object is a valid file that changes nothing.
    EXPECT_EQ(DeviceProfile::FromJson("{}").processorCount, DeviceProfile{}.processorCount);
}

// One refused file: name becomes part of the test name, text is the file content, and mentions is
// a piece the error message must contain. A null text stands for the overlong string that the test
// builds itself.
struct BadFile {
    const char* name;
    const char* text;
    const char* mentions;
};

class MalformedDeviceFile : public ::testing::TestWithParam<BadFile> {};

TEST_P(MalformedDeviceFile, IsRefusedWithAClearMessage) {
    // The one case without a literal: a text field past the length limit.
    std::string text = GetParam().text != nullptr
                           ? GetParam().text
                           : R"({"deviceModel": ")" + std::string(300, 'x') + R"("})";
    // The try block is written out because EXPECT_THROW would check the type of the error but not
    // its message.
    try {
        DeviceProfile::FromJson(text);
        FAIL() << "accepted";
    } catch (const DeviceFileError& error) {
        // Only a fragment is compared, so the wording around it can change without breaking the
        // table.
        EXPECT_NE(std::string(error.what()).find(GetParam().mentions), std::string::npos)
            << error.what();
    }
}

// The cases run from broken JSON through wrong shapes and types to values out of range. HugeValue
// is 2^64 - 1, which does not fit a signed 64-bit integer and must be reported as out of range,
// not wrapped to -1. Fields inside screen are reported with their full path, such as
// "screen.width". The names may hold only letters, digits and underscores, and must differ from
// one another, because GoogleTest builds the test names from them.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedDeviceFile,
    ::testing::Values(
        BadFile{"NotJson", R"({"processorCount": 4,)", "not valid JSON"},
        BadFile{"TopLevelArray", "[1, 2]", "JSON object"},
        BadFile{"UnknownField", R"({"procesorCount": 4})",
                "\"procesorCount\" is not a device field"},
        BadFile{"TextForNumber", R"({"processorCount": "8"})",
                "\"processorCount\" must be an integer"},
        BadFile{"FractionForInteger", R"({"systemMemorySize": 4096.5})", "must be an integer"},
        BadFile{"ZeroProcessors", R"({"processorCount": 0})", "\"processorCount\" must lie in"},
        BadFile{"HugeValue", R"({"graphicsMemorySize": 18446744073709551615})", "must lie in"},
        BadFile{"NegativeMemory", R"({"systemMemorySize": -1})", "must lie in"},
        BadFile{"OddPointerSize", R"({"pointerSize": 6})", "must be 4 or 8"},
        BadFile{"ScreenNotObject", R"({"screen": 5})", "\"screen\" must be an object"},
        BadFile{"BadOrientation", R"({"screen": {"orientation": "AutoRotation"}})",
                "\"screen.orientation\""},
        BadFile{"ZeroWidth", R"({"screen": {"width": 0}})", "\"screen.width\""},
        BadFile{"UnknownScreenField", R"({"screen": {"size": 5}})", "\"screen.size\""},
        BadFile{"LongText", nullptr, "longer than"}),
    [](const auto& info) { return std::string(info.param.name); });

// Gives each test a folder of its own under the system's temporary directory, named after the seed
// and the test, and removes it afterwards.
class DeviceFileOnDisk : public ::testing::Test {
protected:
    void SetUp() override {
        folder =
            std::filesystem::temp_directory_path() /
            ("device-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::filesystem::path folder;
};

TEST_F(DeviceFileOnDisk, ReadsAFileAndNamesItInErrors) {
    auto file = folder / "phone.json";
    std::ofstream(file) << R"({"processorCount": 6})";
    EXPECT_EQ(DeviceProfile::FromFile(file).processorCount, 6);
    // Each stream is a temporary that closes at the end of its statement, so the text is on disk
    // before FromFile reads it. Opening it again empties the file first.
    std::ofstream(file) << R"({"processorCount": true})";
    try {
        DeviceProfile::FromFile(file);
        FAIL();
    } catch (const DeviceFileError& error) {
        // A parse error knows only the text, so FromFile has to add the file name.
        EXPECT_NE(std::string(error.what()).find("phone.json"), std::string::npos);
    }
    EXPECT_THROW(DeviceProfile::FromFile(folder / "missing.json"), DeviceFileError);
    // A folder in place of a file must give the same error type as a missing file.
    EXPECT_THROW(DeviceProfile::FromFile(folder), DeviceFileError);
}

TEST_F(DeviceFileOnDisk, FoldersFollowPackageAndData) {
    DeviceProfile profile;
    // The package folder ends in a slash on purpose: the paths below must not contain a doubled
    // one.
    profile.SetFolders(folder / "pkg/", folder / "data");
    std::string root = folder.generic_string();
    EXPECT_EQ(profile.persistentDataPath, root + "/data/files");
    EXPECT_EQ(profile.streamingAssetsPath, root + "/pkg/assets");
    EXPECT_EQ(profile.dataPath, root + "/pkg/base.apk");
    // The application data path is a file directly inside the package folder.
    EXPECT_EQ(std::filesystem::path(profile.dataPath).parent_path().generic_string(),
              root + "/pkg");
    // SetFolders works out the paths, and the data folder is asked for in this separate step.
    profile.CreateDataFolders();
    EXPECT_TRUE(std::filesystem::is_directory(profile.persistentDataPath));
}

TEST(DeviceProfile, SetCurrentConfiguresTheScreen) {
    DeviceProfile profile;
    profile.screenWidth = 1280;
    profile.screenHeight = 720;
    profile.processorCount = 5;
    // Making a profile current also hands its size to Screen, which the two Screen checks rely on.
    DeviceProfile::SetCurrent(profile);
    EXPECT_EQ(DeviceProfile::current().processorCount, 5);
    EXPECT_EQ(Screen::width(), 1280);
    EXPECT_EQ(Screen::height(), 720);
    // The current profile outlives the test, so the defaults go back in for whatever runs next.
    DeviceProfile::SetCurrent(DeviceProfile{});
}

}  // namespace
}  // namespace engine
