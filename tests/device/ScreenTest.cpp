// Screen: recorded settings and the auto-rotation rules of the simulated phone.
#include <gtest/gtest.h>

#include "platform/core/Errors.h"
#include "platform/device/Screen.h"

namespace engine {
namespace {

// Checks how the simulated phone chooses its orientation and how the screen size follows it. Two
// things decide: the requested orientation, which is either fixed or automatic, and the flags that
// say which ones automatic rotation may use. Screen is process-wide, so the fixture configures the
// same landscape phone before and after each test.
class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override { Screen::Configure(2400, 1080, ScreenOrientation::LandscapeLeft, 400); }
    void TearDown() override { SetUp(); }
};

TEST_F(ScreenTest, LandscapeOnlyAutoRotationTurnsBetweenTheTwoLandscapes) {
    Screen::set_sleepTimeout(SleepTimeout::NeverSleep);
    Screen::set_autorotateToPortrait(false);
    Screen::set_autorotateToPortraitUpsideDown(false);
    Screen::set_autorotateToLandscapeLeft(true);
    Screen::set_autorotateToLandscapeRight(true);
    Screen::set_orientation(ScreenOrientation::AutoRotation);

    EXPECT_EQ(Screen::sleepTimeout(), -1);
    // The request and the result are kept apart: AutoRotation is what was asked for, while
    // orientation() names the side actually up.
    EXPECT_EQ(Screen::requestedOrientation(), ScreenOrientation::AutoRotation);
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::LandscapeLeft);
    EXPECT_TRUE(Screen::SimulateDeviceRotation(ScreenOrientation::LandscapeRight));
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::LandscapeRight);
    // Going from one landscape to the other keeps the sides as they are.
    EXPECT_EQ(Screen::width(), 2400);
    // Portrait is not allowed by the flags, so the turn is refused and nothing changes.
    EXPECT_FALSE(Screen::SimulateDeviceRotation(ScreenOrientation::Portrait));
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::LandscapeRight);
}

TEST_F(ScreenTest, TurningToPortraitSwapsTheSides) {
    Screen::set_orientation(ScreenOrientation::Portrait);
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::Portrait);
    // 2400 by 1080 becomes 1080 by 2400, and the safe area follows.
    EXPECT_EQ(Screen::width(), 1080);
    EXPECT_EQ(Screen::height(), 2400);
    EXPECT_EQ(Screen::safeArea(), Rect(0, 0, 1080, 2400));
    // A fixed orientation is not left by turning the phone.
    EXPECT_FALSE(Screen::SimulateDeviceRotation(ScreenOrientation::LandscapeLeft));
}

TEST_F(ScreenTest, AutoRotationLeavesAForbiddenOrientation) {
    Screen::set_orientation(ScreenOrientation::Portrait);
    Screen::set_autorotateToPortrait(false);
    Screen::set_autorotateToPortraitUpsideDown(false);
    // Portrait is current but no longer allowed, so switching to automatic must leave it at once,
    // without waiting for a turn of the phone.
    Screen::set_orientation(ScreenOrientation::AutoRotation);
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::LandscapeLeft);
    EXPECT_EQ(Screen::width(), 2400);
    // Under automatic rotation, forbidding the current orientation takes effect immediately. Only
    // LandscapeRight is left.
    Screen::set_autorotateToLandscapeLeft(false);
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::LandscapeRight);
}

TEST_F(ScreenTest, InvalidSettingsAreRefused) {
    EXPECT_THROW(Screen::set_orientation(ScreenOrientation::Unknown), ArgumentError);
    EXPECT_THROW(Screen::Configure(0, 100, ScreenOrientation::Portrait, 1), ArgumentError);
    // Configure needs the orientation the phone is really in, and AutoRotation is only a request.
    EXPECT_THROW(Screen::Configure(100, 100, ScreenOrientation::AutoRotation, 1), ArgumentError);
}

}  // namespace
}  // namespace engine
