// The scripts' entry to the pipeline's screen shooter: it forwards to the ScreenShooter hook,
// which the hot-update module fills; before that a photo request does nothing at all.
#pragma once

#include <memory>

#include "host/render/AssetCallbacks.h"

namespace engine {
class Camera;
}

namespace KVRS::Rendering::HotUpdate {

class ScreenShooterPass {
public:
    ScreenShooterPass() = default;

    // Calls AOTInterface::ScreenShooter with the same camera and callback when the slot is
    // filled; with the slot empty the callback is never called.
    static void TakePhoto(std::shared_ptr<engine::Camera> camera, AssetCallback callback);
};

}  // namespace KVRS::Rendering::HotUpdate
