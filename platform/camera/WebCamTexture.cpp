/*
 * Plays a device camera against the simulated ones and logs each open, play, stop and device
 * change. The texture itself holds just a device name, the requested size and a playing flag. Play
 * looks the name up in the simulator and throws when the camera is missing or set to fail.
 */
#include "platform/camera/WebCamTexture.h"

#include <algorithm>

#include "platform/camera/CameraSimulator.h"

namespace engine {

std::vector<WebCamDevice> WebCamTexture::devices() {
    std::vector<WebCamDevice> list;
    for (const CameraSimulator::Camera& camera : CameraSimulator::cameras()) {
        list.push_back({camera.name, camera.isFrontFacing});
    }
    return list;
}

WebCamTexture::WebCamTexture(std::string deviceName, int32_t requestedWidth,
                             int32_t requestedHeight)
    : device_name_(std::move(deviceName)),
      requested_width_(std::max(requestedWidth, 0)),
      requested_height_(std::max(requestedHeight, 0)) {
    CameraSimulator::Record("open " + device_name_ + " " + std::to_string(requested_width_) + "x" +
                            std::to_string(requested_height_));
    std::string message;
    // The open line is logged before this check, so a failed start leaves two lines: the call and
    // its failure.
    if (CameraSimulator::TakeStartFailure(message)) {
        CameraSimulator::Record("failed open " + device_name_);
        throw CameraError(message);
    }
}

void WebCamTexture::set_deviceName(std::string name) {
    // Logged first, since the move below may empty the name.
    CameraSimulator::Record("device " + name);
    device_name_ = std::move(name);
}

void WebCamTexture::Play() {
    CameraSimulator::Record("play " + device_name_);
    const CameraSimulator::Camera* camera = CameraSimulator::Find(device_name_);
    if (camera == nullptr || !camera->playFailure.empty()) {
        // Cleared before the throw, so a texture that was already playing ends up stopped.
        playing_ = false;
        CameraSimulator::Record("failed play " + device_name_);
        throw CameraError(camera == nullptr
                              ? "Could not find the camera device '" + device_name_ + "'"
                              : camera->playFailure);
    }
    playing_ = true;
}

void WebCamTexture::Stop() {
    CameraSimulator::Record("stop " + device_name_);
    playing_ = false;
}

int32_t WebCamTexture::videoRotationAngle() const {
    if (!playing_) {
        return 0;
    }
    // Looked up by name at each call, so a changed angle shows without another Play.
    const CameraSimulator::Camera* camera = CameraSimulator::Find(device_name_);
    return camera == nullptr ? 0 : camera->rotationAngle;
}

}  // namespace engine
