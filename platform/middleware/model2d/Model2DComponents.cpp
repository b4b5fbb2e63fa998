/*
 * Hands the component classes of the model runtime to the engine's registry, each under its own
 * kTypeName constant. Loaders such as LookParameter's put the same constant in their error
 * messages, so both uses agree on the name.
 */
#include "platform/middleware/model2d/Model2DComponents.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/middleware/model2d/DrawableRenderer.h"
#include "platform/middleware/model2d/LookParameter.h"
#include "platform/middleware/model2d/Model2D.h"
#include "platform/middleware/model2d/Model2DParameter.h"
#include "platform/middleware/model2d/Model2DRaycaster.h"
#include "platform/middleware/model2d/MouthController.h"
#include "platform/middleware/model2d/PhysicsController.h"

namespace middleware::model2d {

void RegisterComponents() {
    using engine::ComponentRegistry;
    // A component type added to this runtime gets its line here, with the name taken from the
    // class, not typed again.
    ComponentRegistry::Register<Model2D>(Model2D::kTypeName);
    ComponentRegistry::Register<Model2DParameter>(Model2DParameter::kTypeName);
    ComponentRegistry::Register<LookParameter>(LookParameter::kTypeName);
    ComponentRegistry::Register<DrawableRenderer>(DrawableRenderer::kTypeName);
    ComponentRegistry::Register<Model2DRaycaster>(Model2DRaycaster::kTypeName);
    ComponentRegistry::Register<PhysicsController>(PhysicsController::kTypeName);
    ComponentRegistry::Register<MouthController>(MouthController::kTypeName);
}

}  // namespace middleware::model2d
