/*
 * Finds the root bone from the controller's place in the hierarchy and adds a warning to the
 * set-up check.
 */
#include "host/present/facial/NormalFacialExpression.h"

#include "host/present/facial/FacialTexts.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"

namespace FacialExpression {

bool NormalFacialExpression::SetupObjRefs() {
    const bool found = HasSetupObjRefs();
    if (!found) {
        engine::Log::Warning(texts::kNoRenderers);
    }
    return found;
}

engine::Transform* NormalFacialExpression::GetRootBone() const {
    engine::Transform* node = transform();
    // A node without a parent also ends the climb, and the search then starts from there.
    for (int steps = 0; steps < 10 && node->name() != texts::kRigTop && node->parent() != nullptr;
         ++steps) {
        node = node->parent();
    }
    return node->Find(texts::kRootBone);
}

}  // namespace FacialExpression
