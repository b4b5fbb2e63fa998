/*
 * Keeps one process-wide simulator state: the camera list, a pending start failure and a record of
 * calls. Until a test overrides the list, it is rebuilt from the current device profile on every
 * access. Changing a camera freezes the list as it then stands, and Reset goes back to the
 * profile.
 */
#include "platform/camera/CameraSimulator.h"

#include <algorithm>
#include <optional>

#include "platform/device/DeviceProfile.h"

namespace engine {
namespace {

struct SimulatorState {
    // Set by a test; until then the device profile's cameras are the list.
    bool overridden = false;
    std::vector<CameraSimulator::Camera> cameras;
    std::optional<std::string> startFailure;
    std::vector<std::string> calls;
};

SimulatorState& State() {
    static SimulatorState state;
    return state;
}

// The list as it stands now: the profile's cameras until a test set or changed it.
std::vector<CameraSimulator::Camera>& List() {
    SimulatorState& state = State();
    // Rebuilding invalidates pointers and references to cameras handed out earlier, so they should
    // not be kept across calls until the list is overridden.
    if (!state.overridden) {
        state.cameras.clear();
        for (const DeviceCamera& camera : DeviceProfile::current().cameras) {
            state.cameras.push_back({camera.name, camera.isFrontFacing, camera.rotationAngle, {}});
        }
    }
    return state.cameras;
}

CameraSimulator::Camera* FindMutable(std::string_view name) {
    auto& cameras = List();
    auto it = std::find_if(cameras.begin(), cameras.end(),
                           [&](const CameraSimulator::Camera& c) { return c.name == name; });
    return it == cameras.end() ? nullptr : &*it;
}

}  // namespace

void CameraSimulator::SetCameras(std::vector<Camera> cameras) {
    State().cameras = std::move(cameras);
    State().overridden = true;
}

const std::vector<CameraSimulator::Camera>& CameraSimulator::cameras() {
    return List();
}

bool CameraSimulator::SetRotation(std::string_view name, int32_t degrees) {
    // The lookup must come before the flag is set: it fills the list from the profile, and the
    // flag then keeps that copy. An unknown name changes no camera but still freezes the list.
    Camera* camera = FindMutable(name);
    State().overridden = true;
    if (camera != nullptr) {
        camera->rotationAngle = degrees;
    }
    return camera != nullptr;
}

void CameraSimulator::FailNextStart(std::string message) {
    State().startFailure = std::move(message);
}

bool CameraSimulator::FailAtPlay(std::string_view name, std::string message) {
    Camera* camera = FindMutable(name);
    State().overridden = true;
    if (camera != nullptr) {
        camera->playFailure = std::move(message);
    }
    return camera != nullptr;
}

const std::vector<std::string>& CameraSimulator::calls() {
    return State().calls;
}

void CameraSimulator::ClearCalls() {
    State().calls.clear();
}

void CameraSimulator::Reset() {
    // Drops the recorded calls and a pending start failure as well.
    State() = SimulatorState();
}

const CameraSimulator::Camera* CameraSimulator::Find(std::string_view name) {
    return FindMutable(name);
}

// Hands the failure over once: the next call returns false until FailNextStart sets another. On
// false, `message` is untouched.
bool CameraSimulator::TakeStartFailure(std::string& message) {
    auto& failure = State().startFailure;
    if (!failure) {
        return false;
    }
    message = std::move(*failure);
    failure.reset();
    return true;
}

void CameraSimulator::Record(std::string call) {
    State().calls.push_back(std::move(call));
}

}  // namespace engine
