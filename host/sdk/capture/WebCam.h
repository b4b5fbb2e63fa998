// The camera preview: shows the first device camera on the raw image of its own object, keeps
// the picture upright every frame, switches between the device's cameras and captures the
// finished screen as PNG bytes for the scripts. Start failures leave it without a camera
// texture; it then switches nothing and every capture reports false.
#pragma once

#include <cstdint>
#include <memory>

#include "host/callbacks/CallbackTypes.h"
#include "platform/assets/Shader.h"
#include "platform/camera/WebCamTexture.h"
#include "platform/core/Component.h"
#include "platform/core/Vector2.h"

class WebCam : public engine::Component {
public:
    using TakeCallback = callbacks::WebCam_TakeCallback;
    using SaveAction = callbacks::engine_Events_EventAction_bytes;

    static void Register();

    void Start() override;
    // The orientation step.
    void Update() override;

    // With a camera texture: stop it, move to the next device (wrapping) and play it.
    void SwitchCam();
    // Without a camera texture: takeCallback(false) at once. Otherwise at the end of the frame:
    // saveAction(the screen's PNG bytes) (a failure logs an error), then takeCallback(true).
    void Take(const SaveAction& saveAction);

    // Called when a capture ends; set by the scripts.
    TakeCallback takeCallback;

    // The camera texture shown; none when no camera could be started.
    std::shared_ptr<engine::WebCamTexture> _webCamTexture;
    int32_t _deviceIndex = 0;
    int32_t _deviceNum = 0;
    // The raw image's material that shows the camera texture.
    engine::Handle<engine::Material> _material;
    engine::Vector2 _texScale{1.0f, 1.0f};
    engine::Vector2 _texOffset{0.0f, 0.0f};

private:
    engine::Routine Capture(SaveAction saveAction);
};
