// The device and processor ratings, their caches and logs, and what the entry component sets
// from them while it wakes (frame rate, performance keyword).
#include <gtest/gtest.h>

#include <algorithm>

#include "host/patch/downloads/MultiFileDownloader.h"
#include "host/present/bullets/BulletRotationMgr.h"
#include "host/sdk/permission/PermissionMgr.h"
#include "host/shell/startup/StartupTexts.h"
#include "tests/startup/StartupFixture.h"

namespace startup_test {
namespace {

// Feeds invented device figures to the rating functions, then checks the ratings, their caching
// and the settings the entry component applies as it wakes. Direct tests call SetDevice and then a
// DevicePerformanceUtil function. Waking tests call SetDevice, then BuildStartScene, then
// StartEntry, since the figures must be in place before the entry reads them. The fixture's
// `lines` collects the log, and its length shows how far a rating got or whether the device was
// asked again.
struct RatingCase {
    const char* what;
    int32_t vendor;
    int32_t processors;
    int32_t graphicsMemory;
    int32_t systemMemory;
    DevicePerformanceLevel expected;
    // Tells which check settled the rating, since the log grows as the checks go on: 0 lines for
    // the vendor, 1 for the processor count, 3 once both memory sizes were read.
    int logLines;
};

class DeviceRatingTest : public StartupTest, public ::testing::WithParamInterface<RatingCase> {};

TEST_P(DeviceRatingTest, RatesFromVendorProcessorsAndMemory) {
    const RatingCase& c = GetParam();
    SetDevice([&c](engine::DeviceProfile& device) {
        device.graphicsDeviceVendorID = c.vendor;
        device.processorCount = c.processors;
        device.graphicsMemorySize = c.graphicsMemory;
        device.systemMemorySize = c.systemMemory;
    });
    EXPECT_EQ(DevicePerformanceUtil::GetDevicePerformanceLevel(), c.expected) << c.what;
    // The exact count matters: a right level reached through the wrong check would still fail
    // here.
    EXPECT_EQ(static_cast<int>(lines.size()), c.logLines) << AllLines();
}

// The rows sit on both sides of each limit. High needs 6000 of graphics memory and 8000 of system
// memory, Mid needs 2000 and 4000, and the weaker of the two decides: 5999 with 16000 is Mid, 6000
// with 3999 is Low. The vendor and processor checks come first and override any amount of memory.
INSTANTIATE_TEST_SUITE_P(
    Table, DeviceRatingTest,
    ::testing::Values(
        RatingCase{"Intel graphics, huge memory", 0x8086, 8, 12000, 16000,
                   DevicePerformanceLevel::Low, 0},
        RatingCase{"four processors", 0x5143, 4, 12000, 16000, DevicePerformanceLevel::Low, 1},
        RatingCase{"five processors go on", 0x5143, 5, 12000, 16000, DevicePerformanceLevel::High,
                   3},
        RatingCase{"6000 with 8000", 0x5143, 8, 6000, 8000, DevicePerformanceLevel::High, 3},
        RatingCase{"6000 with 7999", 0x5143, 8, 6000, 7999, DevicePerformanceLevel::Mid, 3},
        RatingCase{"6000 with 3999", 0x5143, 8, 6000, 3999, DevicePerformanceLevel::Low, 3},
        RatingCase{"5999 with 16000", 0x5143, 8, 5999, 16000, DevicePerformanceLevel::Mid, 3},
        RatingCase{"2000 with 4000", 0x5143, 8, 2000, 4000, DevicePerformanceLevel::Mid, 3},
        RatingCase{"2000 with 3999", 0x5143, 8, 2000, 3999, DevicePerformanceLevel::Low, 3},
        RatingCase{"1999", 0x5143, 8, 1999, 16000, DevicePerformanceLevel::Low, 3}));

TEST_F(StartupTest, RatingLogsTheFiguresItRead) {
    SetDevice([](engine::DeviceProfile& device) {
        // More than four, so the rating goes past the processor check and reads both memory sizes.
        device.processorCount = 6;
        device.graphicsMemorySize = 3000;
        device.systemMemorySize = 5000;
    });
    DevicePerformanceUtil::GetDevicePerformanceLevel();
    EXPECT_TRUE(Logged("engine", "info", "CPU核心数:6")) << AllLines();
    EXPECT_TRUE(Logged("engine", "info", "显存:3000")) << AllLines();
    EXPECT_TRUE(Logged("engine", "info", "内存:5000")) << AllLines();
}

TEST_F(StartupTest, CachedLevelsQueryOnceAndUncachedOnesEveryTime) {
    SetDevice([](engine::DeviceProfile& device) {
        device.processorFrequency = 2400;
        device.graphicsMemorySize = 6000;
        device.systemMemorySize = 8000;
    });
    // These first calls fill the caches; the later ones must return the same levels whatever the
    // device says.
    EXPECT_EQ(DevicePerformanceUtil::GetDeviceLevel(), DevicePerformanceLevel::High);
    EXPECT_EQ(DevicePerformanceUtil::GetCPULevel(), CPUPerformanceLevel::Mid);
    // Taken after the caches are filled, so any growth from here on means a new query.
    const size_t logged = lines.size();
    SetDevice([](engine::DeviceProfile& device) {
        device.processorFrequency = 1000;
        device.graphicsMemorySize = 100;
    });
    EXPECT_EQ(DevicePerformanceUtil::GetDeviceLevel(), DevicePerformanceLevel::High);
    EXPECT_EQ(DevicePerformanceUtil::GetCPULevel(), CPUPerformanceLevel::Mid);
    // The default rate follows the cached processor level. The new 1000 MHz would give 30, so 60
    // shows the earlier 2400 is still in force.
    EXPECT_EQ(DevicePerformanceUtil::GetDefaultFps(), 60);
    EXPECT_EQ(lines.size(), logged);
    // This function and GetDeviceCPULevel read the device on each call, so they see the lowered
    // figures and log again.
    EXPECT_EQ(DevicePerformanceUtil::GetDevicePerformanceLevel(), DevicePerformanceLevel::Low);
    EXPECT_EQ(DevicePerformanceUtil::GetDeviceCPULevel(), CPUPerformanceLevel::Low);
    EXPECT_GT(lines.size(), logged);
}

struct FpsCase {
    // Empty means the preference is not written at all, which is different from saving a zero.
    std::optional<int32_t> saved;
    int32_t megahertz;
    int32_t expected;
};

class FrameRateTest : public StartupTest, public ::testing::WithParamInterface<FpsCase> {};

TEST_P(FrameRateTest, WakingSetsTheSavedOrDefaultFrameRate) {
    const FpsCase& c = GetParam();
    SetDevice([&c](engine::DeviceProfile& device) { device.processorFrequency = c.megahertz; });
    if (c.saved) {
        // Saved before the entry starts, because waking is when the value is read.
        engine::Preferences::Shared().SetInt("fps_limit", *c.saved);
    }
    BuildStartScene();
    StartEntry();
    EXPECT_EQ(engine::ApplicationSettings::targetFrameRate(), c.expected);
}

// A saved 45 wins on either side of the processor limit. Without one, 2000 MHz gives 30 and 2001
// gives 60, so the limit itself belongs to the slower group.
INSTANTIATE_TEST_SUITE_P(Table, FrameRateTest,
                         ::testing::Values(FpsCase{45, 2000, 45}, FpsCase{45, 2400, 45},
                                           FpsCase{std::nullopt, 2000, 30},
                                           FpsCase{std::nullopt, 2001, 60}));

TEST_F(StartupTest, WakingEnablesOnlyTheKeywordOfTheRating) {
    SetDevice([](engine::DeviceProfile& device) {
        // This vendor alone makes the rating Low, although both memory sizes would be enough for
        // High.
        device.graphicsDeviceVendorID = 0x8086;
        device.graphicsMemorySize = 12000;
        device.systemMemorySize = 16000;
    });
    BuildStartScene();
    StartEntry();
    EXPECT_TRUE(engine::GlobalShaderKeywords::IsEnabled("LOW_DEVICE_PERFORMANCE"));
    EXPECT_FALSE(engine::GlobalShaderKeywords::IsEnabled("HIGH_DEVICE_PERFORMANCE"));
}

TEST_F(StartupTest, WakingFixesTheProcessWideSettings) {
    SetDevice([](engine::DeviceProfile& device) {
        // 4000 is between the limits of 2000 and 6000, so the rating is Mid even though the system
        // memory reaches the High limit.
        device.graphicsMemorySize = 4000;
        device.systemMemorySize = 8000;
    });
    // Turned on before waking, to show that waking does not clear it.
    engine::GlobalShaderKeywords::Enable("LOW_DEVICE_PERFORMANCE");
    BuildStartScene();
    StartEntry();
    // A Mid device turns the high keyword on and leaves the other one as it was.
    EXPECT_TRUE(engine::GlobalShaderKeywords::IsEnabled("HIGH_DEVICE_PERFORMANCE"));
    EXPECT_TRUE(engine::GlobalShaderKeywords::IsEnabled("LOW_DEVICE_PERFORMANCE"));
    EXPECT_EQ(engine::ApplicationSettings::backgroundLoadingPriority(),
              engine::ThreadPriority::High);
    EXPECT_EQ(engine::Screen::sleepTimeout(), engine::SleepTimeout::NeverSleep);
    EXPECT_TRUE(engine::Screen::autorotateToLandscapeLeft());
    EXPECT_TRUE(engine::Screen::autorotateToLandscapeRight());
    EXPECT_FALSE(engine::Screen::autorotateToPortrait());
    EXPECT_FALSE(engine::Screen::autorotateToPortraitUpsideDown());
    EXPECT_EQ(engine::Screen::requestedOrientation(), engine::ScreenOrientation::AutoRotation);
    EXPECT_TRUE(engine::LuaLog::enabled());
    // The bundle path is built from the current device's streaming folder, so it is compared with
    // that and not with a fixed text.
    EXPECT_EQ(KVRS::Rendering::AOTInterface::assetBundlePath,
              engine::DeviceProfile::current().streamingAssetsPath + "/AssetBundles/");
    // The managers of the entry object, each woken once.
    EXPECT_NE(ServerChooseMgr::Inst(), nullptr);
    EXPECT_NE(AndroidSupportListener::instance(), nullptr);
    // Comparing owners shows that the manager sits on the entry object itself and not on one of
    // its own.
    EXPECT_EQ(SceneOpMgr::Inst()->sceneObject(), entry.get());
    // The permission receiver comes right after the scene manager.
    ASSERT_NE(PermissionMgr::Inst(), nullptr);
    // Components are listed in order, and the checks below rely on that order as well as on each
    // manager being there.
    const auto& managers = entry->components();
    const auto scenes = std::find_if(managers.begin(), managers.end(),
                                     [](const auto& c) { return c.get() == SceneOpMgr::Inst(); });
    // Ends the test if the manager was not found, since the next line steps on from this position.
    ASSERT_NE(scenes, managers.end());
    EXPECT_EQ((scenes + 1)->get(), PermissionMgr::Inst());
    EXPECT_EQ(CameraMgr::instance()->sceneObject(), entry.get());
    // The bullet rotation manager right after the camera manager; the concurrent downloader
    // comes last.
    using Velmorant::DownloadTool::MultiFileDownloader;
    // The managers are checked for null first, because later lines read through the downloader's
    // pointer and compare the others by address.
    ASSERT_NE(MultiFileDownloader::Inst(), nullptr);
    ASSERT_NE(BulletRotationMgr::Inst(), nullptr);
    const auto camera = std::find_if(managers.begin(), managers.end(), [](const auto& c) {
        return c.get() == CameraMgr::instance();
    });
    ASSERT_NE(camera, managers.end());
    // Makes sure two more components follow the camera manager, so both positions read below
    // exist.
    ASSERT_LT(camera + 2, managers.end());
    EXPECT_EQ((camera + 1)->get(), BulletRotationMgr::Inst());
    EXPECT_EQ((camera + 2)->get(), MultiFileDownloader::Inst());
    EXPECT_EQ(MultiFileDownloader::Inst()->sceneObject(), entry.get());
    // Together with the check two lines up, this shows that nothing is added after the downloader.
    EXPECT_EQ(entry->components().back().get(), MultiFileDownloader::Inst());
}

}  // namespace
}  // namespace startup_test
