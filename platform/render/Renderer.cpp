#include "platform/render/Renderer.h"

namespace engine {

Material* Renderer::material() {
    if (material_instance_.get() == nullptr) {
        Material* shared = shared_material_.get();
        if (shared == nullptr) {
            return nullptr;
        }
        auto copy = std::make_shared<Material>(shared->shaderName(), shared->shader(),
                                               shared->properties());
        copy->set_name(shared->name() + " (Instance)");
        copy->set_mainTexture(HandleOf(shared->mainTexture()));
        copy->set_mainTextureScale(shared->mainTextureScale());
        copy->set_mainTextureOffset(shared->mainTextureOffset());
        material_instance_ = Handle<Material>(std::move(copy));
    }
    return material_instance_.get();
}

}  // namespace engine
