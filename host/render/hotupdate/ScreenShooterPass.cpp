/*
 * Hands a photo request to a hook slot, moving the camera and callback through, or drops it when
 * the slot is empty.
 */
#include "host/render/hotupdate/ScreenShooterPass.h"

#include "host/render/AOTInterface.h"

namespace KVRS::Rendering::HotUpdate {

void ScreenShooterPass::TakePhoto(std::shared_ptr<engine::Camera> camera, AssetCallback callback) {
    if (AOTInterface::ScreenShooter.empty()) {
        return;
    }
    AOTInterface::ScreenShooter.Invoke(std::move(camera), std::move(callback));
}

}  // namespace KVRS::Rendering::HotUpdate
