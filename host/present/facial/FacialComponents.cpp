/*
 * Enters the package's component classes in the ComponentRegistry under their type names, one call
 * for each class.
 */
#include "host/present/facial/FacialComponents.h"

#include "host/present/facial/FacePart.h"
#include "host/present/facial/FacialExpression.h"
#include "host/present/facial/NormalFacialExpression.h"
#include "host/present/facial/PupilPart.h"
#include "host/present/facial/Transform3dPart.h"
#include "platform/core/ComponentRegistry.h"

namespace FacialExpression {

void RegisterComponents() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<FacialExpression>(FacialExpression::kTypeName);
    // A derived controller needs a kTypeName of its own: otherwise the name would resolve to the
    // inherited one, and this line would register a second class under the base controller's name.
    ComponentRegistry::Register<NormalFacialExpression>(NormalFacialExpression::kTypeName);
    ComponentRegistry::Register<BasePart>(BasePart::kTypeName);
    ComponentRegistry::Register<Transform2dPart>(Transform2dPart::kTypeName);
    ComponentRegistry::Register<Transform3dPart>(Transform3dPart::kTypeName);
    ComponentRegistry::Register<PupilPart>(PupilPart::kTypeName);
    ComponentRegistry::Register<FacePart>(FacePart::kTypeName);
}

}  // namespace FacialExpression
