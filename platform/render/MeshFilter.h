// The mesh of a scene object, as its renderer and its mesh collider take it. Nothing is drawn.
#pragma once

#include "platform/core/Component.h"
#include "platform/render/Mesh.h"

namespace engine {

class MeshFilter : public Component {
public:
    static constexpr const char* kTypeName = "MeshFilter";
    // Registers the component type under kTypeName; start-up code calls it.
    static void Register();

    // None until one is set.
    Mesh* mesh() const { return mesh_.get(); }
    void set_mesh(Handle<Mesh> mesh) { mesh_ = std::move(mesh); }

private:
    Handle<Mesh> mesh_;
};

}  // namespace engine
