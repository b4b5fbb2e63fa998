// Base of the mesh effects: a behaviour beside a graphic that rewrites its vertices at every
// vertex rebuild. Enabling or disabling it marks the graphic's vertices dirty, so the next
// canvas update rebuilds them with or without the effect.
#pragma once

#include "platform/ui/MeshModifier.h"
#include "platform/ui/UIBehaviour.h"

namespace engine {

class Graphic;

class BaseMeshEffect : public UIBehaviour, public IMeshModifier {
public:
    // The graphic on the same object, or null.
    Graphic* graphic() const;

    // Runs the vertex-helper form over the mesh's data and writes the result back.
    void ModifyMesh(Mesh& mesh) override;
    void ModifyMesh(VertexHelper& verts) override = 0;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
