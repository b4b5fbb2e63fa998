// Screen state of the simulated phone; one process-wide record touched on the main thread.
#include "platform/device/Screen.h"

#include <utility>

#include "platform/core/Errors.h"

namespace engine {
namespace {

// Width and height are always those of the current orientation. The current orientation is a fixed
// one, while the requested one may also be AutoRotation. The four flags matter only while
// AutoRotation is requested.
struct ScreenState {
    int32_t width = 2400;
    int32_t height = 1080;
    float dpi = 400.0f;
    ScreenOrientation current = ScreenOrientation::LandscapeLeft;
    ScreenOrientation requested = ScreenOrientation::LandscapeLeft;
    int32_t sleepTimeout = SleepTimeout::SystemSetting;
    bool portrait = true;
    bool portraitUpsideDown = true;
    bool landscapeLeft = true;
    bool landscapeRight = true;
};

ScreenState& State() {
    static ScreenState state;
    return state;
}

bool IsFixed(ScreenOrientation o) {
    return o == ScreenOrientation::Portrait || o == ScreenOrientation::PortraitUpsideDown ||
           o == ScreenOrientation::LandscapeLeft || o == ScreenOrientation::LandscapeRight;
}

bool IsPortrait(ScreenOrientation o) {
    return o == ScreenOrientation::Portrait || o == ScreenOrientation::PortraitUpsideDown;
}

bool Allowed(ScreenOrientation o) {
    const ScreenState& s = State();
    switch (o) {
        case ScreenOrientation::Portrait:
            return s.portrait;
        case ScreenOrientation::PortraitUpsideDown:
            return s.portraitUpsideDown;
        case ScreenOrientation::LandscapeLeft:
            return s.landscapeLeft;
        case ScreenOrientation::LandscapeRight:
            return s.landscapeRight;
        // Unknown and AutoRotation are not positions a device can be held in, so they are never
        // allowed.
        default:
            return false;
    }
}

// Expects a fixed orientation; callers check that first.
void TurnTo(ScreenOrientation o) {
    ScreenState& s = State();
    // Compared before the current value is overwritten. LandscapeLeft to LandscapeRight keeps 2400
    // x 1080, while LandscapeLeft to Portrait gives 1080 x 2400.
    if (IsPortrait(o) != IsPortrait(s.current)) {
        std::swap(s.width, s.height);
    }
    s.current = o;
}

// Under auto-rotation the screen must stand in an allowed orientation when one exists.
void SettleAutoRotation() {
    ScreenState& s = State();
    // An allowed current orientation is kept even if an earlier one in the list below is allowed
    // too.
    if (s.requested != ScreenOrientation::AutoRotation || Allowed(s.current)) {
        return;
    }
    // The order decides the result: if LandscapeLeft is held and then forbidden, the screen goes
    // to Portrait when that is allowed, even though LandscapeRight may be allowed as well. With
    // all four forbidden it stays as it is.
    for (ScreenOrientation o :
         {ScreenOrientation::Portrait, ScreenOrientation::PortraitUpsideDown,
          ScreenOrientation::LandscapeLeft, ScreenOrientation::LandscapeRight}) {
        if (Allowed(o)) {
            TurnTo(o);
            return;
        }
    }
}

}  // namespace

int32_t Screen::width() {
    return State().width;
}
int32_t Screen::height() {
    return State().height;
}
float Screen::dpi() {
    return State().dpi;
}

Rect Screen::safeArea() {
    return {0.0f, 0.0f, static_cast<float>(State().width), static_cast<float>(State().height)};
}

ScreenOrientation Screen::orientation() {
    return State().current;
}

void Screen::set_orientation(ScreenOrientation requested) {
    if (!IsFixed(requested) && requested != ScreenOrientation::AutoRotation) {
        throw ArgumentError("Screen: orientation must be fixed or AutoRotation");
    }
    // Stored before settling, because SettleAutoRotation reads it and does nothing unless it is
    // AutoRotation.
    State().requested = requested;
    if (IsFixed(requested)) {
        // A fixed request ignores the allowed flags.
        TurnTo(requested);
    } else {
        SettleAutoRotation();
    }
}

ScreenOrientation Screen::requestedOrientation() {
    return State().requested;
}

int32_t Screen::sleepTimeout() {
    return State().sleepTimeout;
}
void Screen::set_sleepTimeout(int32_t value) {
    State().sleepTimeout = value;
}

bool Screen::autorotateToPortrait() {
    return State().portrait;
}
bool Screen::autorotateToPortraitUpsideDown() {
    return State().portraitUpsideDown;
}
bool Screen::autorotateToLandscapeLeft() {
    return State().landscapeLeft;
}
bool Screen::autorotateToLandscapeRight() {
    return State().landscapeRight;
}

void Screen::set_autorotateToPortrait(bool allowed) {
    State().portrait = allowed;
    // Under auto-rotation, forbidding the current orientation turns the screen at once. Allowing
    // one can turn it too, when the current orientation was forbidden and no other was allowed.
    SettleAutoRotation();
}
void Screen::set_autorotateToPortraitUpsideDown(bool allowed) {
    State().portraitUpsideDown = allowed;
    SettleAutoRotation();
}
void Screen::set_autorotateToLandscapeLeft(bool allowed) {
    State().landscapeLeft = allowed;
    SettleAutoRotation();
}
void Screen::set_autorotateToLandscapeRight(bool allowed) {
    State().landscapeRight = allowed;
    SettleAutoRotation();
}

void Screen::Configure(int32_t width, int32_t height, ScreenOrientation orientation, float dpi) {
    // Both checks run before any state is touched, so a rejected call leaves the screen as it was.
    if (width <= 0 || height <= 0) {
        throw ArgumentError("Screen: width and height must be positive");
    }
    if (!IsFixed(orientation)) {
        throw ArgumentError("Screen: the configured orientation must be a fixed one");
    }
    // Starts from the defaults, so all rotations become allowed and the sleep timeout returns to
    // SystemSetting. The size is stored as given, without a swap.
    ScreenState fresh;
    fresh.width = width;
    fresh.height = height;
    fresh.dpi = dpi;
    fresh.current = orientation;
    // The request is now fixed, so SimulateDeviceRotation returns false until AutoRotation is
    // requested.
    fresh.requested = orientation;
    State() = fresh;
}

bool Screen::SimulateDeviceRotation(ScreenOrientation orientation) {
    if (State().requested != ScreenOrientation::AutoRotation || !IsFixed(orientation) ||
        !Allowed(orientation)) {
        return false;
    }
    TurnTo(orientation);
    return true;
}

}  // namespace engine
