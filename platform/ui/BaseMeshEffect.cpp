#include "platform/ui/BaseMeshEffect.h"

#include "platform/render/Mesh.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/VertexHelper.h"

namespace engine {

Graphic* BaseMeshEffect::graphic() const {
    return GetComponent<Graphic>();
}

// One builder serves every mesh-form call, so repeated calls reuse its storage; a call made
// from inside another (an effect that modifies a second mesh) takes a builder of its own.
void BaseMeshEffect::ModifyMesh(Mesh& mesh) {
    static VertexHelper shared;
    static bool inUse = false;
    if (inUse) {
        VertexHelper own(mesh);
        ModifyMesh(own);
        own.FillMesh(mesh);
        return;
    }
    inUse = true;
    struct Release {
        ~Release() { inUse = false; }
    } release;
    shared.Assign(mesh);
    ModifyMesh(shared);
    shared.FillMesh(mesh);
}

void BaseMeshEffect::OnEnable() {
    if (Graphic* target = graphic()) {
        target->SetVerticesDirty();
    }
}

void BaseMeshEffect::OnDisable() {
    if (Graphic* target = graphic()) {
        target->SetVerticesDirty();
    }
}

}  // namespace engine
