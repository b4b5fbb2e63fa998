/*
 * Start needs a camera and a raw image on its own object and checks both before it changes
 * anything, so a failed start leaves the camera's old target in place. It then gives one new
 * render texture to both components: the camera writes it and the image shows it.
 */
#include "host/ui/guide/GuideManager.h"

#include <memory>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Errors.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTexture.h"
#include "platform/ui/Image.h"

void GuideManager::Register() {
    engine::ComponentRegistry::Register<GuideManager>(kTypeName);
}

void GuideManager::Start() {
    auto* camera = GetComponent<engine::Camera>();
    auto* image = GetComponent<engine::RawImage>();
    const std::string& name = sceneObject()->name();
    if (camera == nullptr) {
        throw engine::MissingComponentError::Absent("Camera", name);
    }
    if (image == nullptr) {
        throw engine::MissingComponentError::Absent("RawImage", name);
    }
    // The cast gives null when the camera has no target or one of another type; then there is
    // nothing to release.
    if (auto* former = dynamic_cast<engine::RenderTexture*>(camera->targetTexture().get())) {
        former->Release();
    }
    auto texture = std::make_shared<engine::RenderTexture>(engine::Screen::width(),
                                                           engine::Screen::height(), kDepthBits);
    const engine::Handle<engine::Object> handle{std::shared_ptr<engine::Object>(texture)};
    image->set_texture(handle);
    camera->set_targetTexture(handle);
}
