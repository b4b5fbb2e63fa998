// The simulated screen: size in pixels, orientation with the auto-rotation rules, and the
// settings the host records (sleep timeout, allowed rotations). Main thread only.
#pragma once

#include <cstdint>

#include "platform/core/Rect.h"

namespace engine {

// The engine's orientation values.
enum class ScreenOrientation : int32_t {
    Unknown = 0,
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,
    LandscapeRight = 4,
    AutoRotation = 5,
};

struct SleepTimeout {
    static constexpr int32_t NeverSleep = -1;
    static constexpr int32_t SystemSetting = -2;
};

class Screen {
public:
    static int32_t width();
    static int32_t height();
    static float dpi();
    // The whole screen (the simulated phone has no cut-outs).
    static Rect safeArea();

    // The orientation the device is held in now; never AutoRotation.
    static ScreenOrientation orientation();
    // Records the request. A fixed orientation turns the screen to it; AutoRotation keeps the
    // current orientation when it is allowed, else turns to the first allowed one (portrait,
    // upside down, landscape left, landscape right).
    static void set_orientation(ScreenOrientation requested);
    // What was last set (AutoRotation included).
    static ScreenOrientation requestedOrientation();

    static int32_t sleepTimeout();
    static void set_sleepTimeout(int32_t value);

    static bool autorotateToPortrait();
    static bool autorotateToPortraitUpsideDown();
    static bool autorotateToLandscapeLeft();
    static bool autorotateToLandscapeRight();
    static void set_autorotateToPortrait(bool allowed);
    static void set_autorotateToPortraitUpsideDown(bool allowed);
    static void set_autorotateToLandscapeLeft(bool allowed);
    static void set_autorotateToLandscapeRight(bool allowed);

    // Simulation. Configure sets the screen as the device profile describes it (width and
    // height as held in that orientation) and resets the recorded settings.
    static void Configure(int32_t width, int32_t height, ScreenOrientation orientation, float dpi);
    // The user turns the phone: honoured (true) only while AutoRotation is requested and the
    // orientation is allowed. Turning between portrait and landscape swaps width and height.
    static bool SimulateDeviceRotation(ScreenOrientation orientation);
};

}  // namespace engine
