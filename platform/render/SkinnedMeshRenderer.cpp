// Blend-shape lookups of the skinned mesh stand-in.
#include "platform/render/SkinnedMeshRenderer.h"

#include "platform/core/Errors.h"

namespace engine {

const std::string& SharedMesh::GetBlendShapeName(int index) const {
    if (index < 0 || index >= blendShapeCount()) {
        throw IndexOutOfRangeError();
    }
    return blendShapeNames[static_cast<std::size_t>(index)];
}

}  // namespace engine
