// The older expression controller (kept for authored scenes): it binds no lookups and updates no
// parts, so its parts keep whatever their own components show; on destroy they still release
// their textures. It can find the character's root bone.
#pragma once

#include "host/present/facial/FacialExpression.h"

namespace engine {
class Transform;
}

namespace FacialExpression {

class NormalFacialExpression : public FacialExpression {
public:
    static constexpr const char* kTypeName = "FacialExpression.NormalFacialExpression";

    void InitPart() override {}
    void UpdatePart() override {}
    bool HasSetupObjRefs() override { return true; }
    bool SetupObjRefs() override;

    // Up from this object to "all" (at most 10 steps), then "Bip001" below the node reached;
    // null when it is not there.
    engine::Transform* GetRootBone() const;
};

}  // namespace FacialExpression
