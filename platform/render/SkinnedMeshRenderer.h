// A renderer of a skinned mesh, reduced to what its users read so far: the shared mesh and the
// names of its blend shapes by index.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace engine {

class SharedMesh {
public:
    std::vector<std::string> blendShapeNames;

    int blendShapeCount() const { return static_cast<int>(blendShapeNames.size()); }
    // Throws IndexOutOfRangeError.
    const std::string& GetBlendShapeName(int index) const;
};

class SkinnedMeshRenderer : public Component {
public:
    std::shared_ptr<SharedMesh> sharedMesh;
};

}  // namespace engine
