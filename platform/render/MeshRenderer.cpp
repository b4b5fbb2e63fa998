/*
 * Registers the renderer type and works out its world box on each call from the mesh in the
 * sibling MeshFilter, with the base class's box as the fallback.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/render/MeshFilter.h"

namespace engine {

void MeshRenderer::Register() {
    ComponentRegistry::Register<MeshRenderer>(kTypeName);
}

Bounds MeshRenderer::bounds() const {
    const MeshFilter* filter = GetComponent<MeshFilter>();
    const Mesh* mesh = filter != nullptr ? filter->mesh() : nullptr;
    if (mesh == nullptr) {
        return Renderer::bounds();
    }
    return WorldBoundsOf(mesh->bounds());
}

}  // namespace engine
