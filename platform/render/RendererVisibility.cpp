// The visibility of a renderer and the became-visible and became-invisible calls it makes.
#include <exception>
#include <memory>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Renderer.h"

namespace engine {

void Renderer::SetVisible(bool visible) {
    if (visible == visible_) {
        return;
    }
    visible_ = visible;
    SceneObject* object = sceneObject();
    if (object == nullptr) {
        return;
    }
    // A handler may add or destroy components: walk a copy.
    const std::vector<std::shared_ptr<Component>> components = object->components();
    for (const auto& component : components) {
        if (!component || component->IsDestroyed()) {
            continue;
        }
        try {
            visible ? component->OnBecameVisible() : component->OnBecameInvisible();
        } catch (const std::exception& error) {
            Log::Exception(error);
        } catch (...) {
            Log::Exception("a visibility handler threw an unknown exception");
        }
    }
}

}  // namespace engine
