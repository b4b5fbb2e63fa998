// A device camera's live picture as a texture: made for a device by name at a requested size,
// played and stopped, pointed at another device, and reporting the camera's video rotation
// angle. The cameras are simulated (CameraSimulator.h). Main thread only.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/render/Texture.h"

namespace engine {

// A camera that could not be started or played.
struct CameraError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct WebCamDevice {
    std::string name;
    bool isFrontFacing = false;
};

class WebCamTexture : public Texture {
public:
    // The cameras of the device, in the device's order.
    static std::vector<WebCamDevice> devices();

    // CameraError when the simulation makes the start fail; sizes below 0 are taken as 0.
    WebCamTexture(std::string deviceName, int32_t requestedWidth, int32_t requestedHeight);

    const std::string& deviceName() const { return device_name_; }
    // Points the texture at another camera; it takes effect at the next Play.
    void set_deviceName(std::string name);
    int32_t requestedWidth() const { return requested_width_; }
    int32_t requestedHeight() const { return requested_height_; }
    // The delivered picture's size: the requested size while playing, else 0 x 0.
    int32_t width() const { return playing_ ? requested_width_ : 0; }
    int32_t height() const { return playing_ ? requested_height_ : 0; }

    // CameraError when the device is unknown or the simulation makes it fail; the texture then
    // stays stopped.
    void Play();
    void Stop();
    bool isPlaying() const { return playing_; }
    // Clockwise degrees by which the picture must be turned to stand upright; 0 while stopped.
    int32_t videoRotationAngle() const;

private:
    std::string device_name_;
    int32_t requested_width_;
    int32_t requested_height_;
    bool playing_ = false;
};

}  // namespace engine
