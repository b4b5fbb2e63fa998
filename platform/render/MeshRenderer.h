// A renderer of the mesh in its object's mesh filter. Nothing draws here.
#pragma once

#include "platform/render/Renderer.h"

namespace engine {

class MeshRenderer : public Renderer {
public:
    static constexpr const char* kTypeName = "MeshRenderer";
    // Registers the component type under kTypeName; start-up code calls it.
    static void Register();

    // The world box around the mesh filter's mesh bounds as the transform places them; an
    // empty box at the object's position without a mesh filter or mesh.
    Bounds bounds() const override;
};

}  // namespace engine
