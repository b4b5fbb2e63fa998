/*
 * Puts a platform test in front of the Android vibration bridge, so callers need none of their
 * own. Every forwarding method asks the device profile at the time of the call.
 */
#include "host/sdk/vibrate/VibrateMgr.h"

#include "host/sdk/vibrate/VibrateAndroid.h"
#include "platform/device/DeviceProfile.h"

namespace {

bool OnAndroid() {
    return engine::DeviceProfile::current().platform == engine::RuntimePlatform::Android;
}

}  // namespace

VibrateMgr::VibrateMgr() {
    if (OnAndroid()) {
        VibrateAndroid::Init();
    }
}

std::shared_ptr<VibrateMgr>& VibrateMgr::_inst() {
    static std::shared_ptr<VibrateMgr> instance;
    return instance;
}

// If the constructor throws because Init failed, the stored pointer stays empty and the next call
// tries again.
std::shared_ptr<VibrateMgr> VibrateMgr::Instance() {
    if (!_inst()) {
        _inst() = std::make_shared<VibrateMgr>();
    }
    return _inst();
}

// Drops this reference alone; a holder of the shared pointer keeps its object.
void VibrateMgr::ResetInstance() {
    _inst().reset();
}

bool VibrateMgr::IsSupport() {
    // The platform test stands first so that the bridge is not touched elsewhere.
    return OnAndroid() && VibrateAndroid::IsSupport();
}

void VibrateMgr::Cancel() {
    if (OnAndroid()) {
        VibrateAndroid::Cancel();
    }
}

// Off Android there is no library to call, so the long forms do nothing there, like Cancel.
void VibrateMgr::VibrateOneshot(int64_t milliseconds, int32_t amplitude) {
    if (OnAndroid()) {
        VibrateAndroid::VibrateOneshot(milliseconds, amplitude);
    }
}

void VibrateMgr::VibrateWaveform(const std::vector<int64_t>& timings,
                                 const std::vector<int32_t>& amplitudes) {
    if (OnAndroid()) {
        // Callers cannot choose the repeat argument here; it is fixed at -1.
        VibrateAndroid::VibrateWaveform(timings, amplitudes, -1);
    }
}

void VibrateMgr::VibrateOneshot(float, float, float) {}

void VibrateMgr::VibrateWaveform(const std::vector<float>&, const std::vector<float>&,
                                 const std::vector<float>&) {}
