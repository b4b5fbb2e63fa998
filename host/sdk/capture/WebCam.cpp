/*
 * Plays a device camera into the main texture of a raw image's material and captures the screen on
 * request. Start sets up the texture and the material; Update, SwitchCam and Capture all test
 * _webCamTexture first, so an empty one marks the component as having no camera. Captures reuse
 * the screenshot tool's direct read, and so contain the whole screen rather than the camera
 * picture alone.
 */
#include "host/sdk/capture/WebCam.h"

#include <exception>
#include <vector>

#include "host/sdk/capture/CaptureTexts.h"
#include "host/sdk/capture/DRScreenShoter.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Errors.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Screen.h"
#include "platform/lua/LuaLog.h"
#include "platform/ui/Image.h"

void WebCam::Register() {
    engine::ComponentRegistry::Register<WebCam>("WebCam");
}

void WebCam::Start() {
    const std::vector<engine::WebCamDevice> devices = engine::WebCamTexture::devices();
    _deviceNum = static_cast<int32_t>(devices.size());
    _deviceIndex = 0;
    if (devices.empty()) {
        engine::LuaLog::Warning(capture_texts::kNoCamera);
        return;
    }
    std::shared_ptr<engine::WebCamTexture> texture;
    try {
        texture = std::make_shared<engine::WebCamTexture>(
            devices.front().name, engine::Screen::width(), engine::Screen::height());
        texture->Play();
        auto* image = sceneObject()->GetComponent<engine::RawImage>();
        if (image == nullptr) {
            throw engine::NullReferenceError();
        }
        engine::Material* material = image->material();
        material->set_mainTexture(engine::Handle<engine::Object>(texture));
        _material = engine::HandleOf(material);
        // Stored last, once nothing more can throw: a failure in any earlier step leaves the
        // member empty, which the other methods read as no camera. The local pointer is empty
        // after the move.
        _webCamTexture = std::move(texture);
    } catch (const std::exception&) {
        // A camera that plays for nobody is given back.
        if (texture && texture->isPlaying()) {
            texture->Stop();
        }
        engine::LuaLog::Warning(capture_texts::kCameraStartFailed);
    }
}

void WebCam::Update() {
    if (!_webCamTexture) {
        return;
    }
    if (_webCamTexture->videoRotationAngle() == 180) {
        // Scale -1 with offset 1 turns a coordinate u into 1 - u, so 0.25 reads from 0.75. Doing
        // it on both axes turns the picture by 180 degrees without mirroring it.
        _texScale = {-1.0f, -1.0f};
        _texOffset = {1.0f, 1.0f};
    } else {
        _texScale = {1.0f, 1.0f};
        _texOffset = {0.0f, 0.0f};
    }
    if (engine::Material* material = _material.get()) {
        material->set_mainTextureScale(_texScale);
        material->set_mainTextureOffset(_texOffset);
    }
}

void WebCam::SwitchCam() {
    if (!_webCamTexture || _deviceNum <= 0) {
        return;
    }
    _webCamTexture->Stop();
    // With three devices the index runs 0, 1, 2, 0; with a single device it stays 0 and the same
    // camera restarts.
    _deviceIndex = (_deviceIndex + 1) % _deviceNum;
    const std::vector<engine::WebCamDevice> devices = engine::WebCamTexture::devices();
    // The list is read afresh while _deviceNum dates from Start, so a device removed since then
    // can leave the index past the end.
    if (static_cast<size_t>(_deviceIndex) >= devices.size()) {
        throw engine::IndexOutOfRangeError();
    }
    _webCamTexture->set_deviceName(devices[static_cast<size_t>(_deviceIndex)].name);
    _webCamTexture->Play();
}

void WebCam::Take(const SaveAction& saveAction) {
    StartRoutine(Capture(saveAction));
}

engine::Routine WebCam::Capture(SaveAction saveAction) {
    if (!_webCamTexture) {
        if (takeCallback) {
            takeCallback.Invoke(false);
        }
        co_return;
    }
    co_yield engine::Yield::EndOfFrame();
    std::vector<uint8_t> bytes = DRTool::DRScreenShoter::TakeScreenShotDirectly();
    try {
        // An empty action fails as a missing object, and is logged like any failing one.
        saveAction.Invoke(std::make_shared<std::vector<uint8_t>>(std::move(bytes)));
    } catch (const std::exception&) {
        // The failure stops here so that takeCallback still runs; its true means that the screen
        // was captured, not that the action succeeded.
        engine::Log::Error(capture_texts::kSaveFailed);
    }
    if (takeCallback) {
        takeCallback.Invoke(true);
    }
}
