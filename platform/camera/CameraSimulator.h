// The simulated phone's cameras: what WebCamTexture finds and how each camera behaves. The device
// profile's cameras (the device file's "cameras") are the list until a test sets its own; tests
// also set rotation angles and the failures to inject at start or at play, and read the calls
// that camera textures made, in order. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class CameraSimulator {
public:
    struct Camera {
        std::string name;
        bool isFrontFacing = false;
        int32_t rotationAngle = 0;  // the video rotation angle it reports while playing
        std::string playFailure;    // not empty: every Play fails with this message
    };

    static void SetCameras(std::vector<Camera> cameras);
    static const std::vector<Camera>& cameras();
    // Sets a known camera's rotation angle; false for an unknown name.
    static bool SetRotation(std::string_view name, int32_t degrees);
    // The next camera texture made fails with this message.
    static void FailNextStart(std::string message);
    // Play of this camera fails with the message (empty: plays again); false for an unknown name.
    static bool FailAtPlay(std::string_view name, std::string message);

    // One line per call of a camera texture: "open <device> <w>x<h>", "play <device>",
    // "stop <device>", "device <name>", and "failed <what>" after a failure.
    static const std::vector<std::string>& calls();
    static void ClearCalls();

    // The device profile's cameras again, no failures, no calls.
    static void Reset();

    // For WebCamTexture.
    static const Camera* Find(std::string_view name);
    static bool TakeStartFailure(std::string& message);
    static void Record(std::string call);
};

}  // namespace engine
