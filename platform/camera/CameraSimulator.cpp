#include "platform/camera/CameraSimulator.h"

#include <algorithm>
#include <optional>

namespace engine {
namespace {

struct SimulatorState {
    std::vector<CameraSimulator::Camera> cameras;
    std::optional<std::string> startFailure;
    std::vector<std::string> calls;
};

SimulatorState& State() {
    static SimulatorState state;
    return state;
}

CameraSimulator::Camera* FindMutable(std::string_view name) {
    auto& cameras = State().cameras;
    auto it = std::find_if(cameras.begin(), cameras.end(),
                           [&](const CameraSimulator::Camera& c) { return c.name == name; });
    return it == cameras.end() ? nullptr : &*it;
}

}  // namespace

void CameraSimulator::SetCameras(std::vector<Camera> cameras) {
    State().cameras = std::move(cameras);
}

const std::vector<CameraSimulator::Camera>& CameraSimulator::cameras() {
    return State().cameras;
}

bool CameraSimulator::SetRotation(std::string_view name, int32_t degrees) {
    Camera* camera = FindMutable(name);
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
    State() = SimulatorState();
}

const CameraSimulator::Camera* CameraSimulator::Find(std::string_view name) {
    return FindMutable(name);
}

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
